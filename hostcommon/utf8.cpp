#include "hostcommon/utf8.h"

namespace hostcommon {

Utf8Decoder::Step Utf8Decoder::feed(std::uint8_t b) {
  if (b < 0x80) {
    remaining_ = 0;
    return Step::NotMine;
  }
  if (remaining_ > 0 && (b & 0xC0) == 0x80) {
    character_ = (character_ << 6) | (b & 0x3F);
    if (--remaining_ > 0) return Step::Consumed;
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool valid = character_ >= kLeast[length_] && character_ <= 0x10FFFF &&
                       !(character_ >= 0xD800 && character_ <= 0xDFFF);
    return valid ? Step::Complete : Step::Consumed;
  }
  // A lead byte begins a character of two to four bytes (dropping one begun and left unfinished);
  // a byte that leads nothing is dropped.
  if ((b & 0xE0) == 0xC0) {
    character_ = b & 0x1F;
    length_ = 2;
  } else if ((b & 0xF0) == 0xE0) {
    character_ = b & 0x0F;
    length_ = 3;
  } else if ((b & 0xF8) == 0xF0) {
    character_ = b & 0x07;
    length_ = 4;
  } else {
    remaining_ = 0;
    return Step::Consumed;
  }
  remaining_ = length_ - 1;
  return Step::Consumed;
}

Utf8Character utf8At(std::string_view text, std::size_t at) {
  Utf8Decoder decoder;
  for (std::size_t i = at; i < text.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    switch (decoder.feed(b)) {
      case Utf8Decoder::Step::NotMine:
        if (i == at) return {b, 1};
        return {std::nullopt, 1};
      case Utf8Decoder::Step::Complete:
        return {decoder.character(), i - at + 1};
      case Utf8Decoder::Step::Consumed:
        if (!decoder.pending()) return {std::nullopt, 1};
        if (i > at && (b & 0xC0) != 0x80) return {std::nullopt, 1};  // a new lead: broken off
        break;
    }
  }
  return {std::nullopt, 1};  // cut short by the end of the text
}

std::optional<char32_t> singleCharacter(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const Utf8Character first = utf8At(text, 0);
  if (!first.character || first.length != text.size()) return std::nullopt;
  return first.character;
}

}  // namespace hostcommon
