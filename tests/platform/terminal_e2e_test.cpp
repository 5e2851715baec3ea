// The built program in a real terminal: what a person sees on the main roads.
#include <gtest/gtest.h>

#include "tests/tmux_session.h"

namespace {

using testing_support::TmuxSession;

const std::string kData = std::string(INSECTS_SOURCE_DIR) + "/data";
const std::string kBinary = INSECTS_BINARY;

std::string times(int n, const std::string& glyph) {
  std::string s;
  for (int i = 0; i < n; ++i) s += glyph;
  return s;
}
const std::string kDoubleRule = times(80, "═");

class TerminalTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::haveTmux()) GTEST_SKIP() << "tmux is not installed";
  }
  // Starts the program and answers the title screen; leaves it at the main menu.
  void startToMainMenu(TmuxSession& t) {
    ASSERT_TRUE(t.waitForRow(10, "Z U Z U D E D")) << t.row(10);
    EXPECT_EQ(t.row(1), times(80, "▒"));
    ASSERT_TRUE(t.waitForRow(6, "M O R V A N T E L I C"));
    EXPECT_EQ(t.row(23), std::string(25, ' ') + "☻ Press ENTER to continue:");
    ASSERT_TRUE(t.toMainMenu());
  }
};

TEST_F(TerminalTest, StartTitleMainMenuAndReturnToTheSystem) {
  TmuxSession t(kBinary, kData);
  startToMainMenu(t);
  EXPECT_EQ(t.row(2), kDoubleRule);
  EXPECT_EQ(t.row(4), "1) The Major Groups of Insects etc.");
  EXPECT_EQ(t.row(10), times(80, "─"));
  EXPECT_EQ(t.row(12), "5) Return to DOS.");
  EXPECT_EQ(t.row(24), kDoubleRule);
  EXPECT_EQ(t.row(25), "☻ ENTER choice (number):");
  EXPECT_EQ(t.cursor(), std::make_pair(25, 27));
  t.line("6");  // refused: asked again
  EXPECT_TRUE(t.waitFor([&] {
    return t.cursor() == std::make_pair(25, 27) && t.row(25) == "☻ ENTER choice (number):";
  }));
  t.line("5");
  EXPECT_EQ(t.exitStatus(), 0);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(t.row(r), "") << r;
}

TEST_F(TerminalTest, CtrlCAtAPromptWritesBreakAfterTheTypedText) {
  TmuxSession t(kBinary, kData);
  startToMainMenu(t);
  t.type("12");
  t.keys("C-c");
  EXPECT_EQ(t.exitStatus(), 0);
  // The screen stays; the line end after it makes room below for the shell's prompt.
  EXPECT_EQ(t.row(24), "☻ ENTER choice (number):  12*Break*");
  EXPECT_EQ(t.row(23), kDoubleRule);
  EXPECT_EQ(t.row(1), kDoubleRule);
  EXPECT_EQ(t.row(25), "");
}

// Ctrl-S and Ctrl-Q are typed keys (their glyphs), not the terminal's flow control that would
// hold the output back until Ctrl-Q.
TEST_F(TerminalTest, CtrlSAndCtrlQAreTypedAsTheirGlyphs) {
  TmuxSession t(kBinary, kData);
  startToMainMenu(t);
  t.keys("C-s");
  t.keys("C-q");
  t.type("x");
  EXPECT_TRUE(t.waitForRow(25, "ENTER choice (number):  \u203C\u25C4x")) << t.row(25);
  EXPECT_EQ(t.row(25), "\u263B ENTER choice (number):  \u203C\u25C4x");
  t.keys("C-\\\\");
  EXPECT_EQ(t.exitStatus(), 0);
}

TEST_F(TerminalTest, ATerminatingSignalIsABreakRequest) {
  TmuxSession t(kBinary, kData);
  startToMainMenu(t);
  t.type("3");
  ASSERT_TRUE(t.waitForRow(25, "ENTER choice (number):  3"));
  t.signal("TERM");
  EXPECT_EQ(t.exitStatus(), 0);
  EXPECT_EQ(t.row(24), "☻ ENTER choice (number):  3*Break*");
}

