// The screen model's printing rules: where text lands, when a window scrolls, what clears.
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using console::Screen;

std::string repeat(int n, char c) {
  return std::string(static_cast<std::size_t>(n), c);
}

// Marks every row with its number so that scrolling shows which rows moved.
void markRows(Screen& s) {
  for (int r = 1; r <= 25; ++r) s.putCell(r, 1, static_cast<std::uint8_t>('A' + r - 1));
}

TEST(ScreenTest, RuleOnRow24StaysAndOnRow25ScrollsTheWholeScreen) {
  Screen s;
  markRows(s);
  s.moveCursor(24, 1);
  s.printLine(console::kDoubleRule);
  EXPECT_EQ(s.cursorRow(), 25);
  EXPECT_EQ(s.cursorColumn(), 1);
  EXPECT_EQ(s.cell(1, 1).ch, 'A');
  EXPECT_EQ(s.rowText(24), console::kDoubleRule);

  s.printLine(console::kDoubleRule);  // on row 25 now: the screen scrolls up once
  EXPECT_EQ(s.cell(1, 1).ch, 'B');
  EXPECT_EQ(s.rowText(23), console::kDoubleRule);
  EXPECT_EQ(s.rowText(24), console::kDoubleRule);
  EXPECT_EQ(s.rowText(25), repeat(80, ' '));
  EXPECT_EQ(s.cursorRow(), 25);
}

// A line end moves the cursor down a row, or scrolls the window when the cursor stands on the
// window's bottom row or on row 25 below a window that ends higher (where the prompts are).
TEST(ScreenTest, ALineEndScrollsFromTheWindowsBottomRowAndFromRow25) {
  struct Case {
    int top, bottom, row;
    bool scrolls;
    int rowAfter;
  } cases[] = {
      {4, 23, 10, false, 11}, {4, 23, 23, true, 23},  {4, 23, 24, false, 25},
      {4, 23, 25, true, 23},  {4, 20, 25, true, 20},  {1, 25, 25, true, 25},
      {25, 25, 25, true, 25}, {1, 25, 24, false, 25}, {1, 24, 25, true, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "window " << c.top << "-" << c.bottom << ", row " << c.row);
    Screen s;
    markRows(s);
    s.setTextWindow(c.top, c.bottom);
    s.moveCursor(c.row, 2);
    s.printText("\r");
    EXPECT_EQ(s.cursorRow(), c.rowAfter);
    EXPECT_EQ(s.cursorColumn(), 1);
    EXPECT_EQ(s.scrollCount(), c.scrolls ? 1u : 0u);
    for (int r = 1; r <= 25; ++r) {
      const bool inWindow = r >= c.top && r <= c.bottom;
      const int shown = !c.scrolls || !inWindow ? r : r == c.bottom ? 0 : r + 1;
      EXPECT_EQ(s.cell(r, 1).ch, shown ? 'A' + shown - 1 : ' ') << "row " << r;
    }
  }
}

TEST(ScreenTest, TwentyFiveFullRowsFillTheScreenWithoutScrolling) {
  Screen s;
  for (int i = 0; i < 25; ++i) s.printText(repeat(80, static_cast<char>('a' + i)));
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.rowText(r), repeat(80, static_cast<char>('a' + r - 1)));
  EXPECT_EQ(s.cursorRow(), 25);
  EXPECT_EQ(s.cursorColumn(), 81);
  EXPECT_EQ(s.scrollCount(), 0u);
}

TEST(ScreenTest, TextThatDoesNotFitStartsOnTheNextRow) {
  struct Case {
    int length;
    int row;  // where the text starts
    int column;
  } cases[] = {{68, 1, 13}, {69, 2, 1}, {74, 2, 1}};
  for (const Case& c : cases) {
    Screen s;
    s.printText("ID COMPLETE:");
    s.printLine(repeat(c.length, 'x'));
    EXPECT_EQ(s.cell(c.row, c.column).ch, 'x') << c.length;
    EXPECT_EQ(s.cell(c.row, c.column + c.length - 1).ch, 'x') << c.length;
    EXPECT_EQ(s.cell(1, 1).ch, 'I');
    EXPECT_EQ(s.cursorRow(), c.row + 1) << c.length;  // a line end, no empty row
  }
}

TEST(ScreenTest, LongTextWrapsFromColumnOne) {
  Screen s;
  s.printText(repeat(100, 'y'));
  EXPECT_EQ(s.rowText(1), repeat(80, 'y'));
  EXPECT_EQ(s.rowText(2).substr(0, 21), repeat(20, 'y') + " ");
  EXPECT_EQ(s.cursorRow(), 2);
  EXPECT_EQ(s.cursorColumn(), 21);
}

