// The text file viewer: where the lines land, the page and end prompts, and the topic jumps.
#include "reference/viewer.h"

#include <gtest/gtest.h>

#include "tests/program_harness.h"

namespace {

using shell::ScreenId;
using testing_support::ProgramHarness;
using testing_support::topicFile;

const std::string kDouble = console::kDoubleRule;
const std::string kPagePrompt =
    "\x02 ENTER (0) for program or (#) for arthropod, or Press ENTER to continue:";
const std::string kEndPrompt = "\x02 ENTER (0) for program or (#) for arthropod:";

struct Viewer : ProgramHarness {
  explicit Viewer(int bodyLines) { addFile(kPath, topicFile("GROUP FIVE", bodyLines)); }
  // The viewer on the file from its start.
  std::optional<ScreenId> show(std::optional<ScreenId> stop = std::nullopt) {
    return run(shell::to::ViewerStart{kPath}, stop);
  }
  static constexpr const char* kPath = "orders\\o5";
  // The body rows 4 to 23 as the numbers of the lines they show (0 for a blank row).
  std::vector<int> bodyRows() const {
    std::vector<int> shown;
    for (int r = 4; r <= 23; ++r) {
      const std::string text = row(r);
      shown.push_back(text.empty() ? 0 : std::stoi(text.substr(5)));
    }
    return shown;
  }
};

std::vector<int> rowsShowing(int first, int last) {
  std::vector<int> rows;
  for (int n = first; n <= last; ++n) rows.push_back(n);
  rows.resize(20, 0);
  return rows;
}

void expectFrame(const Viewer& v) {
  EXPECT_EQ(v.row(1), "GROUP FIVE");
  EXPECT_EQ(v.row(2), kDouble);
  EXPECT_EQ(v.row(3), "");
  EXPECT_EQ(v.row(24), kDouble);
}

TEST(ViewerTest, AFileOfTwoLinesShowsItsFrameAndGoesStraightToTheEndPrompt) {
  Viewer v(0);
  v.show();
  expectFrame(v);
  EXPECT_EQ(v.bodyRows(), rowsShowing(1, 0));
  EXPECT_EQ(v.row(25), kEndPrompt);
  EXPECT_EQ(v.files.openNow, 0);
}

TEST(ViewerTest, ShortBodyStaysWhereTheFirstPagePutIt) {
  Viewer v(2);
  v.show();
  expectFrame(v);
  EXPECT_EQ(v.bodyRows(), rowsShowing(1, 2));
  EXPECT_EQ(v.row(25), kEndPrompt);
}

TEST(ViewerTest, NineteenLinesFillAPageAndAnEmptyAnswerLeadsToTheEndPrompt) {
  Viewer v(19);
  v.show();
  EXPECT_EQ(v.bodyRows(), rowsShowing(1, 19));
  EXPECT_EQ(v.row(25), kPagePrompt);
  EXPECT_EQ(v.con.screen().cursorColumn(), 76);

  Viewer w(19);
  w.host.line("");
  w.show();
  EXPECT_EQ(w.bodyRows(), rowsShowing(1, 19));  // unchanged
  EXPECT_EQ(w.row(25), kEndPrompt);
  EXPECT_EQ(w.con.screen().cursorColumn(), 48);
  EXPECT_EQ(w.files.openNow, 0);
}

TEST(ViewerTest, LaterPagesScrollInAtTheBottom) {
  Viewer v(20);
  v.host.line("");
  v.show();
  EXPECT_EQ(v.bodyRows(), rowsShowing(2, 20));
  EXPECT_EQ(v.row(25), kEndPrompt);
  expectFrame(v);

  Viewer w(45);
  w.host.line("");
  w.show();
  EXPECT_EQ(w.bodyRows(), rowsShowing(20, 38));
  EXPECT_EQ(w.row(25), kPagePrompt);
}

TEST(ViewerTest, TheLastPageShowsTheLastNineteenLines) {
  Viewer v(45);
  v.host.line("").line("");
  v.show();
  EXPECT_EQ(v.bodyRows(), rowsShowing(27, 45));
  EXPECT_EQ(v.row(25), kEndPrompt);
  expectFrame(v);
}

TEST(ViewerTest, LongLinesTakeTwoRowsAndCountAsOne) {
  Viewer v(0);
  std::vector<std::string> lines = topicFile("GROUP FIVE", 0);
  lines.push_back(std::string(100, 'L'));
  for (int i = 1; i <= 18; ++i) lines.push_back("line " + std::to_string(i));
  v.addFile("orders\\o5", lines);
  v.show();
  // 19 lines in 20 rows: the first row of the long line has scrolled off the top.
  EXPECT_EQ(v.row(4), std::string(20, 'L'));
  EXPECT_EQ(v.row(5), "line 1");
  EXPECT_EQ(v.row(22), "line 18");
  EXPECT_EQ(v.row(23), "");
  EXPECT_EQ(v.row(25), kPagePrompt);
}

TEST(ViewerTest, ALastLineWithoutLineEndShowsAndCharacter26EndsTheFile) {
  Viewer v(0);
  v.files.files["orders\\o5"] = "TITLE\r\nrev\r\nfirst\r\nsecond\x1Anever\r\nshown";
  v.show();
  EXPECT_EQ(v.row(4), "first");
  EXPECT_EQ(v.row(5), "second");
  EXPECT_EQ(v.row(6), "");
  EXPECT_EQ(v.row(25), kEndPrompt);
}

// A text edited on Linux, with line feeds alone for line ends, shows as its carriage-return and
// line-feed form does, over pages.
TEST(ViewerTest, ATextWithLineFeedLineEndsShowsAsOneWithCarriageReturns) {
  std::string crlf = "GROUP FIVE\r\nrevision\r\n";
  for (int i = 1; i <= 30; ++i) crlf += "line " + std::to_string(i) + "\r\n";
  std::string lf = crlf;
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  std::vector<std::vector<std::string>> screens;
  for (const std::string& bytes : {crlf, lf}) {
    Viewer v(0);
    v.files.files["orders\\o5"] = bytes;
    v.host.line("");
    v.show();
    EXPECT_EQ(v.bodyRows(), rowsShowing(12, 30));
    expectFrame(v);
    std::vector<std::string> rows;
    for (int r = 1; r <= 25; ++r) rows.push_back(v.row(r));
    screens.push_back(rows);
  }
  EXPECT_EQ(screens[0], screens[1]);
}

TEST(ViewerTest, BytesOfAFileAreWrittenAsTheyStand) {
  Viewer v(0);
  // Character 0 is dropped by the reader; 1, 27 (an escape sequence's start), 127 and 255 are
  // glyphs; 7 is a beep.
  v.files.files["orders\\o5"] = std::string("T\r\nr\r\n\x01\x1B[2J\x00\x7F\xFF\x07\r\n", 17);
  v.show();
  EXPECT_EQ(v.con.screen().rowText(4).substr(0, 8), "\x01\x1B[2J\x7F\xFF ");
  EXPECT_EQ(v.host.beeps, 1);
}

// The answers at both prompts, and where they lead.
TEST(ViewerTest, AnswersAtThePagePrompt) {
  struct Case {
    const char* answer;
    const char* opens;  // the file shown next, or "" for none
    ScreenId next;      // the screen the viewer hands over to
  } cases[] = {
      {"0", "", ScreenId::MainMenu},
      {"5", "orders\\o5", ScreenId::ViewerStart},
      {"29", "fa\\fa29", ScreenId::ViewerStart},
      {"38", "fa\\fa38", ScreenId::ViewerStart},
      {"28", "orders\\o28", ScreenId::ViewerStart},
  };
  for (const Case& c : cases) {
    Viewer v(30);
    v.host.line(c.answer);
    const auto stopped = v.show(c.next);
    ASSERT_TRUE(stopped) << c.answer;
    EXPECT_EQ(v.files.openNow, 0) << c.answer;
    if (c.next == ScreenId::ViewerStart) {
      EXPECT_EQ(v.handedFile(), c.opens) << c.answer;
    }
  }
}

TEST(ViewerTest, RefusedAnswersCloseTheFileAndAskAtTheEndPrompt) {
  for (const char* answer : {"x", "40", "05", "00", "123", " 5", "39"}) {
    Viewer v(30);
    v.host.line(answer);
    v.show();
    EXPECT_EQ(v.row(25), kEndPrompt) << answer;
    EXPECT_EQ(v.bodyRows(), rowsShowing(1, 19)) << answer;  // the rest of the file is not shown
    EXPECT_EQ(v.files.openNow, 0) << answer;
    EXPECT_EQ(v.files.opened.size(), 1u) << answer;
  }
}

TEST(ViewerTest, AnswersAtTheEndPrompt) {
  Viewer v(3);
  v.host.line("").line("39").line("0 ").line(" 5").line("123").line("0");
  const auto stopped = v.show(ScreenId::MainMenu);
  EXPECT_EQ(stopped, ScreenId::MainMenu);
  EXPECT_EQ(v.files.opened.size(), 1u);
  EXPECT_EQ(v.bodyRows(), rowsShowing(1, 3));

  Viewer w(3);
  w.host.line("31");
  EXPECT_EQ(w.show(ScreenId::ViewerStart), ScreenId::ViewerStart);
  EXPECT_EQ(w.handedFile(), "fa\\fa31");
}

TEST(ViewerTest, TopicJumpOpensTheNewFileFromItsStart) {
  Viewer v(3);
  v.addFile("orders\\o7", topicFile("GROUP SEVEN", 2));
  v.host.line("7");
  v.show();
  EXPECT_EQ(v.row(1), "GROUP SEVEN");
  EXPECT_EQ(v.row(4), "line 1");
  EXPECT_EQ(v.row(25), kEndPrompt);
  EXPECT_EQ(v.files.mostOpen, 1);  // never two files open at once
}

}  // namespace
