// Line input: the editing keys, the echo on the prompt line, the limits and the interrupt keys.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "tests/fake_host.h"

namespace {

using console::Console;
using console::CursorShape;
using console::KeyKind;
using testing_support::ch;
using testing_support::ctrl;
using testing_support::enter;
using testing_support::FakeHost;
using testing_support::Input;
using testing_support::key;

constexpr const char* kPrompt = "ENTER choice (number):  ";  // typing starts at column 27

std::vector<Input> text(const std::string& s) {
  std::vector<Input> out;
  for (char c : s) out.push_back(ch(c));
  return out;
}

std::vector<Input> operator+(std::vector<Input> a, Input b) {
  a.push_back(b);
  return a;
}

struct Typed {
  std::string line;             // what ReadLine returned after the keys and ENTER
  std::string row25;            // row 25 before ENTER
  int cursorColumn;             // before ENTER
  console::CursorShape cursor;  // the shape shown while waiting for ENTER
};

Typed typeAtPrompt(const std::vector<Input>& keys) {
  Typed result;
  {
    FakeHost host;
    Console con(host);
    for (const Input& k : keys) host.press(k);
    try {
      con.AskOnPromptLine(kPrompt);
      ADD_FAILURE() << "ReadLine returned without ENTER";
    } catch (const FakeHost::OutOfInput&) {
    }
    result.row25 = con.screen().rowText(25);
    result.cursorColumn = con.screen().cursorColumn();
    result.cursor = host.cursor;
  }
  FakeHost host;
  Console con(host);
  for (const Input& k : keys) host.press(k);
  host.press(enter());
  result.line = con.AskOnPromptLine(kPrompt);
  EXPECT_EQ(con.screen().rowText(25), std::string(80, ' '));
  EXPECT_EQ(con.screen().cursorRow(), 25);
  EXPECT_EQ(con.screen().cursorColumn(), 1);
  return result;
}

std::string row25(const std::string& typed) {
  std::string row = std::string("\x02 ") + kPrompt + typed;
  row.resize(80, ' ');
  return row;
}

TEST(LineEditorTest, KeyScripts) {
  struct Case {
    const char* name;
    std::vector<Input> keys;
    std::string line;
    int column;           // of the cursor before ENTER
    bool insert = false;  // insert mode on before ENTER: the half-block cursor
  } cases[] = {
      {"plain typing", text("12"), "12", 29},
      {"overwrite after Left", text("123") + key(KeyKind::Left) + key(KeyKind::Left) + ch('x'),
       "1x3", 29},
      {"insert mode", text("13") + key(KeyKind::Left) + key(KeyKind::Insert) + ch('2'), "123", 29,
       true},
      {"insert ends on a move",
       text("13") + key(KeyKind::Left) + key(KeyKind::Insert) + key(KeyKind::Left) + ch('x'), "x3",
       28},
      {"backspace", text("123") + key(KeyKind::Backspace), "12", 29},
      {"backspace at the start deletes the first character",
       text("abc") + key(KeyKind::Home) + key(KeyKind::Backspace), "bc", 27},
      {"Ctrl-H is backspace", text("ab") + ctrl('H'), "a", 28},
      {"delete", text("abc") + key(KeyKind::Home) + key(KeyKind::Delete), "bc", 27},
      {"Right at the end appends a blank", text("1") + key(KeyKind::Right), "1 ", 29},
      {"home and end",
       text("bc") + key(KeyKind::Home) + key(KeyKind::Insert) + ch('a') + key(KeyKind::End) +
           ch('d'),
       "abcd", 31},
      {"Ctrl-K is Home, Ctrl-N is End", text("bc") + ctrl('K') + ch('x') + ctrl('N') + ch('y'),
       "xcy", 30},
      {"escape erases the line", text("hello") + key(KeyKind::Escape) + ch('5'), "5", 28},
      {"Ctrl-U erases the line", text("hello") + ctrl('U'), "", 27},
      {"Ctrl-End erases to the end",
       text("hello") + key(KeyKind::Home) + key(KeyKind::Right) + key(KeyKind::CtrlEnd), "h", 28},
      {"Ctrl-E erases to the end", text("hello") + key(KeyKind::Left) + ctrl('E'), "hell", 31},
      {"tab to a multiple of 8", text("ab") + ch('\t') + ch('c'), "ab      c", 36},
      {"word left",
       text("one two3 four") + key(KeyKind::CtrlLeft) + key(KeyKind::CtrlLeft) + ch('T'),
       "one Two3 four", 32},
      {"word right", text("one two") + key(KeyKind::Home) + key(KeyKind::CtrlRight) + ch('W'),
       "one Wwo", 32},
      {"digits belong to words", text("ab 12") + key(KeyKind::CtrlLeft) + ch('X'), "ab X2", 31},
      {"Ctrl-B and Ctrl-F move by words",
       text("ab-cd") + ctrl('B') + ch('X') + ctrl('B') + ctrl('F') + ch('Y'), "ab-XdY", 33},
      {"beeping and silent keys change nothing",
       text("7") + key(KeyKind::Unusable) + key(KeyKind::Ignored) + ctrl('J') + ctrl('T') +
           ctrl('G') + ctrl('L'),
       "7", 28},
      {"Ctrl-letters that type their glyph", std::vector<Input>{ctrl('A'), ctrl('Z')}, "\x01\x1A",
       29},
      {"Ctrl-R toggles insert", text("ac") + key(KeyKind::Left) + ctrl('R') + ch('b'), "abc", 29,
       true},
      {"Insert twice is overwrite again",
       text("ac") + key(KeyKind::Left) + key(KeyKind::Insert) + ctrl('R') + ch('b'), "ab", 29},
  };
  for (const Case& c : cases) {
    const Typed typed = typeAtPrompt(c.keys);
    EXPECT_EQ(typed.line, c.line) << c.name;
    EXPECT_EQ(typed.row25, row25(c.line)) << c.name;
    EXPECT_EQ(typed.cursorColumn, c.column) << c.name;
    EXPECT_EQ(typed.cursor, c.insert ? CursorShape::HalfBlock : CursorShape::Underline) << c.name;
  }
}

// Insert mode, shown by the half-block cursor, lasts until a key that moves the edit position or
// erases; typing, deleting and tabbing keep it.
TEST(LineEditorTest, InsertModeEndsOnAMoveOrAnErase) {
  const std::pair<Input, bool> cases[] = {
      {key(KeyKind::Left), false},
      {key(KeyKind::Right), false},
      {key(KeyKind::CtrlLeft), false},
      {key(KeyKind::CtrlRight), false},
      {key(KeyKind::Home), false},
      {key(KeyKind::End), false},
      {ctrl('K'), false},
      {ctrl('N'), false},
      {ctrl('B'), false},
      {ctrl('F'), false},
      {key(KeyKind::Escape), false},
      {ctrl('U'), false},
      {key(KeyKind::CtrlEnd), false},
      {ctrl('E'), false},
      {key(KeyKind::Backspace), true},
      {key(KeyKind::Delete), true},
      {ch('\t'), true},
      {ch('z'), true},
      {key(KeyKind::Unusable), true},
      {ctrl('T'), true},
  };
  for (const auto& [k, stillInserting] : cases) {
    const Typed typed = typeAtPrompt(text("abc") + key(KeyKind::Left) + key(KeyKind::Insert) + k);
    EXPECT_EQ(typed.cursor, stillInserting ? CursorShape::HalfBlock : CursorShape::Underline)
        << testing::PrintToString(static_cast<int>(k.key.kind)) << " code "
        << static_cast<int>(k.key.code);
  }
}

TEST(LineEditorTest, TheLineHoldsAt255AndThe256thCharacterBeeps) {
  FakeHost host;
  Console con(host);
  host.type(std::string(256, '9')).press(enter());
  const std::string line = con.AskOnPromptLine(kPrompt);
  EXPECT_EQ(line, std::string(255, '9'));
  EXPECT_EQ(host.beeps, 1);
}

TEST(LineEditorTest, TypingPastColumn80BlanksThePromptLineAndGoesOnFromColumn1) {
  FakeHost host;
  Console con(host);
  con.screen().putCell(24, 1, '=');
  host.type(std::string(54, 'a') + "bc");  // column 27 + 54 = column 81: "b" starts a new row
  try {
    con.AskOnPromptLine(kPrompt);
  } catch (const FakeHost::OutOfInput&) {
  }
  EXPECT_EQ(con.screen().rowText(25), "bc" + std::string(78, ' '));
  EXPECT_EQ(con.screen().cell(24, 1).ch, '=');  // the row above is untouched
  EXPECT_EQ(con.screen().cursorColumn(), 3);

  // Moving back across the boundary shows the first part again, the marker and prompt with it.
  FakeHost host2;
  Console con2(host2);
  host2.type(std::string(54, 'a') + "bc").press(key(KeyKind::Home));
  try {
    con2.AskOnPromptLine(kPrompt);
  } catch (const FakeHost::OutOfInput&) {
  }
  EXPECT_EQ(con2.screen().rowText(25), row25(std::string(54, 'a')));
  EXPECT_EQ(con2.screen().cursorColumn(), 27);

  FakeHost host3;
  Console con3(host3);
  host3.type(std::string(54, 'a') + "bc").press(enter());
  EXPECT_EQ(con3.AskOnPromptLine(kPrompt), std::string(54, 'a') + "bc");
}

TEST(LineEditorTest, CtrlCWritesBreakAfterTheTypedTextAndEnds) {
  FakeHost host;
  Console con(host);
  host.type("12").press(key(KeyKind::Home)).press(ctrl('C'));
  EXPECT_THROW(con.AskOnPromptLine(kPrompt), console::ProgramExit);
  EXPECT_EQ(con.screen().rowText(25), row25("12*Break*"));
}

TEST(LineEditorTest, BreakKeyEndsAtTheNextCheckWithTheBufferEmptied) {
  FakeHost host;
  Console con(host);
  host.type("4").press(testing_support::breakKey()).type("5");
  EXPECT_THROW(con.AskOnPromptLine(kPrompt), console::ProgramExit);
  EXPECT_EQ(con.screen().rowText(25), row25("4*Break*"));
  EXPECT_EQ(con.keysBuffered(), 0u);
}

// The terminal gone (a hang-up): the program ends with status 0 at once, with nothing written,
// at a prompt, with keys still buffered, and during a pause.
TEST(LineEditorTest, AHangUpEndsTheProgramQuietly) {
  using testing_support::hangUp;
  using testing_support::pauseKey;
  const std::vector<Input> cases[] = {
      text("12") + hangUp(),
      text("12") + hangUp() + ch('3') + enter(),
      text("12") + pauseKey() + hangUp(),
  };
  for (const auto& keys : cases) {
    FakeHost host;
    Console con(host);
    for (const Input& k : keys) host.press(k);
    try {
      con.AskOnPromptLine(kPrompt);
      ADD_FAILURE() << "the line was accepted after the hang-up";
    } catch (const console::ProgramExit& exit) {
      EXPECT_EQ(exit.status, 0);
    } catch (const FakeHost::OutOfInput&) {
      ADD_FAILURE() << "the program went on waiting after the hang-up";
    }
    EXPECT_EQ(con.screen().rowText(25), row25("12"));
    EXPECT_EQ(host.beeps, 0);
  }
  // Delivered while the program is busy, the hang-up ends it at the next step.
  FakeHost host;
  host.typeAhead = true;
  Console con(host);
  host.press(hangUp());
  EXPECT_THROW(con.PrintText("x"), console::ProgramExit);
  EXPECT_EQ(con.screen().cell(1, 1).ch, ' ');
}

TEST(LineEditorTest, KeysTypedAheadAreReadInOrderByTheNextPrompts) {
  FakeHost host;
  host.typeAhead = true;
  Console con(host);
  host.line("1").line("22");
  EXPECT_EQ(con.AskOnPromptLine(kPrompt), "1");
  EXPECT_EQ(con.AskOnPromptLine(kPrompt), "22");
}

// Keys typed ahead while the program is busy fill the keyboard buffer; beyond its 4096 keys each
// one is dropped with a beep, and the first 4096 are read in order.
TEST(LineEditorTest, AFullKeyboardBufferDropsFurtherKeysWithABeep) {
  FakeHost host;
  host.typeAhead = true;
  Console con(host);
  host.type(std::string(4095, '1') + "23" + std::string(3, '4')).press(enter());
  con.check();
  EXPECT_EQ(con.keysBuffered(), 4096u);
  EXPECT_EQ(host.beeps, 5);  // "3", the three "4"s and ENTER
  host.typeAhead = false;    // ENTER comes once the prompt has read the buffer empty
  host.press(enter());
  EXPECT_EQ(con.AskOnPromptLine(kPrompt), std::string(255, '1'));  // the line holds 255
}

TEST(LineEditorTest, CtrlCTypedAheadActsAtTheNextPrompt) {
  FakeHost host;
  host.typeAhead = true;
  Console con(host);
  host.type("3").press(ctrl('C'));
  con.screen().printText("drawing goes on");  // no prompt waits: the Ctrl-C stays in the buffer
  con.check();
  EXPECT_EQ(con.keysBuffered(), 2u);
  EXPECT_THROW(con.AskOnPromptLine(kPrompt), console::ProgramExit);
  EXPECT_EQ(con.screen().rowText(25), row25("3*Break*"));
}

TEST(LineEditorTest, PauseHaltsUntilAKeyThatIsNotTyped) {
  FakeHost host;
  Console con(host);
  host.press(testing_support::pauseKey())
      .press(key(KeyKind::Insert))  // Ins does not end a pause
      .press(ch('x'))               // ends the pause and is not typed
      .line("9");
  EXPECT_EQ(con.AskOnPromptLine(kPrompt), "9");

  FakeHost host2;
  Console con2(host2);
  host2.press(testing_support::pauseKey()).press(testing_support::breakKey()).line("8");
  EXPECT_EQ(con2.AskOnPromptLine(kPrompt), "8");  // during a pause, Ctrl-Break only ends it
}

TEST(LineEditorTest, PrinterEchoCopiesWrittenCharactersAndLineEnds) {
  FakeHost host;
  Console con(host);
  host.press(testing_support::printerKey()).line("7");
  con.AskOnPromptLine(kPrompt);
  EXPECT_EQ(host.printed, "7\r\n");
  con.PrintLine("ok");
  EXPECT_EQ(host.printed, "7\r\nok\r\n");
}

// Random streams of keys: the line never exceeds 255, the cursor stays on the screen and no row
// but the prompt line changes.
TEST(LineEditorTest, RandomKeyStreamsKeepTheInvariants) {
  std::mt19937 random(20261222);
  const KeyKind kinds[] = {
      KeyKind::Backspace, KeyKind::Delete,   KeyKind::Left,   KeyKind::Right,  KeyKind::CtrlLeft,
      KeyKind::CtrlRight, KeyKind::Home,     KeyKind::End,    KeyKind::Insert, KeyKind::Escape,
      KeyKind::CtrlEnd,   KeyKind::Unusable, KeyKind::Ignored};
  for (int round = 0; round < 300; ++round) {
    FakeHost host;
    Console con(host);
    for (int r = 1; r <= 24; ++r) con.screen().putCell(r, 5, static_cast<std::uint8_t>('A' + r));
    std::vector<std::string> before;
    for (int r = 1; r <= 24; ++r) before.push_back(con.screen().rowText(r));
    const int count = std::uniform_int_distribution<int>(1, 600)(random);
    for (int i = 0; i < count; ++i) {
      const int pick = std::uniform_int_distribution<int>(0, 9)(random);
      if (pick < 6) {
        std::uint8_t code =
            static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 255)(random));
        if (code == 3 || code == 13) code = 'k';  // Ctrl-C and ENTER would end the line
        host.press(Input{Input::Type::Key, console::Key::character(code)});
      } else {
        host.press(key(kinds[std::uniform_int_distribution<int>(0, 12)(random)]));
      }
    }
    host.press(enter());
    host.endWhenIdle = true;
    std::string line;
    ASSERT_NO_THROW(line = con.AskOnPromptLine(kPrompt)) << round;
    EXPECT_LE(line.size(), 255u);
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(con.screen().rowText(r), before[r - 1]) << round;
    EXPECT_EQ(con.screen().cursorRow(), 25);
    EXPECT_GE(con.screen().cursorColumn(), 1);
    EXPECT_LE(con.screen().cursorColumn(), 81);
  }
}

}  // namespace
