// The start-up screens and the timed wait.
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "tests/fake_host.h"
#include "tests/program_harness.h"

namespace {

using namespace std::chrono;
using testing_support::FakeHost;

// Compares the start-up screens with a model built by hand in the test, and measures the timed
// wait on a clock the test sets. The screen tests read single cells or whole rows from the
// console's screen after, or during, the call under test. The title screen blocks for input, so a
// hook on the host's idle wait takes the snapshot and then presses ENTER, which lets the call
// return. The wait tests compare the fake host's time before and after, so they take no real
// seconds.
TEST(StartupTest, MakerScreenCellByCell) {
  FakeHost host;
  console::Console con(host);
  shell::MakerScreen(con);
  const console::Screen& s = con.screen();
  // The box is tested before the shadow, so it wins where the two overlap. The shadow is the box
  // moved one row down and two columns right: cell (15,40) is shadow, 176, while (8,51) is above
  // the shadow and stays background, 177.
  auto expected = [](int row, int column) -> std::uint8_t {
    const bool box = row >= 8 && row <= 14 && column >= 30 && column <= 50;
    const bool shadow = row >= 9 && row <= 15 && column >= 32 && column <= 52;
    if (box) {
      // Columns 30 and 50 are blank margins inside the box, so the frame itself runs from 31 to
      // 49.
      if (column == 30 || column == 50) return ' ';
      const bool top = row == 8, bottom = row == 14;
      if (column == 31) return top ? 218 : bottom ? 192 : 179;
      if (column == 49) return top ? 191 : bottom ? 217 : 179;
      if (top || bottom) return 196;
      // The 13 characters fill columns 34 to 46 exactly, so the index stays within 0 to 12.
      if (row == 10 && column >= 34 && column <= 46) return "Z U Z U D E D"[column - 34];
      if (row == 12 && column >= 36 && column <= 44) return "V E V O D"[column - 36];
      return ' ';
    }
    return shadow ? 176 : 177;
  };
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(s.cell(row, column).ch, expected(row, column)) << row << "," << column;
      ASSERT_EQ(s.cell(row, column).attribute, 7);
    }
  }
  EXPECT_EQ(s.scrollCount(), 0u);  // the fill of row 25 does not scroll the screen
}

// The title screen over whatever the screen held, while it waits with "abc" typed.
TEST(StartupTest, TitleScreenCellByCellAndENTERLeadsToTheMainMenu) {
  testing_support::ProgramHarness h;
  // A mark in every row shows that the screen is cleared: rows such as 13 and 22, which the title
  // leaves blank, would still hold it otherwise.
  for (int row = 1; row <= 25; ++row) h.con.screen().putCell(row, 40, '#');
  h.con.SetTextWindow(4, 23);  // the title screen takes the whole screen back
  // Typed before the call, so the keys are already queued when the prompt starts to read; they
  // must show up after it in row 23.
  h.host.type("abc");
  std::vector<std::string> waiting;
  std::pair<int, int> cursor;
  // The snapshot comes before ENTER because ENTER moves the cursor on to row 24. It is taken once,
  // which keeps `waiting` at 25 rows.
  h.host.onIdleWait = [&] {
    for (int r = 1; r <= 25; ++r) waiting.push_back(h.con.screen().rowText(r));
    cursor = {h.con.screen().cursorRow(), h.con.screen().cursorColumn()};
    h.host.press(testing_support::enter());
    h.host.onIdleWait = nullptr;
  };
  EXPECT_EQ(shell::TitleScreen(h.app), shell::ScreenId::MainMenu);

  // A row holding `text` from `column` on, blank elsewhere.
  auto at = [](int column, const std::string& text) {
    std::string row(static_cast<std::size_t>(column - 1), ' ');
    row += text;
    row.resize(80, ' ');
    return row;
  };
  auto times = [](int n, char c) { return std::string(static_cast<std::size_t>(n), c); };
  // Frame pieces are code page 437 bytes. A side is 1 + 25 + 1 = 27 columns wide, so from column
  // 27 it ends at 53; `line` with its two corners fills all 80.
  const std::string side = "\xBA" + times(25, ' ') + "\xBA";
  const std::string line = times(78, '\xC4');
  std::vector<std::string> expected(25, times(80, ' '));
  // The indexes are written as screen row minus one, so the row numbers can be read straight off.
  expected[4 - 1] = at(27, "\xC9" + times(25, '\xCD') + "\xBB");
  expected[5 - 1] = at(27, side);
  expected[6 - 1] = at(27, "\xBA  M O R V A N T E L I C  \xBA");
  expected[7 - 1] = at(27, side);
  expected[8 - 1] = at(27, "\xBA      I N S E C T S      \xBA");
  expected[9 - 1] = at(27, side);
  expected[10 - 1] = at(27, "\xC8" + times(25, '\xCD') + "\xBC");
  expected[12 - 1] = at(10, "Copyright (C) 1991 by Zuzuded and Vevod.  All rights reserved.");
  expected[14 - 1] = "\xDA" + line + "\xBF";
  expected[15 - 1] =
      "\xB3            Use DOS \"diskcopy\" to make a working copy of this disk,           \xB3";
  expected[16 - 1] =
      "\xB3     or \"xcopy\" the subdirectories\\files into a directory on a hard drive.    \xB3";
  expected[17 - 1] = "\xC3" + line + "\xB4";
  expected[18 - 1] =
      "\xB3       Engage \"NumLock\" if you will enter numbers from your numeric pad.      \xB3";
  expected[19 - 1] = "\xC3" + line + "\xB4";
  expected[20 - 1] =
      "\xB3Press CTRL-BREAK or CTRL-C at any time to end program, at end of current line.\xB3";
  expected[21 - 1] = "\xC0" + line + "\xD9";
  expected[23 - 1] = at(26, "\x02 Press ENTER to continue:  abc");
  ASSERT_EQ(waiting.size(), 25u);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(waiting[r - 1], expected[r - 1]) << "row " << r;
  // The prompt with "abc" is 31 characters from column 26, so it ends at 56 and the cursor waits
  // at 57.
  EXPECT_EQ(cursor, std::make_pair(23, 57));
  EXPECT_EQ(h.con.screen().scrollCount(), 0u);
  EXPECT_EQ(h.con.screen().cursorRow(), 24);  // ENTER's line end
}

