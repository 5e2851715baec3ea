// The main menu and the menus of texts: their screens and the answers they take.
#include "reference/menus.h"

#include <gtest/gtest.h>

#include "key/key_table.h"
#include "tests/program_harness.h"

namespace {

using shell::ScreenId;
namespace to = shell::to;
using testing_support::ProgramHarness;
using testing_support::topicFile;

const std::string kDouble = console::kDoubleRule;
const std::string kThin = console::kThinRule;

TEST(MainMenuTest, ScreenAndAnswers) {
  ProgramHarness h;
  h.run(to::MainMenu{});
  const std::vector<std::string> rows = {
      "MORVANTELIC INSECTS",
      kDouble,
      "",
      "1) The Major Groups of Insects etc.",
      "2) Poisonous Arthropods:  General Advice & First Aid",
      "",
      "3) Identification Key to the Major Groups of Insects etc.",
      "4) Alphabetical Index to Insects etc.",
      "",
      kThin,
      "",
      "5) Return to DOS."};
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(h.row(static_cast<int>(i) + 1), rows[i]);
  for (int r = 13; r <= 23; ++r) EXPECT_EQ(h.row(r), "");
  EXPECT_EQ(h.row(24), kDouble);
  EXPECT_EQ(h.row(25), "\x02 ENTER choice (number):");
  EXPECT_EQ(h.con.screen().cursorColumn(), 27);

  const std::pair<const char*, ScreenId> accepted[] = {{"1", ScreenId::GroupsMenu},
                                                       {"2", ScreenId::FirstAidMenu},
                                                       {"3", ScreenId::KeyStart},
                                                       {"4", ScreenId::IndexMenu}};
  for (const auto& [answer, next] : accepted) {
    ProgramHarness m;
    m.host.line("").line("0").line("6").line("05").line("5 ").line(" 1").line("12").line(answer);
    EXPECT_EQ(m.run(to::MainMenu{}, next), next) << answer;
    EXPECT_EQ(m.row(1), "MORVANTELIC INSECTS");  // refused answers leave the menu as drawn
  }
}

TEST(MainMenuTest, FiveBlanksTheScreenAndEndsWithStatusZero) {
  ProgramHarness h;
  h.host.line("5");
  h.run(to::MainMenu{});
  ASSERT_TRUE(h.exitStatus);
  EXPECT_EQ(*h.exitStatus, 0);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(h.row(r), "");
  EXPECT_EQ(h.con.screen().cursorRow(), 1);
  EXPECT_EQ(h.con.screen().cursorColumn(), 1);
}

TEST(GroupsMenuTest, PageOneThenPageTwoByScrolling) {
  ProgramHarness h;
  h.run(to::GroupsMenu{});
  EXPECT_EQ(h.row(1), "THE MAJOR GROUPS OF INSECTS ETC.");
  EXPECT_EQ(h.row(4), " 1) Phylum Arthropoda:  Arthropods (in general)");
  EXPECT_EQ(h.row(5), "");
  EXPECT_EQ(h.row(6), " 2) Class Arachnida:  Arachnids [Scorpions, Spiders, Mites, Ticks, etc.]");
  EXPECT_EQ(h.row(10), " 6) Class Insecta:  Insects (in general)");
  EXPECT_EQ(h.row(11), "");
  EXPECT_EQ(h.row(12), " 7) Order Thysanura:  Bristletails [Silverfish etc.]");
  EXPECT_EQ(h.row(19), "14) Order Isoptera:  Termites");
  EXPECT_EQ(h.row(21), kThin);
  EXPECT_EQ(h.row(22), "29) Return to Start of Program.");
  EXPECT_EQ(h.row(24), kDouble);
  EXPECT_EQ(h.row(25), "\x02 ENTER choice (number), or Press ENTER to continue:");
  EXPECT_EQ(h.con.screen().cursorColumn(), 55);

  ProgramHarness p;
  p.host.line("").line("");  // page 2, then ENTER again changes nothing
  p.run(to::GroupsMenu{});
  EXPECT_EQ(p.row(3), "");
  EXPECT_EQ(p.row(4), "13) Order Dermaptera:  Earwigs");
  EXPECT_EQ(p.row(5), "14) Order Isoptera:  Termites");
  for (int n = 15; n <= 28; ++n) {
    EXPECT_EQ(p.row(n - 9), reference::kGroupLabels[static_cast<std::size_t>(n - 1)]);
  }
  EXPECT_EQ(p.row(20), "");
  EXPECT_EQ(p.row(21), kThin);
  EXPECT_EQ(p.row(22), "29) Return to Start of Program.");
  EXPECT_EQ(p.row(23), "");
  EXPECT_EQ(p.row(24), kDouble);
  EXPECT_EQ(p.row(25), "\x02 ENTER choice (number):");
}

TEST(GroupsMenuTest, Answers) {
  struct Case {
    std::vector<const char*> lines;  // typed in order
    ScreenId next;
    const char* path;
  } cases[] = {
      {{"29"}, ScreenId::MainMenu, ""},
      {{"", "29"}, ScreenId::MainMenu, ""},
      {{"30", "0", "05", "1x", " 7", "123", "5"}, ScreenId::ViewerStart, "orders\\o5"},
      {{"28"}, ScreenId::ViewerStart, "orders\\o28"},  // before page 2 was ever shown
      {{"", "30", "", "1"}, ScreenId::ViewerStart, "orders\\o1"},
  };
  for (const Case& c : cases) {
    ProgramHarness h;
    for (const char* line : c.lines) h.host.line(line);
    EXPECT_EQ(h.run(to::GroupsMenu{}, c.next), c.next) << c.lines.back();
    if (c.next == ScreenId::ViewerStart) {
      EXPECT_EQ(h.handedFile(), c.path);
    }
  }
}

// The answers from K1 that end at the lead naming `group`.
std::vector<std::string> keyRoadTo(int group, int from = 1) {
  const key::Couplet& c = key::couplet(from);
  for (int answer : {1, 2}) {
    const key::Lead& lead = c.lead(answer);
    std::vector<std::string> rest;
    if (lead.terminal() ? lead.group == group : !(rest = keyRoadTo(group, lead.next)).empty()) {
      rest.insert(rest.begin(), std::to_string(answer));
      return rest;
    }
  }
  return {};
}

// Wherever a topic number is taken, 12 first plays the cricket songs and then opens group 12's
// file; any other topic opens its file without a sound.
TEST(TopicTest, TwelvePlaysTheSongsFirstWhereverItIsChosen) {
  std::vector<std::string> toOutcome = keyRoadTo(12);
  ASSERT_FALSE(toOutcome.empty());
  struct Case {
    const char* where;
    shell::State start;
    std::vector<std::string> answers;
  } cases[] = {
      {"groups menu", to::GroupsMenu{}, {}},
      {"viewer's end prompt", shell::to::ViewerStart{"orders\\o5"}, {}},
      {"index's no-data prompt", to::IndexMenu{}, {"q"}},
      {"key's outcome", to::KeyStart{}, toOutcome},
  };
  for (const Case& c : cases) {
    for (const char* topic : {"12", "13"}) {
      ProgramHarness h;
      h.addFile("orders\\o5", topicFile("GROUP FIVE", 3));
      for (const std::string& answer : c.answers) h.host.line(answer);
      h.host.line(topic);
      const bool twelve = std::string(topic) == "12";
      ASSERT_EQ(h.run(c.start, ScreenId::ViewerStart), ScreenId::ViewerStart) << c.where;
      EXPECT_EQ(h.handedFile(), std::string("orders\\o") + topic) << c.where;
      EXPECT_EQ(h.sound.starts > 0, twelve) << c.where << ", topic " << topic;
      if (twelve) {
        EXPECT_EQ(h.row(1), "") << c.where;  // the songs leave a clear screen
      }
    }
  }
}

TEST(FirstAidMenuTest, ScreenAndAnswers) {
  ProgramHarness h;
  h.run(to::FirstAidMenu{});
  EXPECT_EQ(h.row(1), "POISONOUS ARTHROPODS:  GENERAL ADVICE & FIRST AID");
  EXPECT_EQ(h.row(2), kDouble);
  EXPECT_EQ(h.row(4), "29) Poisonous Arthropods:  General Advice");
  EXPECT_EQ(h.row(5), "");
  EXPECT_EQ(h.row(6), "30) Scorpions");
  EXPECT_EQ(h.row(14), "38) Wasps & Bees");
  EXPECT_EQ(h.row(15), "");
  EXPECT_EQ(h.row(16), kThin);
  EXPECT_EQ(h.row(18), "39) Return to Start of Program");
  for (int r = 19; r <= 23; ++r) EXPECT_EQ(h.row(r), "");
  EXPECT_EQ(h.row(24), kDouble);

  for (const char* answer : {"29", "38"}) {
    ProgramHarness m;
    m.host.line("")
        .line("28")
        .line("40")
        .line("1")
        .line("0")
        .line("3")
        .line("290")
        .line(" 30")
        .line("30 ")
        .line("312345")
        .line("12")
        .line(answer);
    EXPECT_EQ(m.run(to::FirstAidMenu{}, ScreenId::ViewerStart), ScreenId::ViewerStart);
    EXPECT_EQ(m.handedFile(), std::string("fa\\fa") + answer);
  }
  ProgramHarness back;
  back.host.line("39");
  EXPECT_EQ(back.run(to::FirstAidMenu{}, ScreenId::MainMenu), ScreenId::MainMenu);
}

TEST(IndexTest, MenuAndLetters) {
  ProgramHarness h;
  h.run(to::IndexMenu{});
  EXPECT_EQ(h.row(1), "ALPHABETICAL INDEX TO INSECTS ETC.");
  EXPECT_EQ(h.row(4), "a) - z) First Letter in Name of Arthropod");
  EXPECT_EQ(h.row(6), kThin);
  EXPECT_EQ(h.row(8), "0) Return to Start of Program.");
  EXPECT_EQ(h.row(25), "\x02 ENTER choice (letter or 0):");
  EXPECT_EQ(h.con.screen().cursorColumn(), 32);

  ProgramHarness back;
  back.host.line("").line("ab").line("1").line("?").line(" b").line("0");
  EXPECT_EQ(back.run(to::IndexMenu{}, ScreenId::MainMenu), ScreenId::MainMenu);

  for (const char* letter : {"b", "B"}) {
    ProgramHarness l;
    l.addFile(std::string("azarthro\\") + letter + "arthros", {"Bee ..... 28", "Beetle ..... 25"});
    l.host.line(letter);
    l.run(to::IndexMenu{});
    EXPECT_EQ(l.row(1), "INSECTS ETC. WHOSE NAMES BEGIN WITH THE LETTER \"B\"");
    EXPECT_EQ(l.row(2), kDouble);
    EXPECT_EQ(l.row(3), "");
    EXPECT_EQ(l.row(4), "Bee ..... 28");
    EXPECT_EQ(l.row(5), "Beetle ..... 25");
    EXPECT_EQ(l.row(24), kDouble);
    EXPECT_EQ(l.row(25), "\x02 ENTER (0) for program or (#) for arthropod:");
    EXPECT_EQ(l.files.opened,
              std::vector<std::string>{std::string("azarthro\\") + letter + "arthros"});
  }
}

TEST(IndexTest, LettersWithoutAListAskForATopicNumber) {
  for (const char* letter : {"q", "Q", "u", "v", "x", "z"}) {
    ProgramHarness h;
    h.host.line(letter);
    h.run(to::IndexMenu{});
    EXPECT_EQ(h.row(1), std::string("INSECTS ETC. WHOSE NAMES BEGIN WITH THE LETTER \"") +
                            static_cast<char>(std::toupper(letter[0])) + "\"");
    EXPECT_EQ(h.row(4), "No such arthropods in this data base.");
    EXPECT_EQ(h.row(25), "\x02 ENTER (0) to return to program or (#) for arthropod:");
    EXPECT_EQ(h.con.screen().cursorColumn(), 57);
    EXPECT_TRUE(h.files.opened.empty());
  }
  struct Case {
    const char* answer;
    ScreenId next;
    const char* path;
  } cases[] = {{"0", ScreenId::IndexMenu, ""},
               {"5", ScreenId::ViewerStart, "orders\\o5"},
               {"31", ScreenId::ViewerStart, "fa\\fa31"}};
  for (const Case& c : cases) {
    ProgramHarness h;
    h.host.line("q").line("").line("39").line("00").line("x").line(c.answer);
    EXPECT_EQ(h.run(to::IndexMenu{}, c.next), c.next) << c.answer;
    if (c.next == ScreenId::ViewerStart) {
      EXPECT_EQ(h.handedFile(), c.path);
    }
  }
}

TEST(IndexTest, ZeroAtTheViewerPromptsOfAListGoesToTheMainMenu) {
  ProgramHarness h;
  h.addFile("azarthro\\carthros", {"Cricket ..... 12"});
  h.host.line("c").line("0");
  EXPECT_EQ(h.run(to::IndexMenu{}, ScreenId::MainMenu), ScreenId::MainMenu);
  EXPECT_EQ(h.files.openNow, 0);
}

}  // namespace
