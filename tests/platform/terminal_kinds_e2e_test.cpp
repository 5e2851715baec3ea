// The built program on terminal types other than the usual: a type with padding in its strings,
// types it cannot draw on, and the start-up hold waking for a break key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/tmux_session.h"

namespace {

using testing_support::TmuxSession;

const std::string kData = std::string(INSECTS_SOURCE_DIR) + "/data";
const std::string kBinary = INSECTS_BINARY;

class TerminalKindsTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::haveTmux()) GTEST_SKIP() << "tmux is not installed";
  }
};

// vt100's strings ask for delays ("$<5>"): they become delays, never text on the screen.
TEST_F(TerminalKindsTest, PaddingOfVt100NeverShowsAsText) {
  TmuxSession t("TERM=vt100 " + kBinary, kData);
  ASSERT_TRUE(t.waitForRow(10, "Z U Z U D E D")) << t.row(10);
  ASSERT_TRUE(t.waitForRow(6, "M O R V A N T E L I C"));
  t.line("ab");
  ASSERT_TRUE(t.waitForRow(1, "MORVANTELIC INSECTS"));
  t.line("1");
  ASSERT_TRUE(t.waitForRow(25, "ENTER choice"));
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(t.row(r).find("$<"), std::string::npos) << t.row(r);
  EXPECT_EQ(t.row(25).rfind("☻ ENTER choice", 0), 0u) << t.row(25);
  t.keys("C-\\\\");
  EXPECT_EQ(t.exitStatus(), 0);
}

// A type terminfo does not know and one that cannot place the cursor are refused alike: one
// message on standard error, status 1, and nothing drawn. A type with control characters in it is
// named with them made visible.
TEST_F(TerminalKindsTest, TerminalsThatCannotPlaceTheCursorAreRefusedLikeUnknownOnes) {
  const struct {
    const char* term;   // as the shell writes it
    const char* shown;  // as the message names it
  } cases[] = {{"dumb", "dumb"},
               {"no-such-terminal", "no-such-terminal"},
               {"", "(TERM not set)"},
               {"\"$(printf 'x\\033[2Jy\\007')\"", "x^[[2Jy^G"}};
  std::string firstMessage;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    const std::string errors =
        testing::TempDir() + "insects-kinds-stderr-" + std::to_string(::getpid());
    std::remove(errors.c_str());
    TmuxSession t(std::string("TERM=") + c.term + " " + kBinary + " 2>" + errors, kData);
    EXPECT_EQ(t.exitStatus(), 1);
    std::string message;
    {
      std::ifstream in(errors);
      std::getline(in, message);
    }
    std::remove(errors.c_str());
    EXPECT_EQ(message.rfind("insects: the terminal type \"" + std::string(c.shown) + "\"", 0), 0u)
        << message;
    for (char ch : message) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << message;
    EXPECT_NE(message.find("cannot show this program's screens"), std::string::npos) << message;
    // The same words for every refused type, but for the type named in it.
    const std::string general = message.substr(message.find("\" cannot"));
    if (firstMessage.empty()) firstMessage = general;
    EXPECT_EQ(general, firstMessage);
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(t.row(r), "") << r;
  }
}

// The hold of the first screen sleeps between readings of the clock, yet a break key typed
// during it ends the program at once.
TEST_F(TerminalKindsTest, ABreakKeyDuringTheStartUpHoldActsAtOnce) {
  TmuxSession t(kBinary, kData);
  ASSERT_TRUE(t.waitForRow(10, "Z U Z U D E D"));
  const auto typed = std::chrono::steady_clock::now();
  t.keys("C-\\\\");
  EXPECT_EQ(t.exitStatus(std::chrono::seconds(3)), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - typed, std::chrono::milliseconds(2500))
      << "the hold would have ended by itself by now";
  // At the cursor, below the last line drawn on the maker screen, over its shading.
  EXPECT_EQ(t.row(13).rfind("*Break*▒▒▒", 0), 0u) << t.row(13);
}

}  // namespace
