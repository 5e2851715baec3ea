// Code page 437, the character set of the screen: every code 0 to 255 has a glyph.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace hostcommon {

extern const std::array<char32_t, 256> kCp437;

// The glyph of a code as UTF-8: its bytes (one to three, the rest zero) and how many they are.
struct Utf8Glyph {
  char bytes[4];
  std::uint8_t length;
};
extern const std::array<Utf8Glyph, 256> kCp437Utf8;

// Writes the glyphs of `size` codes to `out` as UTF-8 and returns the bytes written. `out` must
// have room for 3 * size + 1 bytes.
std::size_t toUtf8(const std::uint8_t* cp437, std::size_t size, char* out);

// The glyph of a code as UTF-8 (code 0 shows as a blank, as on the old screen).
std::string glyphUtf8(std::uint8_t code);
// A plain ASCII stand-in for terminals that cannot show UTF-8.
char glyphAscii(std::uint8_t code);
// The code whose glyph a typed character is, for the printable range and codes 128 to 255.
std::optional<std::uint8_t> codeOfGlyph(char32_t c);

}  // namespace hostcommon
