// Roads through the identification key: couplet screens, the way back, restarts, the outcome.
#include "key/key_engine.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include "tests/program_harness.h"

namespace {

using shell::ScreenId;
namespace to = shell::to;
using testing_support::ProgramHarness;

const std::string kThin = console::kThinRule;
const std::string kDouble = console::kDoubleRule;

// Enters the key and types the answers; stops when input runs out.
struct KeyRun : ProgramHarness {
  explicit KeyRun(std::initializer_list<const char*> answers) {
    for (const char* a : answers) host.line(a);
    run(to::KeyStart{});
  }
  // The first text line of lead 1 of the couplet on the screen, for telling couplets apart.
  std::string firstLead() const { return row(4); }
};

std::string firstLineOf(int couplet) {
  return std::string(key::couplet(couplet).lead1.textLines[0]);
}

TEST(KeyEngineTest, TheFirstCoupletHasItsOwnForm) {
  KeyRun k({});
  EXPECT_EQ(k.row(1), "IDENTIFICATION KEY FOR INSECTS ETC. (AS ADULTS)");
  EXPECT_EQ(k.row(2), kDouble);
  EXPECT_EQ(k.row(3), "");
  EXPECT_EQ(k.row(4), firstLineOf(1));
  EXPECT_EQ(k.row(5), "");
  EXPECT_EQ(k.row(6), key::couplet(1).lead2.textLines[0]);
  EXPECT_EQ(k.row(7), "");
  EXPECT_EQ(k.row(8), kThin);
  for (int r : {9, 10, 11}) EXPECT_EQ(k.row(r), "");
  EXPECT_EQ(k.row(12), "5) Return to Start of Program.");
  EXPECT_EQ(k.row(24), kDouble);
  EXPECT_EQ(k.row(25), "\x02 ENTER choice (number):");
}

TEST(KeyEngineTest, ANormalCoupletScreen) {
  KeyRun k({"1", "1"});  // K3: lead 1 of two lines, lead 2 of one, no labels
  const key::Couplet& c = key::couplet(3);
  EXPECT_EQ(k.row(4), c.lead1.textLines[0]);
  EXPECT_EQ(k.row(5), c.lead1.textLines[1]);
  EXPECT_EQ(k.row(6), "");
  EXPECT_EQ(k.row(7), c.lead2.textLines[0]);
  EXPECT_EQ(k.row(8), "");
  EXPECT_EQ(k.row(9), kThin);
  EXPECT_EQ(k.row(10), "");
  EXPECT_EQ(k.row(11), "3) Return to Previous Choices");
  EXPECT_EQ(k.row(12), "4) Return to Start of ID Key");
  EXPECT_EQ(k.row(13), "5) Return to Start of Program");
  EXPECT_EQ(k.row(1), "IDENTIFICATION KEY FOR INSECTS ETC. (AS ADULTS)");
  EXPECT_EQ(k.row(24), kDouble);
}

TEST(KeyEngineTest, ArachnidsInTwoCouplets) {
  KeyRun k({"1", "2"});
  EXPECT_EQ(k.row(4), "ID COMPLETE:   ARACHNIDS [SCORPIONS, SPIDERS, MITES, TICKS, ETC.] (2)");
  EXPECT_EQ(k.row(5), "");
  EXPECT_EQ(k.row(6), kThin);
  EXPECT_EQ(k.row(7), "");
  EXPECT_EQ(k.row(8), "29) Return to Start of ID Key.");
  EXPECT_EQ(k.row(9), "30) Return to Start of Program");
  EXPECT_EQ(k.row(25), "\x02 ENTER choice (number):");
}

TEST(KeyEngineTest, TheLongestRoadAndTheWayBack) {
  const int road[] = {1, 2, 3, 4, 7, 9, 12, 13, 14, 16, 17, 19, 20, 21};
  const char* answers[] = {"1", "1", "1", "2", "2", "2", "1", "1", "2", "1", "2", "1", "1"};
  for (int depth = 0; depth <= 13; ++depth) {
    ProgramHarness h;
    for (int i = 0; i < depth; ++i) h.host.line(answers[i]);
    h.run(to::KeyStart{});
    EXPECT_EQ(h.row(4), firstLineOf(road[depth])) << depth;
  }
  // From K21, answer 3 thirteen times walks back up to K1, couplet by couplet.
  for (int back = 0; back <= 13; ++back) {
    ProgramHarness h;
    for (const char* a : answers) h.host.line(a);
    for (int i = 0; i < back; ++i) h.host.line("3");
    h.run(to::KeyStart{});
    EXPECT_EQ(h.row(4), firstLineOf(road[13 - back])) << back;
  }
  ProgramHarness atK1;
  for (const char* a : answers) atK1.host.line(a);
  for (int i = 0; i < 13; ++i) atK1.host.line("3");
  atK1.run(to::KeyStart{});
  EXPECT_EQ(atK1.row(12), "5) Return to Start of Program.");  // K1 in its first form
}

TEST(KeyEngineTest, BackFromTheSecondCoupletsShowsTheFirstForm) {
  for (const char* lead : {"1", "2"}) {
    KeyRun k({lead, "3"});
    EXPECT_EQ(k.row(4), firstLineOf(1)) << lead;
    EXPECT_EQ(k.row(12), "5) Return to Start of Program.") << lead;
    EXPECT_EQ(k.row(11), "") << lead;
    EXPECT_EQ(k.row(13), "") << lead;
  }
  KeyRun k40({"2"});
  EXPECT_EQ(k40.row(4), firstLineOf(40));
}

TEST(KeyEngineTest, TheSawfliesOutcomeStartsOnTheNextRow) {
  // K1 1, K2 1, K3 1, K4 2, K7 2, K9 2, K12 1, K13 1, K14 2, K16 2, K22 1, K23 2.
  KeyRun k({"1", "1", "1", "2", "2", "2", "1", "1", "2", "2", "1", "2"});
  const std::string outcome =
      "   SAWFLIES, HORNTAILS, PARASITIC \"WASPS\", (TRUE) WASPS, ANTS, & BEES (28)";
  ASSERT_EQ(outcome.size(), 74u);
  EXPECT_EQ(k.row(4), "ID COMPLETE:");
  EXPECT_EQ(k.row(5), outcome);
  EXPECT_EQ(k.row(6), "");
  EXPECT_EQ(k.row(7), kThin);
  EXPECT_EQ(k.row(9), "29) Return to Start of ID Key.");
  EXPECT_EQ(k.row(10), "30) Return to Start of Program");
}

TEST(KeyEngineTest, TheSymphylansOutcomeHasNoNumberAndStillTakesEveryAnswer) {
  // K1 2, K40 1, K41 1, K42 1.
  KeyRun k({"2", "1", "1", "1"});
  EXPECT_EQ(k.row(4),
            "ID COMPLETE:   SYMPHYLANS, such as THE GARDEN \"CENTIPEDE\" (Not Illustrated)");
  ProgramHarness h;
  for (const char* a : {"2", "1", "1", "1", "4"}) h.host.line(a);
  EXPECT_EQ(h.run(to::KeyStart{}, ScreenId::ViewerStart), ScreenId::ViewerStart);
  EXPECT_EQ(h.handedFile(), "orders\\o4");
}

TEST(KeyEngineTest, RefusedAnswersAskAgainAndLeaveTheScreenAsItWas) {
  struct Case {
    std::vector<const char*> before;  // answers that lead to the screen under test
    std::vector<const char*> refused;
  } cases[] = {
      {{}, {"", "3", "4", " 1", "1 ", "01", "+1", "1.0", "6", "0", "12", "99999"}},
      {{"1"}, {"", " 1", "1 ", "01", "+1", "1.0", "6", "0", "12", "99999", "1e0"}},
      {{"1", "2"}, {"", "29 ", "030", "0", "31", "123", "1x", " 7"}},
  };
  for (const Case& c : cases) {
    ProgramHarness first;
    for (const char* a : c.before) first.host.line(a);
    first.run(to::KeyStart{});
    std::vector<std::string> screen;
    for (int r = 1; r <= 25; ++r) screen.push_back(first.row(r));

    ProgramHarness h;
    for (const char* a : c.before) h.host.line(a);
    for (const char* a : c.refused) h.host.line(a);
    h.run(to::KeyStart{});
    for (int r = 1; r <= 25; ++r)
      EXPECT_EQ(h.row(r), screen[r - 1]) << c.before.size() << " row " << r;
    EXPECT_EQ(h.entered.size(), first.entered.size());
  }
}

TEST(KeyEngineTest, AnswersThatLeaveTheKey) {
  struct Case {
    std::vector<const char*> answers;
    ScreenId next;
    const char* path;
  } cases[] = {
      {{"5"}, ScreenId::MainMenu, ""},
      {{"1", "5"}, ScreenId::MainMenu, ""},
      {{"1", "1", "4"}, ScreenId::KeyStart, ""},
      {{"1", "2", "29"}, ScreenId::KeyStart, ""},
      {{"1", "2", "30"}, ScreenId::MainMenu, ""},
      {{"1", "2", "7"}, ScreenId::ViewerStart, "orders\\o7"},
      {{"1", "2", "26"}, ScreenId::ViewerStart, "orders\\o26"},
  };
  for (const Case& c : cases) {
    ProgramHarness h;
    for (const char* a : c.answers) h.host.line(a);
    h.entered.push_back(ScreenId::KeyStart);  // the start itself does not count as the stop
    EXPECT_EQ(h.run(to::KeyStart{}, c.next), c.next) << c.answers.back();
    EXPECT_EQ(h.handedFile(), c.path);
    EXPECT_EQ(h.con.screen().windowTop(), 1);
    EXPECT_EQ(h.con.screen().windowBottom(), 25);
  }
}

// Every exit by 4 or 5 returns to the state loop: thousands of them leave the stack and the heap
// where they were. The stack is measured where the screens wait for a key, deep inside them: a
// screen that called the next one instead of returning it would wait deeper at every round.
TEST(KeyEngineTest, ThousandsOfExitsLeaveNoTrace) {
  ProgramHarness h;
  h.host.typeAhead = false;
  for (int i = 0; i < 3000; ++i) h.host.line("1").line(i % 2 ? "4" : "5");
  std::size_t heapAfterFirstRounds = 0;
  int rounds = 0;
  // The lowest and highest frame address at a wait: their distance is how far apart the
  // shallowest and the deepest waits lie, whichever way the stack grows. (The frame, not a local:
  // AddressSanitizer may keep locals on stacks of its own, away from the thread's.)
  std::uintptr_t low = UINTPTR_MAX, high = 0;
  std::uintptr_t spreadInFirstRounds = 0;
  int waits = 0;
  h.host.onEveryWait = [&] {
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    low = std::min(low, here);
    high = std::max(high, here);
    if (++waits <= 400) spreadInFirstRounds = high - low;  // the first 200 rounds
  };
  shell::State screen = to::KeyStart{};
  try {
    for (;;) {
      if (screen == ScreenId::MainMenu || screen == ScreenId::KeyStart) {
        if (++rounds == 200) heapAfterFirstRounds = mallinfo2().uordblks;
        screen = to::KeyStart{};  // from the main menu, straight back into the key
      }
      screen = program::enterScreen(h.app, screen);
    }
  } catch (const testing_support::FakeHost::OutOfInput&) {
  }
  EXPECT_GT(rounds, 3000);  // one round per exit, and the first entry
  ASSERT_GT(waits, 6000);   // two answers a round
  EXPECT_EQ(high - low, spreadInFirstRounds);
  EXPECT_LE(mallinfo2().uordblks, heapAfterFirstRounds + 4096);
  EXPECT_EQ(h.row(4), firstLineOf(1));  // the key still behaves as at its first use
}

}  // namespace