TEST_F(TerminalTest, GroupsMenuToAGroupsTextAndBack) {
  TmuxSession t(kBinary, kData);
  startToMainMenu(t);
  t.line("1");
  ASSERT_TRUE(t.waitForRow(1, "THE MAJOR GROUPS OF INSECTS ETC."));
  t.line("");
  ASSERT_TRUE(t.waitForRow(4, "13) Order Dermaptera:  Earwigs"));
  EXPECT_EQ(t.row(19),
            "28) Order Hymenoptera:  Sawflies, Parasitic & True Wasps, Ants, Bees, etc.");
  t.line("5");
  ASSERT_TRUE(t.waitForRow(1, "DIPLOPODA"));
  EXPECT_EQ(t.row(2), kDoubleRule);
  EXPECT_EQ(t.row(24), kDoubleRule);
  ASSERT_TRUE(t.waitForRow(25, "Press ENTER to continue:"));
  const std::string firstPageTop = t.row(4);
  t.line("");
  ASSERT_TRUE(t.waitFor([&] { return t.row(4) != firstPageTop; }));
  t.line("0");
  ASSERT_TRUE(t.waitForRow(1, "MORVANTELIC INSECTS"));
  t.line("5");
  EXPECT_EQ(t.exitStatus(), 0);
}

// Alt+ENTER and Alt+Tab arrive as Esc and the key in one burst: each is one Alt key, which the
// line editor refuses (with the beep), so that it neither erases the line nor answers it.
TEST_F(TerminalTest, AltEnterAndAltTabAtTheViewersPromptAreRefusedAsOneKey) {
  TmuxSession t(kBinary, kData);
  startToMainMenu(t);
  t.line("1");
  ASSERT_TRUE(t.waitForRow(1, "THE MAJOR GROUPS OF INSECTS ETC."));
  t.line("5");
  ASSERT_TRUE(t.waitForRow(1, "DIPLOPODA"));
  ASSERT_TRUE(t.waitForRow(25, "Press ENTER to continue:"));
  const std::string page = t.row(4);
  t.keys("2 M-Enter 3 M-Tab 4");
  ASSERT_TRUE(t.waitForRow(25, "Press ENTER to continue:  234")) << t.row(25);
  EXPECT_EQ(t.row(4), page) << "the page was not turned";
  EXPECT_NE(t.row(1).find("DIPLOPODA"), std::string::npos) << t.row(1);
  t.keys("Escape");  // Esc alone still erases the line
  ASSERT_TRUE(t.waitFor([&] { return t.row(25).find("234") == std::string::npos; }));
  t.keys("C-\\\\");
  EXPECT_EQ(t.exitStatus(), 0);
}

TEST_F(TerminalTest, TheKeyLeadsToAnOutcomeAndItsGroupsText) {
  TmuxSession t(kBinary, kData);
  startToMainMenu(t);
  t.line("3");
  ASSERT_TRUE(t.waitForRow(1, "IDENTIFICATION KEY FOR INSECTS ETC. (AS ADULTS)"));
  EXPECT_EQ(t.row(12), "5) Return to Start of Program.");
  t.line("1");  // three or four pairs of legs
  // K2: three text lines for lead 1, then its label.
  ASSERT_TRUE(t.waitForRow(7, "   INSECTS (Continue with key for further ID.)"));
  t.line("2");  // arachnids
  ASSERT_TRUE(
      t.waitForRow(4, "ID COMPLETE:   ARACHNIDS [SCORPIONS, SPIDERS, MITES, TICKS, ETC.] (2)"));
  t.line("26");
  ASSERT_TRUE(t.waitForRow(1, "DIPTERA"));
  EXPECT_EQ(t.row(2), kDoubleRule);
}

