// The one UTF-8 decoder: strict (the shortest form only, no surrogates, nothing past U+10FFFF),
// the same whether it is fed a byte at a time (the terminal's keyboard) or reads a whole text (the
// browser's names and pastes, the command line's words).
#include "hostcommon/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hostcommon::Utf8Decoder;

// The characters of a text, read character by character; a dropped byte shows as -1.
std::vector<long> read(const std::string& text) {
  std::vector<long> out;
  for (std::size_t i = 0; i < text.size();) {
    const hostcommon::Utf8Character c = hostcommon::utf8At(text, i);
    out.push_back(c.character ? static_cast<long>(*c.character) : -1);
    i += c.length;
  }
  return out;
}

// The characters of a text fed a byte at a time; ASCII bytes are the caller's, kept as they are.
std::vector<long> fed(const std::string& text) {
  Utf8Decoder decoder;
  std::vector<long> out;
  for (char byte : text) {
    const auto b = static_cast<std::uint8_t>(byte);
    switch (decoder.feed(b)) {
      case Utf8Decoder::Step::NotMine:
        out.push_back(b);
        break;
      case Utf8Decoder::Step::Complete:
        out.push_back(static_cast<long>(decoder.character()));
        break;
      case Utf8Decoder::Step::Consumed:
        break;
    }
  }
  return out;
}

// Without the dropped bytes.
std::vector<long> kept(std::vector<long> v) {
  std::erase(v, -1);
  return v;
}

TEST(Utf8, StrictInBothForms) {
  using L = std::vector<long>;
  struct Case {
    const char* bytes;
    L characters;  // as read, a dropped byte as -1
  } cases[] = {
      {"a\xC3\xA9z", L{'a', 0xE9, 'z'}},
      {"\xE2\x82\xAC", L{0x20AC}},
      {"\xF0\x9F\x90\x9B", L{0x1F41B}},
      {"\xF4\x8F\xBF\xBF", L{0x10FFFF}},                // the last character
      {"\xC0\xAF", L{-1, -1}},                          // overlong "/"
      {"\xE0\x80\xAF", L{-1, -1, -1}},                  // overlong in three
      {"\xF0\x82\x82\xAC", L{-1, -1, -1, -1}},          // overlong euro sign
      {"\xED\xA0\x80", L{-1, -1, -1}},                  // a surrogate
      {"\xF4\x90\x80\x80", L{-1, -1, -1, -1}},          // past U+10FFFF
      {"\x80x", L{-1, 'x'}},                            // a stray continuation
      {"\xF8\x88\x80\x80\x80", L{-1, -1, -1, -1, -1}},  // no lead byte at all
      {"\xC3"
       "A",
       L{-1, 'A'}},                           // broken off by ASCII
      {"\xE2\x82\xC3\xA9", L{-1, -1, 0xE9}},  // broken off by a new character
      {"\xE2\x82", L{-1, -1}},                // cut short by the end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read(c.bytes), c.characters) << c.bytes;
    EXPECT_EQ(fed(c.bytes), kept(c.characters)) << c.bytes;
  }
}

TEST(Utf8, OneCharacterExactly) {
  EXPECT_EQ(hostcommon::singleCharacter("\xC3\xA9"), U'\u00E9');
  EXPECT_EQ(hostcommon::singleCharacter("x"), U'x');
  EXPECT_EQ(hostcommon::singleCharacter(""), std::nullopt);
  EXPECT_EQ(hostcommon::singleCharacter("Enter"), std::nullopt);
  EXPECT_EQ(hostcommon::singleCharacter("\xC3\xA9x"), std::nullopt);
  EXPECT_EQ(hostcommon::singleCharacter("\xC0\xAF"), std::nullopt);
}

TEST(Utf8, PendingUntilTheCharacterEnds) {
  Utf8Decoder decoder;
  EXPECT_EQ(decoder.feed(0xE2), Utf8Decoder::Step::Consumed);
  EXPECT_TRUE(decoder.pending());
  decoder.feed(0x82);
  EXPECT_TRUE(decoder.pending());
  EXPECT_EQ(decoder.feed(0xAC), Utf8Decoder::Step::Complete);
  EXPECT_FALSE(decoder.pending());
  decoder.feed(0xE2);
  decoder.reset();  // the terminal's Esc, or its time-out, drops a character begun
  EXPECT_EQ(decoder.feed(0xAC), Utf8Decoder::Step::Consumed);
  EXPECT_FALSE(decoder.pending());
}

}  // namespace
