#include "shell/startup.h"

#include <string>
#include <string_view>

#include "shell/frame.h"

namespace shell {

using console::Console;

namespace {
constexpr std::string_view kNotice =
    "Copyright (C) 1991 by Zuzuded and Vevod.  All rights reserved.";
static_assert(kNotice.size() == 62, "the notice fills columns 10 to 71");
std::string chars(int count, unsigned char c) {
  return std::string(count, static_cast<char>(c));
}
}  // namespace

void MakerScreen(Console& con) {
  UseWholeScreen(con);
  con.ClearScreen();
  for (int row = 1; row <= 25; ++row) con.PrintText(chars(80, 177));
  for (int row = 9; row <= 15; ++row) {
    con.MoveCursor(row, 32);
    con.PrintText(chars(21, 176));
  }
  for (int row = 8; row <= 14; ++row) {
    con.MoveCursor(row, 30);
    con.PrintText(chars(21, ' '));
  }
  con.MoveCursor(8, 32);
  con.PrintLine(chars(17, 196));
  con.MoveCursor(14, 32);
  con.PrintLine(chars(17, 196));
  for (int row = 9; row <= 13; ++row) {
    con.MoveCursor(row, 31);
    con.PrintLine(chars(1, 179));
    con.MoveCursor(row, 49);
    con.PrintLine(chars(1, 179));
  }
  const struct {
    int row, column;
    unsigned char ch;
  } corners[] = {{8, 31, 218}, {8, 49, 191}, {14, 31, 192}, {14, 49, 217}};
  for (const auto& corner : corners) {
    con.MoveCursor(corner.row, corner.column);
    con.PrintLine(chars(1, corner.ch));
  }
  con.MoveCursor(10, 34);
  con.PrintLine("Z U Z U D E D");
  con.MoveCursor(12, 36);
  con.PrintLine("V E V O D");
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

ScreenId TitleScreen(App& app) {
  Console& con = app.console;
  UseWholeScreen(con);
  con.ClearScreen();
  const std::string quote = console::kQuoteChar;
  const std::string bar = chars(25, 205);
  con.MoveCursor(4, 27);
  con.PrintText(chars(1, 201));
  con.PrintText(bar);
  con.PrintLine(chars(1, 187));
  auto sides = [&](int row) {
    con.MoveCursor(row, 27);
    con.PrintLine(chars(1, 186));
    con.MoveCursor(row, 53);
    con.PrintLine(chars(1, 186));
  };
  auto boxed = [&](int row, const char* text) {
    con.MoveCursor(row, 27);
    con.PrintText(chars(1, 186));
    con.PrintText(text);
    con.PrintLine(chars(1, 186));
  };
  sides(5);
  boxed(6, "  M O R V A N T E L I C  ");
  sides(7);
  boxed(8, "      I N S E C T S      ");
  sides(9);
  con.MoveCursor(10, 27);
  con.PrintText(chars(1, 200));
  con.PrintText(bar);
  con.PrintLine(chars(1, 188));

  con.MoveCursor(12, 10);
  con.PrintLine(kNotice);

  auto boxRow = [&](int row, unsigned char left, std::initializer_list<std::string> inner,
                    unsigned char right) {
    con.MoveCursor(row, 1);
    con.PrintText(chars(1, left));
    for (const std::string& piece : inner) con.PrintText(piece);
    con.PrintLine(chars(1, right));
  };
  const std::string rule = chars(78, 196);
  boxRow(14, 218, {rule}, 191);
  boxRow(15, 179,
         {"            Use DOS ", quote, "diskcopy", quote,
          " to make a working copy of this disk,           "},
         179);
  boxRow(16, 179,
         {"     or ", quote, "xcopy", quote,
          " the subdirectories\\files into a directory on a hard drive.    "},
         179);
  boxRow(17, 195, {rule}, 180);
  boxRow(18, 179,
         {"       Engage ", quote, "NumLock", quote,
          " if you will enter numbers from your numeric pad.      "},
         179);
  boxRow(19, 195, {rule}, 180);
  boxRow(20, 179,
         {"Press CTRL-BREAK or CTRL-C at any time to end program, at end of current line."}, 179);
  boxRow(21, 192, {rule}, 217);

  con.MoveCursor(23, 26);
  con.PrintText("\x02 ");
  app.scratchAnswer = con.ReadLine("Press ENTER to continue:  ");
  return ScreenId::MainMenu;
}

}  // namespace shell
