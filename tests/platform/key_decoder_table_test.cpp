// The final bytes of the escape sequences, each in its SS3 form and its CSI forms with every
// modifier; and Esc followed by a control key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/input_recorder.h"

namespace {

using console::KeyKind;

using input_recorder::ch;
using input_recorder::decode;
using input_recorder::k;

const std::string U = k(KeyKind::Unusable);
const std::string None;  // the sequence is no key

std::vector<std::string> one(const std::string& event) {
  return event.empty() ? std::vector<std::string>{} : std::vector<std::string>{event};
}

TEST(KeyDecoderFinalBytes, EachFinalByteInEachForm) {
  struct Case {
    char final;
    std::string ss3;                      // ESC O x
    std::string plain, shift, alt, ctrl;  // ESC [ x, ESC [ 1;2 x, 1;3 x, 1;5 x
  } cases[] = {
      {'A', U, U, U, U, U},
      {'B', U, U, U, U, U},
      {'C', k(KeyKind::Right), k(KeyKind::Right), k(KeyKind::Right), U, k(KeyKind::CtrlRight)},
      {'D', k(KeyKind::Left), k(KeyKind::Left), k(KeyKind::Left), U, k(KeyKind::CtrlLeft)},
      {'H', k(KeyKind::Home), k(KeyKind::Home), k(KeyKind::Home), U, U},
      {'F', k(KeyKind::End), k(KeyKind::End), k(KeyKind::End), U, k(KeyKind::CtrlEnd)},
      {'P', k(KeyKind::Ignored), k(KeyKind::Ignored), U, U, U},
      {'S', k(KeyKind::Ignored), k(KeyKind::Ignored), U, U, U},
      {'Z', None, U, U, U, U},
      {'a', None, U, U, U, U},
      {'c', k(KeyKind::CtrlRight), k(KeyKind::Right), k(KeyKind::Right), k(KeyKind::Right),
       k(KeyKind::Right)},
      {'d', k(KeyKind::CtrlLeft), k(KeyKind::Left), k(KeyKind::Left), k(KeyKind::Left),
       k(KeyKind::Left)},
      {'M', ch('\r'), None, None, None, None},  // keypad ENTER in application mode
      {'j', ch('*'), None, None, None, None},
      {'n', ch('.'), None, None, None, None},
      {'p', ch('0'), None, None, None, None},
      {'y', ch('9'), None, None, None, None},
      {'G', None, None, None, None, None},
  };
  for (const Case& c : cases) {
    const std::string f(1, c.final);
    EXPECT_EQ(decode("\x1BO" + f), one(c.ss3)) << "SS3 " << f;
    EXPECT_EQ(decode("\x1B[" + f), one(c.plain)) << "CSI " << f;
    EXPECT_EQ(decode("\x1B[1;2" + f), one(c.shift)) << "Shift " << f;
    EXPECT_EQ(decode("\x1B[1;3" + f), one(c.alt)) << "Alt " << f;
    EXPECT_EQ(decode("\x1B[1;5" + f), one(c.ctrl)) << "Ctrl " << f;
    EXPECT_EQ(decode("\x1B[1;7" + f), one(c.alt)) << "Ctrl-Alt " << f;
  }
}

TEST(KeyDecoderFinalBytes, NumberedKeysWithEachModifier) {
  struct Case {
    int number;
    std::string plain, shift, alt, ctrl;
  } cases[] = {
      {1, k(KeyKind::Home), k(KeyKind::Home), U, U},
      {2, k(KeyKind::Insert), U, U, U},
      {3, k(KeyKind::Delete), k(KeyKind::Delete), U, U},
      {4, k(KeyKind::End), k(KeyKind::End), U, k(KeyKind::CtrlEnd)},
      {5, U, U, U, U},
      {6, U, U, U, U},
      {7, k(KeyKind::Home), k(KeyKind::Home), U, U},
      {8, k(KeyKind::End), k(KeyKind::End), U, k(KeyKind::CtrlEnd)},
      {11, k(KeyKind::Ignored), U, U, U},
      {24, k(KeyKind::Ignored), U, U, U},
      {25, U, U, U, U},
      {34, U, U, U, U},
      {9, None, None, None, None},
      {16, None, None, None, None},
  };
  for (const Case& c : cases) {
    const std::string n = std::to_string(c.number);
    EXPECT_EQ(decode("\x1B[" + n + "~"), one(c.plain)) << n;
    EXPECT_EQ(decode("\x1B[" + n + ";2~"), one(c.shift)) << n;
    EXPECT_EQ(decode("\x1B[" + n + "$"), one(c.shift)) << n << " rxvt";
    EXPECT_EQ(decode("\x1B[" + n + ";3~"), one(c.alt)) << n;
    EXPECT_EQ(decode("\x1B[" + n + ";5~"), one(c.ctrl)) << n;
    EXPECT_EQ(decode("\x1B[" + n + "^"), one(c.ctrl)) << n << " rxvt";
  }
}

// A key that ends, breaks or pauses the program after Esc is a second key, so that it acts;
// Alt with ENTER, Tab or Backspace (Esc and the key in one burst) is one Alt combination.
TEST(KeyDecoderEscape, AControlKeyAfterEscIsASecondKeyButAltEnterIsOne) {
  using V = std::vector<std::string>;
  const std::string esc = k(KeyKind::Escape);
  struct Case {
    const char* bytes;
    V events;
  } cases[] = {
      {"\x1B\r", V{U}},    // Alt+ENTER
      {"\x1B\t", V{U}},    // Alt+Tab
      {"\x1B\x08", V{U}},  // Alt+Backspace where Backspace is Ctrl-H
      {"\x1B\x7F", V{U}},  // and where it is DEL
      {"2\x1B\r3", V{ch('2'), U, ch('3')}},
      {"\x1B\x03", V{esc, ch(3)}},
      {"\x1B\x1C", V{esc, "break"}},
      {"\x1B\x1D", V{esc, "pause"}},
      {"\x1B\x14", V{esc, "printer", U}},
      {"\x1B"
       "a",
       V{U}},                        // a printable key after Esc is still one Alt combination
      {"\x1B[\r", V{U, ch('\r')}},   // Alt-[, then ENTER
      {"\x1BO\x1C", V{U, "break"}},  // Alt-O, then the break key
      {"\x1B[1;\x03", V{ch(3)}},     // a broken sequence is dropped, the control key counts
      {"\x1B[1\x1B[D", V{k(KeyKind::Left)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode(c.bytes), c.events) << testing::PrintToString(std::string(c.bytes));
  }
}

}  // namespace
