// The texts read for the command line, on files in memory: a topic's lines, the index lines'
// names and topics, the word rule, and the search through every letter's list.
#include "reference/text_lookup.h"

#include <gtest/gtest.h>

#include "console/ascii.h"
#include "console/error_code.h"
#include "tests/memory_files.h"

namespace {

using reference::IndexEntry;
using testing_support::MemoryFiles;

std::vector<std::string> topicLines(MemoryFiles& files, int topic, int& code) {
  std::vector<std::string> lines;
  code = reference::readTopic(files, topic, [&](std::string_view l) { lines.emplace_back(l); });
  return lines;
}

TEST(TextLookupTest, ATopicIsItsTitleAndItsBodyWithoutTheSecondLine) {
  MemoryFiles files;
  // Only CR LF ends a line here: the lone LF stays inside "body\ntwo". The last line counts
  // without a line end, and the blank third line is kept as part of the body.
  files.files["orders\\o5"] = "TITLE FIVE\r\nrevision line\r\n\r\nbody one\r\nbody\ntwo\r\nlast";
  files.files["fa\\fa29"] = "ONLY A TITLE\r\n";
  files.files["fa\\fa30"] = "TITLE\r\nsecond\r\n";
  int code = -1;
  EXPECT_EQ(topicLines(files, 5, code),
            (std::vector<std::string>{"TITLE FIVE", "", "body one", "body\ntwo", "last"}));
  EXPECT_EQ(code, console::kNoError);
  EXPECT_EQ(files.opened.back(), "orders\\o5");
  // Two header lines with no body are a complete topic: the title comes out and the end of the
  // file is no error.
  EXPECT_EQ(topicLines(files, 30, code), std::vector<std::string>{"TITLE"});
  EXPECT_EQ(code, console::kNoError);
  // As on the screen: a file of one line fails at its second header line, before printing.
  EXPECT_TRUE(topicLines(files, 29, code).empty());
  EXPECT_EQ(code, console::kInputPastEnd);
  EXPECT_TRUE(topicLines(files, 38, code).empty());
  EXPECT_EQ(code, console::kFileNotFound);
  EXPECT_EQ(files.opened.back(), "fa\\fa38");
  // No two files were open at once, so each was closed before the next was opened, also after the
  // read that failed.
  EXPECT_EQ(files.mostOpen, 1);

  std::string title;
  EXPECT_EQ(reference::readTitle(files, 5, title), console::kNoError);
  EXPECT_EQ(title, "TITLE FIVE");
  files.files["orders\\o6"] = "";
  // An empty file has no title line to read, which is reported as an error and not as an empty
  // title.
  EXPECT_EQ(reference::readTitle(files, 6, title), console::kInputPastEnd);
}

// The leader of dots divides name from topics, and the line is split only when numbers follow it:
// "Name ...." stays whole as a name. Blanks around the parts are dropped, and a line may lack a
// name, topics or both.
TEST(TextLookupTest, IndexLinesSplitIntoNameAndTopics) {
  const struct {
    std::string line;
    std::string name;
    std::vector<int> topics;
  } cases[] = {
      {"Abdomen ....................... 1, 6", "Abdomen", {1, 6}},
      {"Ant, velvet (a wingless wasp) ..... 28, 38  ", "Ant, velvet (a wingless wasp)", {28, 38}},
      {"Tick.........2", "Tick", {2}},
      {"Bee 2", "Bee 2", {}},  // no leader: the number belongs to the name
      {"Heading without numbers", "Heading without numbers", {}},
      {"Name ....", "Name ....", {}},
      {"........ 12", "", {12}},
      {"   ", "", {}},
  };
  for (const auto& c : cases) {
    const IndexEntry entry = reference::parseIndexLine(c.line);
    EXPECT_EQ(entry.name, c.name) << c.line;
    EXPECT_EQ(entry.topics, c.topics) << c.line;
  }
}

// Order and case of the words do not matter, and a word may be just the beginning of one in the
// name, as "mosquito" is of "Mosquitoes". One word without a match fails the whole query, and a
// query with no words in it matches nothing.
TEST(TextLookupTest, EveryWordMustBeginAWordOfTheName) {
  const struct {
    std::string text, words;
    bool found;
  } cases[] = {
      {"Ant, velvet (a wingless wasp)", "velvet ant", true},  // the inverted form
      {"Cow killer (velvet ant)", "VELVET Ant", true},
      {"Spider, violin", "violin spider", true},
      {"Mosquitoes", "mosquito", true},
      {"Plant bug", "ant", false},  // inside a word, not at its start
      {"Spider, violin", "violin spider recluse", false},
      {"Spider, violin", "", false},
      {"Spider, violin", " ,.- ", false},
      {"Fly, \x82t\x82", "\x82t\x82", true},  // code page 437 letters are word characters
  };
  for (const auto& c : cases)
    EXPECT_EQ(reference::containsWords(c.text, c.words), c.found) << c.text << " / " << c.words;
}

TEST(TextLookupTest, TheSearchGoesThroughEveryLetterInOrderAndPassesOverAFailedList) {
  MemoryFiles files;
  for (char letter : reference::kIndexLetters)
    files.files[reference::indexPath(console::lower(letter))] = "";
  files.files["azarthro\\aarthros"] = "Ant ....... 28, 37\r\nAnt, velvet ....... 28, 38\r\n";
  files.files["azarthro\\carthros"] = "Cow killer (velvet ant) .... 28, 38\r\n";
  files.files["azarthro\\tarthros"] = "Tick ...... 2\r\n";
  files.openFaults["azarthro\\barthros"] = {console::kDiskNotReady, -1};

  std::vector<IndexEntry> found;
  std::string failedPath;
  EXPECT_EQ(reference::findInIndex(files, "Velvet ant", found, failedPath), console::kDiskNotReady);
  EXPECT_EQ(failedPath, "azarthro\\barthros");
  // In the order of their names, the inverted one in its natural form.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].name, "Cow killer (velvet ant)");
  EXPECT_EQ(found[0].topics, (std::vector<int>{28, 38}));
  EXPECT_EQ(found[1].name, "Velvet ant");
  // Every letter with a list was read, and none of the five without one.
  EXPECT_EQ(files.opened.size(), reference::kIndexLetters.size());
  for (const char* none : {"q", "u", "v", "x", "z"})
    EXPECT_EQ(std::count(files.opened.begin(), files.opened.end(),
                         std::string("azarthro\\") + none + "arthros"),
              0);

  files.openFaults.clear();
  found.clear();
  failedPath.clear();
  EXPECT_EQ(reference::findInIndex(files, "scorpion", found, failedPath), console::kNoError);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(failedPath, "");
}

// What people type, on a small index of both forms of some names: each case the names printed
// for it, in their order.
TEST(TextLookupTest, TheSearchForgivesHowPeopleSpellAndNamesEachEntryOnce) {
  MemoryFiles files;
  for (char letter : reference::kIndexLetters)
    files.files[reference::indexPath(console::lower(letter))] = "";
  files.files["azarthro\\barthros"] =
      "Bald-faced hornet ........ 28\r\nBee, bumble ....... 28, 38\r\n";
  files.files["azarthro\\carthros"] = "Caddisfly .......... 23\r\n";
  files.files["azarthro\\darthros"] = "Dragonfly ....... 10\r\nDeer tick ....... 2, 29\r\n";
  files.files["azarthro\\farthros"] = "Flea ........ 27\r\nFlies, house ...... 26\r\n";
  files.files["azarthro\\harthros"] =
      "Hornet, bald-faced ....... 28, 38\r\nHouse fly ........ 26\r\n";
  files.files["azarthro\\larthros"] = "Ladybug ......... 25\r\n";
  files.files["azarthro\\marthros"] = "Mosquito ...... 26, 29\r\nMantis ...... 13\r\n";
  // Names of letters without a list (V, Z), filed inverted under others.
  files.files["azarthro\\sarthros"] =
      "Spider, violin ......... 2, 31\r\nSpider, zebra jumping .... 2\r\n";
  files.files["azarthro\\tarthros"] = "Tick ..... 2\r\nTicks, removal of ..... 29\r\n";
  const struct {
    std::string words;
    std::vector<std::string> names;
  } cases[] = {
      {"mosquitoes", {"Mosquito"}},  // plurals
      {"fleas", {"Flea"}},
      {"ticks", {"Deer tick", "Removal of ticks", "Tick"}},
      {"mantises", {"Mantis"}},
      {"housefly", {"House flies", "House fly"}},  // joined words
      {"houseflies", {"House flies", "House fly"}},
      {"caddis fly", {"Caddisfly"}},  // split words
      {"dragon fly", {"Dragonfly"}},
      {"lady bug", {"Ladybug"}},
      {"bald faced hornet", {"Bald-faced hornet"}},  // hyphens or none
      {"baldfaced", {"Bald-faced hornet"}},
      {"bald-faced", {"Bald-faced hornet"}},
      {"hornet", {"Bald-faced hornet"}},           // both forms, once
      {"violin spider", {"Violin spider"}},        // under V, filed under S
      {"zebra spider", {"Zebra jumping spider"}},  // under Z
      {"bumblebee", {"Bumble bee"}},
      {"ant", {}},  // no word begins so
      {"flyer", {}},
  };
  for (const auto& c : cases) {
    std::vector<IndexEntry> found;
    std::string failedPath;
    EXPECT_EQ(reference::findInIndex(files, c.words, found, failedPath), console::kNoError);
    std::vector<std::string> names;
    for (const IndexEntry& entry : found) names.push_back(entry.name);
    EXPECT_EQ(names, c.names) << c.words;
  }
  // The entry filed in both forms has the topics of both.
  std::vector<IndexEntry> found;
  std::string failedPath;
  reference::findInIndex(files, "hornet", found, failedPath);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].topics, (std::vector<int>{28, 38}));
}

}  // namespace
