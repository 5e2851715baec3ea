// The start-up screens and the timed wait.
#include "shell/startup.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "tests/fake_host.h"

namespace {

using namespace std::chrono;
using testing_support::FakeHost;

TEST(StartupTest, MakerScreenCellByCell) {
  FakeHost host;
  console::Console con(host);
  shell::MakerScreen(con);
  const console::Screen& s = con.screen();
  auto expected = [](int row, int column) -> std::uint8_t {
    const bool box = row >= 8 && row <= 14 && column >= 30 && column <= 50;
    const bool shadow = row >= 9 && row <= 15 && column >= 32 && column <= 52;
    if (box) {
      if (column == 30 || column == 50) return ' ';
      const bool top = row == 8, bottom = row == 14;
      if (column == 31) return top ? 218 : bottom ? 192 : 179;
      if (column == 49) return top ? 191 : bottom ? 217 : 179;
      if (top || bottom) return 196;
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

TEST(StartupTest, RoundedSecondsCarryFrom59IntoTheMinute) {
  EXPECT_EQ(shell::roundedSeconds(seconds(12) + milliseconds(490)), 12);
  EXPECT_EQ(shell::roundedSeconds(seconds(12) + milliseconds(500)), 13);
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
    EXPECT_EQ(duration_cast<milliseconds>(length).count(),
              duration_cast<milliseconds>(c.length).count())
        << c.start.count();
  }
}

TEST(StartupTest, BreakDuringTheWaitEndsTheProgram) {
  FakeHost host;
  console::Console con(host);
  host.press(testing_support::breakKey());
  EXPECT_THROW(shell::TimedWait(con), console::ProgramExit);
}

}  // namespace
