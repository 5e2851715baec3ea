// The error trap: which failures are retried after a prompt, which end the program, and where
// the prompts and messages stand.
#include "recovery/error_trap.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/program_harness.h"

namespace {

using recovery::TrapCase;
using shell::ScreenId;
namespace to = shell::to;
using testing_support::ProgramHarness;
using testing_support::topicFile;

const std::string kInsert = "INSERT proper disk, and then Press ENTER to resume:";

TEST(ErrorTrapTest, EveryCodeFallsIntoItsCase) {
  const std::pair<int, TrapCase> table[] = {
      {25, TrapCase::CheckPrinter}, {27, TrapCase::CheckPrinter}, {71, TrapCase::CheckDisk},
      {72, TrapCase::MediaFault},   {57, TrapCase::DeviceError},  {53, TrapCase::InsertDisk},
      {64, TrapCase::InsertDisk},   {75, TrapCase::InsertDisk},   {76, TrapCase::InsertDisk},
      {24, TrapCase::Unknown},      {62, TrapCase::Unknown},      {68, TrapCase::Unknown},
      {70, TrapCase::Unknown},      {5, TrapCase::Unknown},       {6, TrapCase::Unknown},
      {7, TrapCase::Unknown},       {0, TrapCase::Unknown},       {999, TrapCase::Unknown}};
  for (const auto& [code, expected] : table)
    EXPECT_EQ(recovery::caseOf(static_cast<console::ErrorCode>(code)), expected) << code;
}

TEST(ErrorTrapTest, AMissingGroupFileAsksOnRowOneUntilItIsThere) {
  ProgramHarness h;
  h.host.type("abc");  // typed at the prompt: it changes nothing
  h.run(shell::to::ViewerStart{"orders\\o5"});
  EXPECT_EQ(h.row(1), kInsert + "  abc");
  EXPECT_EQ(h.con.screen().cursorColumn(), 57);

  ProgramHarness r;
  r.host.line("").line("");
  r.run(shell::to::ViewerStart{"orders\\o5"});
  // Still missing after the first ENTER: the same prompt again on row 1.
  EXPECT_EQ(r.files.opened.size(), 3u);
  EXPECT_EQ(r.row(1), kInsert);
  EXPECT_EQ(r.row(2), "");
}

TEST(ErrorTrapTest, TheRetrySucceedsOnceTheCauseIsRemoved) {
  for (console::ErrorCode code : {console::kFileNotFound, console::kPathNotFound,
                                  console::kPathFileAccessError, console::kBadFileName}) {
    ProgramHarness h;
    h.addFile("orders\\o5", topicFile("GROUP FIVE", 1));
    h.files.openFaults["orders\\o5"] = {code, 2};
    h.host.line("").line("x");
    h.run(shell::to::ViewerStart{"orders\\o5"});
    EXPECT_EQ(h.files.opened.size(), 3u) << code;
    EXPECT_EQ(h.row(1), "GROUP FIVE") << code;
    EXPECT_EQ(h.row(4), "line 1") << code;
    EXPECT_EQ(h.row(25), "\x02 ENTER (0) for program or (#) for arthropod:") << code;
    EXPECT_FALSE(h.trap.handling());
    EXPECT_EQ(h.trap.errorCode(), 0);
  }
}

// The whole screen of each recovery prompt as it waits with "xyz" typed, and after ENTER, when
// the group's file opens at the second attempt.
TEST(ErrorTrapTest, EveryRecoveryPromptCellByCell) {
  using Rows = std::map<int, std::string>;  // the rows that are not blank
  const std::string rule = console::kDoubleRule;
  const std::string endPrompt = "\x02 ENTER (0) for program or (#) for arthropod:";
  const Rows shownAfterAClear = {
      {1, "GROUP FIVE"}, {2, rule}, {4, "line 1"}, {24, rule}, {25, endPrompt}};
  const std::string printer = "CHECK printer/paper, and then Press ENTER to resume:  xyz";
  struct Case {
    console::ErrorCode code;
    Rows waiting;
    int cursorColumn;  // on the prompt's row, after "xyz"
    Rows after;
  } cases[] = {
      {console::kFileNotFound, {{1, kInsert + "  xyz"}}, 57, shownAfterAClear},
      {console::kDiskNotReady,
       {{2, "CHECK disk/drive, and then Press ENTER to resume:  xyz"}},
       55,
       shownAfterAClear},
      // No clearing: the retried opening goes on under the prompt, and the first body line is
      // then written over the title's rule, at the top of the text window.
      {console::kOutOfPaper,
       {{2, printer}},
       58,
       {{2, printer},
        {3, "GROUP FIVE"},
        {4, "line 1" + rule.substr(6)},
        {24, rule},
        {25, endPrompt}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ProgramHarness h;
    h.addFile("orders\\o5", topicFile("GROUP FIVE", 1));
    h.files.openFaults["orders\\o5"] = {c.code, 1};
    h.host.type("xyz");
    std::vector<std::string> waiting;
    int waitingRow = 0, waitingColumn = 0;
    h.host.onIdleWait = [&] {
      if (!waiting.empty()) throw testing_support::FakeHost::OutOfInput{};
      for (int r = 1; r <= 25; ++r) waiting.push_back(h.con.screen().rowText(r));
      waitingRow = h.con.screen().cursorRow();
      waitingColumn = h.con.screen().cursorColumn();
      h.host.press(testing_support::enter());
    };
    h.run(shell::to::ViewerStart{"orders\\o5"});
    ASSERT_EQ(waiting.size(), 25u);
    for (int r = 1; r <= 25; ++r) {
      const auto w = c.waiting.find(r);
      const auto a = c.after.find(r);
      const std::string blank(80, ' ');
      auto padded = [](std::string text) { return text.append(80 - text.size(), ' '); };
      EXPECT_EQ(waiting[r - 1], w == c.waiting.end() ? blank : padded(w->second)) << "row " << r;
      EXPECT_EQ(h.con.screen().rowText(r), a == c.after.end() ? blank : padded(a->second))
          << "row " << r << " after ENTER";
    }
    EXPECT_EQ(waitingRow, c.waiting.begin()->first);
    EXPECT_EQ(waitingColumn, c.cursorColumn);
    EXPECT_EQ(h.files.opened.size(), 2u);
    EXPECT_FALSE(h.trap.handling());
  }
}

TEST(ErrorTrapTest, AMissingIndexListAsksUnderTheHeadingAndRetriesOnlyTheOpening) {
  ProgramHarness h;
  h.host.line("m");
  h.run(to::IndexMenu{});
  EXPECT_EQ(h.row(1), "INSECTS ETC. WHOSE NAMES BEGIN WITH THE LETTER \"M\"");
  EXPECT_EQ(h.row(4), kInsert);
  EXPECT_EQ(h.row(24), console::kDoubleRule);

  ProgramHarness r;
  r.host.line("m").line("");
  r.files.openFaults["azarthro\\marthros"] = {console::kFileNotFound, 1};
  r.addFile("azarthro\\marthros", {"Mantis ..... 12"});
  r.run(to::IndexMenu{});
  EXPECT_EQ(r.row(1), "INSECTS ETC. WHOSE NAMES BEGIN WITH THE LETTER \"M\"");
  EXPECT_EQ(r.row(2), console::kDoubleRule);
  EXPECT_EQ(r.row(4), "Mantis ..... 12");
  EXPECT_EQ(r.row(5), "");
  EXPECT_EQ(r.row(24), console::kDoubleRule);
  EXPECT_EQ(r.files.opened.size(), 2u);
  const auto letterScreens = std::count(r.entered.begin(), r.entered.end(), ScreenId::LetterScreen);
  EXPECT_EQ(letterScreens, 1);  // the heading was not drawn again
}

TEST(ErrorTrapTest, AnUnreadableSectorEndsTheProgramUnderTheTitle) {
  ProgramHarness h;
  h.addFile("orders\\o5", topicFile("GROUP FIVE", 30));
  h.files.readFaults["orders\\o5"] = {0, console::kDeviceIoError};  // the first read fails
  h.run(shell::to::ViewerStart{"orders\\o5"});
  ASSERT_TRUE(h.exitStatus);
  EXPECT_EQ(*h.exitStatus, 0);
  // The header read failed while the whole screen was the window.
  EXPECT_EQ(h.row(1), "Device I/O Error:  Chkdsk, etc.");

  // A failure in the middle of the body: the frame stays, the message stands on row 4.
  ProgramHarness m;
  std::vector<std::string> lines = topicFile("GROUP FIVE", 5000);
  m.addFile("orders\\o5", lines);
  // The first 4096 bytes read, then the failure.
  m.files.readFaults["orders\\o5"] = {1, console::kDeviceIoError};
  m.host.typeAhead = true;
  for (int i = 0; i < 40; ++i) m.host.line("");
  m.run(shell::to::ViewerStart{"orders\\o5"});
  ASSERT_TRUE(m.exitStatus);
  EXPECT_EQ(m.row(1), "GROUP FIVE");
  EXPECT_EQ(m.row(2), console::kDoubleRule);
  EXPECT_EQ(m.row(4), "Device I/O Error:  Chkdsk, etc.");
  for (int r = 5; r <= 23; ++r) EXPECT_EQ(m.row(r), "");
  EXPECT_EQ(m.row(24), console::kDoubleRule);
  EXPECT_EQ(m.row(25), "");
  EXPECT_EQ(m.files.openNow, 0);  // closed on the way out
}

TEST(ErrorTrapTest, AGroupFileOfOneLineEndsWithTheUnknownError) {
  for (const char* bytes : {"ONLY A TITLE\r\n", ""}) {
    ProgramHarness h;
    h.files.files["orders\\o5"] = bytes;
    h.run(shell::to::ViewerStart{"orders\\o5"});
    ASSERT_TRUE(h.exitStatus);
    EXPECT_EQ(*h.exitStatus, 0);
    EXPECT_EQ(h.row(1), "Unknown source of error:  Chkdsk, etc.");
    for (int r = 2; r <= 25; ++r) EXPECT_EQ(h.row(r), "");
  }
}

TEST(ErrorTrapTest, MediaFaultAndOtherEndingCases) {
  const std::pair<console::ErrorCode, const char*> cases[] = {
      {console::kDiskMediaError, "Hardware or media fault."},
      {console::kPermissionDenied, "Unknown source of error:  Chkdsk, etc."},
      {console::kDeviceUnavailable, "Unknown source of error:  Chkdsk, etc."},
      {console::kDeviceIoError, "Device I/O Error:  Chkdsk, etc."}};
  for (const auto& [code, message] : cases) {
    ProgramHarness h;
    h.files.openFaults["orders\\o5"] = {code, -1};
    h.run(shell::to::ViewerStart{"orders\\o5"});
    ASSERT_TRUE(h.exitStatus) << code;
    EXPECT_EQ(h.row(1), message) << code;
  }
}

TEST(ErrorTrapTest, APrinterFailureAsksAndLeavesItsPromptOnTheScreen) {
  ProgramHarness h;
  h.host.typeAhead = true;
  h.host.printerFailures = 1;
  h.host.press(testing_support::printerKey()).line("");
  h.con.SetTextWindow(1, 25);
  h.con.MoveCursor(3, 1);
  h.con.check();  // takes the printer key: the echo is on
  h.con.PrintLine("AB");
  // "A" stood on the screen when its copy to the printer failed; the prompt follows it, and the
  // retried copy and the rest of the line come after the prompt.
  EXPECT_EQ(h.row(3), "A");
  EXPECT_EQ(h.row(4), "CHECK printer/paper, and then Press ENTER to resume:");
  EXPECT_EQ(h.row(5), "B");
  const std::string& printed = h.host.printed;
  EXPECT_EQ(printed.substr(printed.size() - 4), "AB\r\n");
}

TEST(ErrorTrapTest, APrinterThatKeepsFailingAsksAgainAfterEveryAttempt) {
  ProgramHarness h;
  h.host.typeAhead = true;
  h.host.printerFailures = 3;
  h.host.press(testing_support::printerKey()).line("").line("").line("");
  h.con.check();
  h.con.PrintLine("A");
  EXPECT_EQ(h.host.printed, "A\r\n");  // the prompts themselves went to the screen only
  // Each attempt: an empty line end, the prompt, and ENTER's line end.
  EXPECT_EQ(h.row(1), "A");
  for (int r : {2, 4, 6})
    EXPECT_EQ(h.row(r), "CHECK printer/paper, and then Press ENTER to resume:");
  for (int r : {3, 5, 7}) EXPECT_EQ(h.row(r), "");
}

// A printer that fails between two bytes (its spooler has gone) while a prompt waits: the prompt
// comes at once, before any key, and after ENTER the prompt that waited goes on.
TEST(ErrorTrapTest, APrinterFailureWhileAPromptWaitsAsksAtOnce) {
  ProgramHarness h;
  h.host.press(testing_support::printerKey()).type("7").press(testing_support::printerFailure());
  const auto answer = [&] {
    h.con.SetTextWindow(1, 25);
    h.con.MoveCursor(3, 1);
    return h.con.ReadLine("? ");
  };
  EXPECT_THROW(answer(), testing_support::FakeHost::OutOfInput);
  EXPECT_EQ(h.row(3), "? 7");
  EXPECT_EQ(h.row(4), "CHECK printer/paper, and then Press ENTER to resume:");
  EXPECT_TRUE(h.trap.handling());

  ProgramHarness r;
  r.host.press(testing_support::printerKey()).type("7").press(testing_support::printerFailure());
  r.host.line("").type("8").press(testing_support::enter());
  r.con.SetTextWindow(1, 25);
  r.con.MoveCursor(3, 1);
  EXPECT_EQ(r.con.ReadLine("? "), "78");
  EXPECT_FALSE(r.trap.handling());
  EXPECT_EQ(r.host.printed, "78\r\n");  // the recovery prompt and its ENTER went to the screen only
}

// The break ends the program at once where the printer would now fail on "*Break*": no recovery
// prompt comes first.
TEST(ErrorTrapTest, ABreakWithAFailingPrinterEndsAtOnce) {
  for (const auto& way : {testing_support::breakKey(), testing_support::ctrl('C')}) {
    ProgramHarness h;
    h.host.press(testing_support::printerKey()).type("12").press(way);
    h.host.onEveryWait = [&h] {
      if (h.row(3) == "12") h.host.printerFailures = 1000;  // fails from the break on
    };
    h.con.SetTextWindow(1, 25);
    h.con.MoveCursor(3, 1);
    try {
      h.con.ReadLine("");
      ADD_FAILURE() << "no end";
    } catch (const console::ProgramExit& exit) {
      EXPECT_EQ(exit.status, 0);
    }
    EXPECT_EQ(h.row(3), "12*Break*");
    EXPECT_EQ(h.row(4), "");
    EXPECT_EQ(h.host.printed, "12");
  }
}

TEST(ErrorTrapTest, AFailureWhileHandlingEndsTheProgram) {
  ProgramHarness h;
  // A second failure while the recovery prompt waits.
  h.host.onIdleWait = [&h] { h.trap.handle(console::kFileNotFound); };
  h.run(shell::to::ViewerStart{"orders\\o5"});
  ASSERT_TRUE(h.exitStatus);
  EXPECT_EQ(*h.exitStatus, 0);
}

}  // namespace
