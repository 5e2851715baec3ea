#include "shell/startup.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/frame.h"

namespace shell {

using console::Console;

namespace {

using console::kColumns;
using console::kDoubleBottomLeft;
using console::kDoubleBottomRight;
using console::kDoubleHorizontal;
using console::kDoubleTopLeft;
using console::kDoubleTopRight;
using console::kDoubleVertical;
using console::kLightShade;
using console::kMediumShade;
using console::kRows;
using console::kThinBottomLeft;
using console::kThinBottomRight;
using console::kThinHorizontal;
using console::kThinLeftTee;
using console::kThinRightTee;
using console::kThinTopLeft;
using console::kThinTopRight;
using console::kThinVertical;

constexpr std::string_view kNotice =
    "Copyright (C) 1991 by Zuzuded and Vevod.  All rights reserved.";
constexpr int kNoticeRow = 12, kNoticeColumn = 10;
static_assert(kNotice.size() == 62, "the notice fills columns 10 to 71");

std::string chars(int count, char c) {
  return std::string(static_cast<std::size_t>(count), c);
}

// The maker's screen: a single-line box on a blank backing one column wider on each side, and
// under it a light shadow of the backing's size, one row down and two columns right, the whole on
// a screen of the medium shade.
constexpr int kMakerTop = 8, kMakerBottom = 14, kMakerLeft = 31, kMakerRight = 49;
constexpr int kMakerInside = kMakerRight - kMakerLeft - 1;  // columns 32 to 48
constexpr int kBackingLeft = kMakerLeft - 1, kBackingWidth = kMakerRight - kMakerLeft + 3;
constexpr int kShadowLeft = kMakerLeft + 1, kShadowWidth = kBackingWidth;
constexpr std::string_view kMakerNames[] = {"Z U Z U D E D", "V E V O D"};
constexpr int kMakerNameRows[] = {10, 12};

// The title screen: the double-line title box, the notice, the instruction box across the whole
// width, and the "Press ENTER" prompt under it.
constexpr int kTitleTop = 4, kTitleBottom = 10, kTitleLeft = 27, kTitleRight = 53;
constexpr int kTitleInside = kTitleRight - kTitleLeft - 1;  // 25 columns
constexpr int kInstructionsTop = 14;
constexpr int kInstructionsInside = kColumns - 2;
constexpr int kPressEnterRow = 23, kPressEnterColumn = 26;

}  // namespace

void MakerScreen(Console& con) {
  UseWholeScreen(con);
  con.ClearScreen();
  // The last fill ends at row 25, column 80, where the cursor waits without scrolling.
  for (int row = 1; row <= kRows; ++row) con.PrintText(chars(kColumns, kMediumShade));
  for (int row = kMakerTop + 1; row <= kMakerBottom + 1; ++row) {
    con.MoveCursor(row, kShadowLeft);
    con.PrintText(chars(kShadowWidth, kLightShade));
  }
  for (int row = kMakerTop; row <= kMakerBottom; ++row) {
    con.MoveCursor(row, kBackingLeft);
    con.PrintText(chars(kBackingWidth, ' '));
  }
  for (int row : {kMakerTop, kMakerBottom}) {
    con.MoveCursor(row, kMakerLeft + 1);
    con.PrintLine(chars(kMakerInside, kThinHorizontal));
  }
  for (int row = kMakerTop + 1; row <= kMakerBottom - 1; ++row) {
    for (int column : {kMakerLeft, kMakerRight}) {
      con.MoveCursor(row, column);
      con.PrintLine(chars(1, kThinVertical));
    }
  }
  const struct {
    int row, column;
    char ch;
  } corners[] = {{kMakerTop, kMakerLeft, kThinTopLeft},
                 {kMakerTop, kMakerRight, kThinTopRight},
                 {kMakerBottom, kMakerLeft, kThinBottomLeft},
                 {kMakerBottom, kMakerRight, kThinBottomRight}};
  for (const auto& corner : corners) {
    con.MoveCursor(corner.row, corner.column);
    con.PrintLine(chars(1, corner.ch));
  }
  for (int i = 0; i < 2; ++i) {  // each name centred inside the box
    const int width = static_cast<int>(kMakerNames[i].size());
    con.MoveCursor(kMakerNameRows[i], kMakerLeft + 1 + (kMakerInside - width) / 2);
    con.PrintLine(kMakerNames[i]);
  }
}

int roundedSeconds(std::chrono::microseconds timeOfDay) {
  const long long hundredths = timeOfDay.count() / 10000;
  const long long seconds = hundredths / 100 + (hundredths % 100 >= 50 ? 1 : 0);
  return static_cast<int>(seconds % 60);
}

void TimedWait(Console& con) {
  auto& host = con.host();
  // The rounded seconds change only at half past each second (x.50): sleeping until the next
  // such instant, the wait acts on every reading that a loop reading the clock without pause
  // would act on, and at the same moment, while waking about once a second.
  auto untilReadingChanges = [&host] {
    const long long now = host.timeOfDay().count();
    const long long sinceHalfPast = (now + 500000) % 1000000;
    return std::chrono::microseconds(1000000 - sinceHalfPast);
  };
  con.check();
  const std::int16_t start = static_cast<std::int16_t>(roundedSeconds(host.timeOfDay()));
  for (;;) {
    con.check();
    std::int16_t current = static_cast<std::int16_t>(roundedSeconds(host.timeOfDay()));
    if (start > current) current = static_cast<std::int16_t>(current + 60);
    if (start + 4 <= current) return;
    con.waitAtMost(untilReadingChanges());
  }
}

State TitleScreen(App& app) {
  Console& con = app.console;
  UseWholeScreen(con);
  con.ClearScreen();
  const std::string quote = console::kQuoteChar;

  // The title box: each row by its left side, the inside and its right side.
  auto titleRow = [&](int row, char left, const std::string& inside, char right) {
    con.MoveCursor(row, kTitleLeft);
    con.PrintText(chars(1, left));
    con.PrintText(inside);
    con.PrintLine(chars(1, right));
  };
  // A row of sides only, the inside left as it is.
  auto titleSides = [&](int row) {
    con.MoveCursor(row, kTitleLeft);
    con.PrintLine(chars(1, kDoubleVertical));
    con.MoveCursor(row, kTitleRight);
    con.PrintLine(chars(1, kDoubleVertical));
  };
  const std::string bar = chars(kTitleInside, kDoubleHorizontal);
  titleRow(kTitleTop, kDoubleTopLeft, bar, kDoubleTopRight);
  titleSides(kTitleTop + 1);
  titleRow(kTitleTop + 2, kDoubleVertical, "  M O R V A N T E L I C  ", kDoubleVertical);
  titleSides(kTitleTop + 3);
  titleRow(kTitleTop + 4, kDoubleVertical, "      I N S E C T S      ", kDoubleVertical);
  titleSides(kTitleTop + 5);
  titleRow(kTitleBottom, kDoubleBottomLeft, bar, kDoubleBottomRight);

  con.MoveCursor(kNoticeRow, kNoticeColumn);
  con.PrintLine(kNotice);

  // The instruction box, one row after another: each fills the width, so its line end moves down
  // exactly one row.
  int row = kInstructionsTop;
  auto boxRow = [&](char left, std::initializer_list<std::string> inside, char right) {
    con.MoveCursor(row++, 1);
    con.PrintText(chars(1, left));
    for (const std::string& piece : inside) con.PrintText(piece);
    con.PrintLine(chars(1, right));
  };
  const std::string rule = chars(kInstructionsInside, kThinHorizontal);
  boxRow(kThinTopLeft, {rule}, kThinTopRight);
  boxRow(kThinVertical,
         {"            Use DOS ", quote, "diskcopy", quote,
          " to make a working copy of this disk,           "},
         kThinVertical);
  boxRow(kThinVertical,
         {"     or ", quote, "xcopy", quote,
          " the subdirectories\\files into a directory on a hard drive.    "},
         kThinVertical);
  boxRow(kThinLeftTee, {rule}, kThinRightTee);
  boxRow(kThinVertical,
         {"       Engage ", quote, "NumLock", quote,
          " if you will enter numbers from your numeric pad.      "},
         kThinVertical);
  boxRow(kThinLeftTee, {rule}, kThinRightTee);
  boxRow(kThinVertical,
         {"Press CTRL-BREAK or CTRL-C at any time to end program, at end of current line."},
         kThinVertical);
  boxRow(kThinBottomLeft, {rule}, kThinBottomRight);

  // The prompt marker, printed by hand: this prompt stands on row 23, not on the prompt line.
  con.MoveCursor(kPressEnterRow, kPressEnterColumn);
  con.PrintText(console::kPromptMarker);
  const std::string scratchAnswer = con.ReadLine("Press ENTER to continue:  ");
  static_cast<void>(scratchAnswer);  // whatever was typed, the main menu follows
  return to::MainMenu{};
}

}  // namespace shell
