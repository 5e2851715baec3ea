// Code page 437 as the PC's screen shows it, written out as text for the tests, apart from the
// program's own table: sixteen codes a row, code 0 and code 32 a blank, code 255 the no-break
// space.
#pragma once

#include <array>
#include <string>

namespace testing_support {

inline const std::array<std::string, 256>& cp437Glyphs() {
  static const std::array<std::string, 256> glyphs = [] {
    const char* const rows[16] = {
        " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼",       // 00
        "►◄↕‼¶§▬↨↑↓→←∟↔▲▼",       // 10
        " !\"#$%&'()*+,-./",      // 20
        "0123456789:;<=>?",       // 30
        "@ABCDEFGHIJKLMNO",       // 40
        "PQRSTUVWXYZ[\\]^_",      // 50
        "`abcdefghijklmno",       // 60
        "pqrstuvwxyz{|}~⌂",       // 70
        "ÇüéâäàåçêëèïîìÄÅ",       // 80
        "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",       // 90
        "áíóúñÑªº¿⌐¬½¼¡«»",       // A0
        "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",       // B0
        "└┴┬├─┼╞╟╚╔╩╦╠═╬╧",       // C0
        "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",       // D0
        "αßΓπΣσµτΦΘΩδ∞φε∩",       // E0
        "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0",  // F0
    };
    std::array<std::string, 256> out;
    int code = 0;
    for (const char* row : rows) {
      const std::string text = row;
      for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        out[static_cast<std::size_t>(code++)] = text.substr(i, length);
        i += length;
      }
    }
    return out;
  }();
  return glyphs;
}

}  // namespace testing_support