TEST(ScreenTest, WindowRows4To20ScrollsOnlyItsOwnRows) {
  Screen s;
  markRows(s);
  s.setTextWindow(4, 20);
  EXPECT_EQ(s.cursorRow(), 4);
  EXPECT_EQ(s.cell(4, 1).ch, 'D');  // setting a window changes nothing on the screen
  s.moveCursor(20, 1);
  s.printLine("one");
  s.printLine("two");
  EXPECT_EQ(s.cell(4, 1).ch, 'F');  // rows 4 and 5 scrolled away
  EXPECT_EQ(s.rowText(18).substr(0, 3), "one");
  EXPECT_EQ(s.rowText(19).substr(0, 3), "two");
  EXPECT_EQ(s.rowText(20), repeat(80, ' '));
  for (int r : {1, 2, 3}) EXPECT_EQ(s.cell(r, 1).ch, 'A' + r - 1);
  for (int r : {21, 22, 23, 24, 25}) EXPECT_EQ(s.cell(r, 1).ch, 'A' + r - 1);
}

TEST(ScreenTest, ClearScreenTakesRow25AndClearTextWindowDoesNot) {
  Screen s;
  markRows(s);
  s.setTextWindow(4, 23);
  s.clearScreen();
  EXPECT_EQ(s.cell(3, 1).ch, 'C');
  EXPECT_EQ(s.cell(4, 1).ch, ' ');
  EXPECT_EQ(s.cell(23, 1).ch, ' ');
  EXPECT_EQ(s.cell(24, 1).ch, 'X');
  EXPECT_EQ(s.cell(25, 1).ch, ' ');
  EXPECT_EQ(s.cursorRow(), 4);

  Screen t;
  markRows(t);
  t.setTextWindow(4, 23);
  t.clearTextWindow();
  EXPECT_EQ(t.cell(4, 1).ch, ' ');
  EXPECT_EQ(t.cell(25, 1).ch, 'Y');
}

TEST(ScreenTest, ControlCodesMoveTheCursorInsideTheWindow) {
  struct Case {
    const char* text;
    int row, column;  // cursor afterwards, window rows 5 to 10, starting at row 7 column 5
  } cases[] = {
      {"\t", 7, 9},
      {"abcd\t", 7, 17},
      {"\x0B", 5, 1},
      {"\x1E\x1E\x1E", 5, 5},
      {"\x1F\x1F\x1F\x1F", 10, 5},
      {"\x1D", 7, 4},
      {"\x1C", 7, 6},
      {"\r", 8, 1},
      {"\n", 8, 1},
      {"\x07", 7, 5},
  };
  for (const Case& c : cases) {
    Screen s;
    s.setTextWindow(5, 10);
    s.moveCursor(7, 5);
    s.printText(c.text);
    EXPECT_EQ(s.cursorRow(), c.row) << testing::PrintToString(c.text);
    EXPECT_EQ(s.cursorColumn(), c.column) << testing::PrintToString(c.text);
  }
  // Cursor right at column 80 of the bottom row stays; left at column 1 of the top row stays.
  Screen s;
  s.setTextWindow(5, 10);
  s.moveCursor(10, 80);
  s.printText("\x1C");
  EXPECT_EQ(s.cursorColumn(), 80);
  s.moveCursor(5, 1);
  s.printText("\x1D");
  EXPECT_EQ(s.cursorColumn(), 1);
  EXPECT_EQ(s.cursorRow(), 5);
  s.moveCursor(6, 1);
  s.printText("\x1D");
  EXPECT_EQ(s.cursorRow(), 5);
  EXPECT_EQ(s.cursorColumn(), 80);
  // Form feed blanks the window.
  s.putCell(6, 3, 'q');
  s.printText("\x0C");
  EXPECT_EQ(s.cell(6, 3).ch, ' ');
  EXPECT_EQ(s.cursorRow(), 5);
}

TEST(ScreenTest, OtherCodesAreWrittenAsGlyphs) {
  Screen s;
  std::string glyphs;
  for (int c : {0, 1, 2, 8, 14, 26, 27, 127, 176, 255}) glyphs.push_back(static_cast<char>(c));
  s.printText(glyphs);
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    EXPECT_EQ(s.cell(1, static_cast<int>(i) + 1).ch, static_cast<std::uint8_t>(glyphs[i]));
    EXPECT_EQ(s.cell(1, static_cast<int>(i) + 1).attribute, 7);
  }
}

}  // namespace