TEST(StartupTest, RoundedSecondsCarryFrom59IntoTheMinute) {
  EXPECT_EQ(shell::roundedSeconds(seconds(12) + milliseconds(490)), 12);
  EXPECT_EQ(shell::roundedSeconds(seconds(12) + milliseconds(500)), 13);
  // 239.5 seconds round up to 240, which is second 0 of the next minute; a reading of 60 must not
  // appear.
  EXPECT_EQ(shell::roundedSeconds(minutes(3) + seconds(59) + milliseconds(500)), 0);
}

// The wait on a fake clock that moves only when the program waits.
microseconds waitFrom(microseconds start) {
  FakeHost host;
  host.now = start;
  console::Console con(host);
  shell::TimedWait(con);
  return host.now - start;
}

// The wait ends once the rounded second is four past its first reading, so its length depends on
// where in a second it starts. From 58.00 the first reading is 58, and 62 is reached at 61.50,
// after 3.5 seconds.
TEST(StartupTest, TimedWaitLastsMoreThanThreeAndAtMostFourSeconds) {
  struct Case {
    microseconds start;
    microseconds length;
  } cases[] = {
      // From 57.50 the readings 58, 59, 0 (60), 1 (61) go on; 2 (62), at 61.50 s, ends it.
      {seconds(57) + milliseconds(500), seconds(4)},         {seconds(58), milliseconds(3500)},
      {seconds(10) + milliseconds(490), milliseconds(3010)},  // x.49 rounds down: ends at 13.50
      {seconds(10) + milliseconds(500), seconds(4)},          // x.50 rounds up: ends at 14.50
      {seconds(10) + milliseconds(999), milliseconds(3501)},
  };
  for (const Case& c : cases) {
    const microseconds length = waitFrom(c.start);
    // Both sides are cut to whole milliseconds, so a difference below one millisecond does not
    // count.
    EXPECT_EQ(duration_cast<milliseconds>(length).count(),
              duration_cast<milliseconds>(c.length).count())
        << c.start.count();
  }
}

TEST(StartupTest, BreakDuringTheWaitEndsTheProgram) {
  FakeHost host;
  console::Console con(host);
  // The key is queued before the wait starts, so the wait has to look at the keyboard and leave by
  // exception instead of running out its time.
  host.press(testing_support::breakKey());
  EXPECT_THROW(shell::TimedWait(con), console::ProgramExit);
}

}  // namespace
