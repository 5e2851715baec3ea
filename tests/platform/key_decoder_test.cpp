// Decoding what terminals send: sequences of common terminals, broken input, the interrupt keys.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/platform/input_recorder.h"

namespace {

using console::KeyKind;

using input_recorder::decode;
using input_recorder::k;
using input_recorder::Recorder;
const auto c = input_recorder::ch;

TEST(KeyDecoderTest, SequencesOfCommonTerminals) {
  using V = std::vector<std::string>;
  struct Case {
    const char* bytes;
    V events;
  } cases[] = {
      {"\x1B[D", V{k(KeyKind::Left)}},
      {"\x1BOC", V{k(KeyKind::Right)}},
      {"\x1B[1;5D", V{k(KeyKind::CtrlLeft)}},
      {"\x1B[1;5C", V{k(KeyKind::CtrlRight)}},
      {"\x1BOd", V{k(KeyKind::CtrlLeft)}},
      {"\x1B[1;2C", V{k(KeyKind::Right)}},
      {"\x1B[1;3C", V{k(KeyKind::Unusable)}},
      {"\x1B[A", V{k(KeyKind::Unusable)}},
      {"\x1B[H", V{k(KeyKind::Home)}},
      {"\x1B[1~", V{k(KeyKind::Home)}},
      {"\x1BOH", V{k(KeyKind::Home)}},
      {"\x1B[7~", V{k(KeyKind::Home)}},
      {"\x1B[F", V{k(KeyKind::End)}},
      {"\x1B[4~", V{k(KeyKind::End)}},
      {"\x1B[8~", V{k(KeyKind::End)}},
      {"\x1B[1;5F", V{k(KeyKind::CtrlEnd)}},
      {"\x1B[4;5~", V{k(KeyKind::CtrlEnd)}},
      {"\x1B[8^", V{k(KeyKind::CtrlEnd)}},
      {"\x1B[1;5H", V{k(KeyKind::Unusable)}},
      {"\x1B[2~", V{k(KeyKind::Insert)}},
      {"\x1B[3~", V{k(KeyKind::Delete)}},
      {"\x1B[5~", V{k(KeyKind::Unusable)}},
      {"\x1B[6;5~", V{k(KeyKind::Unusable)}},
      {"\x1B[Z", V{k(KeyKind::Unusable)}},
      {"\x1BOP", V{k(KeyKind::Ignored)}},
      {"\x1B[15~", V{k(KeyKind::Ignored)}},
      {"\x1B[24~", V{k(KeyKind::Ignored)}},
      {"\x1B[[A", V{k(KeyKind::Ignored)}},
      {"\x1B[1;2P", V{k(KeyKind::Unusable)}},
      {"\x1B[15;5~", V{k(KeyKind::Unusable)}},
      {"\x1B[25~", V{k(KeyKind::Unusable)}},
      {"\x1Bx", V{k(KeyKind::Unusable)}},
      {"\x1B", V{k(KeyKind::Escape)}},
      {"\x1B\x1B", V{k(KeyKind::Escape), k(KeyKind::Escape)}},
      {"\x7F", V{k(KeyKind::Backspace)}},
      {"\x08", V{c(8)}},
      {"\r", V{c(13)}},
      {"\x1BOM", V{c(13)}},
      {"\x1BOq", V{c('1')}},
      {"\x03", V{c(3)}},
      {"\x1C", V{"break"}},
      {"\x1D", V{"pause"}},
      {"\x14", V{"printer", k(KeyKind::Unusable)}},
      {"a\x1B[Db", V{c('a'), k(KeyKind::Left), c('b')}},
      {"\xC3\xA9", V{c(0x82)}},     // é is code 130
      {"\xE2\x96\x91", V{c(176)}},  // light shade
      {"\xE2\x82\xAC", V{}},        // the euro sign has no code: nothing is typed
      {"\xC3"
       "a",
       V{c('a')}},          // a broken character is dropped
      {"\x1B[?1;2c", V{}},  // terminal replies are no keys
      {"\x1B[I", V{}},      // focus in
  };
  for (const Case& cs : cases) {
    EXPECT_EQ(decode(cs.bytes), cs.events) << testing::PrintToString(std::string(cs.bytes));
  }
}

// Every kind of malformed UTF-8 is dropped, and the key after it still counts ("x" after each).
TEST(KeyDecoderTest, MalformedUtf8IsDropped) {
  const std::vector<std::string> justX{c('x')};
  const char* const cases[] = {
      "\xC0\xAF",              // "/" in two bytes: overlong
      "\xE0\x80\xAF",          // "/" in three
      "\xF0\x80\x80\xAF",      // "/" in four
      "\xC1\x81",              // "A" in two
      "\xE0\x83\xA9",          // e acute (code 130) in three instead of two
      "\xF0\x82\x96\x91",      // the light shade in four instead of three
      "\xED\xA0\x80",          // a surrogate (U+D800)
      "\xED\xBF\xBF",          // the last surrogate
      "\xF4\x90\x80\x80",      // beyond U+10FFFF
      "\xF5\x80\x80\x80",      // a lead byte that cannot begin a character
      "\xF8\x88\x80\x80\x80",  // five bytes
      "\xFF",                  // a byte UTF-8 never uses
      "\xA9",                  // a continuation byte with no lead
      "\xE2\x96",              // a character cut short by the next key
      "\xC2\x80",              // U+0080, a control code: no glyph
  };
  for (const char* bytes : cases) {
    EXPECT_EQ(decode(std::string(bytes) + "x"), justX)
        << testing::PrintToString(std::string(bytes));
  }
  // The shortest forms of the same characters are typed.
  EXPECT_EQ(decode("\xC3\xA9\xE2\x96\x91/"), (std::vector<std::string>{c(130), c(176), c('/')}));
}

TEST(KeyDecoderTest, ASequenceSplitAcrossReadsIsOneKey) {
  platform::KeyDecoder decoder;
  Recorder sink;
  for (char b : std::string("\x1B[1;5C")) {
    const auto byte = static_cast<std::uint8_t>(b);
    decoder.feed(&byte, 1, sink);
  }
  EXPECT_FALSE(decoder.pending());
  EXPECT_EQ(sink.events, std::vector<std::string>{k(KeyKind::CtrlRight)});
}

TEST(KeyDecoderTest, RandomBytesNeverLeaveTheDecoderStuck) {
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    const int n = std::uniform_int_distribution<int>(1, 40)(random);
    for (int i = 0; i < n; ++i) {
      const int pick = std::uniform_int_distribution<int>(0, 9)(random);
      bytes.push_back(pick < 3   ? '\x1B'
                      : pick < 5 ? "[O;0123456789~ABCDHF"[random() % 20]
                                 : static_cast<char>(random() % 256));
    }
    platform::KeyDecoder decoder;
    Recorder sink;
    decoder.feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), sink);
    decoder.timeout(sink);
    EXPECT_FALSE(decoder.pending());
    // After any garbage, a plain key is decoded as itself.
    const std::uint8_t a = 'a';
    sink.events.clear();
    decoder.feed(&a, 1, sink);
    EXPECT_EQ(sink.events, std::vector<std::string>{c('a')}) << testing::PrintToString(bytes);
  }
}

}  // namespace
