// The one UTF-8 decoder of both hosts: the terminal's keyboard bytes, the browser's key names and
// pasted text, and the words typed on the command line. It is strict: only the shortest form of a
// character counts, so an overlong form (C0 AF for "/"), a surrogate (D800 to DFFF) or a value
// beyond U+10FFFF is dropped, as are a stray continuation byte, the bytes F8 to FF and a character
// broken off by a byte that does not continue it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace hostcommon {

class Utf8Decoder {
 public:
  enum class Step {
    NotMine,   // an ASCII byte: the caller's own (a character begun before it is dropped)
    Consumed,  // a byte of a character still to be completed, or one dropped
    Complete,  // the byte completed a valid character: character() holds it
  };
  Step feed(std::uint8_t byte);
  char32_t character() const { return character_; }
  // True while a character has begun and its further bytes are awaited.
  bool pending() const { return remaining_ > 0; }
  void reset() { remaining_ = 0; }

 private:
  char32_t character_ = 0;
  int remaining_ = 0;
  int length_ = 0;  // the bytes of the character begun
};

// The character that begins at `at`, and the bytes it takes; a byte that begins no valid
// character gives no character and a length of 1.
struct Utf8Character {
  std::optional<char32_t> character;
  std::size_t length;
};
Utf8Character utf8At(std::string_view text, std::size_t at);

// The one character that `text` holds, if it holds exactly one.
std::optional<char32_t> singleCharacter(std::string_view text);

}  // namespace hostcommon