TEST_F(TerminalTest, GroupTwelvePlaysTheCricketSongsFirst) {
  TmuxSession t(kBinary, kData);
  startToMainMenu(t);
  t.line("1");
  ASSERT_TRUE(t.waitForRow(1, "THE MAJOR GROUPS OF INSECTS ETC."));
  t.line("12");
  ASSERT_TRUE(t.waitForRow(1, "A BRIEF AUDIO PRESENTATION OF THREE SONGS OF CRICKETS..."));
  EXPECT_EQ(t.row(2), kDoubleRule);
  ASSERT_TRUE(t.waitForRow(1, "FIGHTING SONG OF A MALE FIELD CRICKET"));
  EXPECT_EQ(t.row(4), "1 octave low");
  ASSERT_TRUE(t.waitForRow(1, "CALLING SONG OF A MALE FIELD CRICKET"));
  ASSERT_TRUE(t.waitForRow(1, "COURTING SONG OF THE BEACH CRICKET"));
  EXPECT_EQ(t.row(4), "Approximate, About 1/3 Tempo, 2 Octaves Low");
  t.type("x");  // typed during the song: it waits for the next prompt
  ASSERT_TRUE(t.waitForRow(1, "ORTHOPTERA"));
  EXPECT_TRUE(t.waitForRow(25, "Press ENTER to continue:  x"));
}

// Short of the screen by a column or a row is too small as well: the screens are never drawn cut.
TEST_F(TerminalTest, ASmallTerminalGetsANoticeUntilItIsResized) {
  for (const auto& [columns, rows] : {std::pair{70, 20}, {79, 25}, {80, 24}}) {
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    TmuxSession t(kBinary, kData, columns, rows);
    ASSERT_TRUE(t.waitForRow(1, "Please make this terminal at least 80 x 25 (now " +
                                    std::to_string(columns) + " x " + std::to_string(rows) + ")."));
    for (int r = 2; r <= rows; ++r) EXPECT_EQ(t.row(r), "") << r;
    t.resize(80, 25);
    ASSERT_TRUE(t.waitForRow(10, "Z U Z U D E D"));
    ASSERT_TRUE(t.waitForRow(6, "M O R V A N T E L I C"));
    t.keys("C-\\\\");
    EXPECT_EQ(t.exitStatus(), 0);
  }
}

// Too small a terminal in the middle of a run: the notice replaces the screen, and once the
// terminal is large enough again the whole screen comes back, not only what changed meanwhile.
TEST_F(TerminalTest, AfterTheSmallTerminalNoticeTheWholeScreenIsDrawnAgain) {
  TmuxSession t(kBinary, kData);
  startToMainMenu(t);
  t.resize(70, 20);
  ASSERT_TRUE(t.waitForRow(1, "Please make this terminal at least 80 x 25 (now 70 x 20)"));
  t.resize(80, 25);
  ASSERT_TRUE(t.waitForRow(1, "MORVANTELIC INSECTS"));
  EXPECT_EQ(t.row(2), kDoubleRule);
  EXPECT_EQ(t.row(4), "1) The Major Groups of Insects etc.");
  EXPECT_EQ(t.row(12), "5) Return to DOS.");
  EXPECT_EQ(t.row(24), kDoubleRule);
  EXPECT_EQ(t.row(25), "☻ ENTER choice (number):");
  EXPECT_EQ(t.cursor(), std::make_pair(25, 27));
  t.line("5");
  EXPECT_EQ(t.exitStatus(), 0);
}

TEST(TerminallessTest, InputThatIsNotATerminalGetsOneMessageAndAFailingStatus) {
  const std::string output =
      testing_support::runCommand("cd " + testing_support::shellQuote(kData) + " && " + kBinary +
                                  " </dev/null 2>&1; echo status=$?");
  EXPECT_NE(output.find("needs a terminal"), std::string::npos) << output;
  EXPECT_NE(output.find("status=1"), std::string::npos) << output;
}

}  // namespace
