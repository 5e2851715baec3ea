// The bundled texts, read with the program's own reader: every file there, every line fit for an
// 80-column screen, an index whose names and topic numbers hold together and lead to a text that
// names them, cross-references that lead to a topic, and one house style throughout; and what a
// reader in need must find: the way from a wrongly keyed young insect to the text on young
// insects, and the help numbers of every region the first aid serves.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "key/key_table.h"
#include "platform/files/dos_files.h"
#include "reference/data_file_reader.h"
#include "tests/text_matching.h"

namespace {

const std::string kDataDir = std::string(INSECTS_SOURCE_DIR) + "/data";
// The data's own layout, written out here apart from the program's.
constexpr const char* kIndexLetters = "abcdefghijklmnoprstwy";

std::string topicPath(int n) {
  return (n <= 28 ? "orders\\o" : "fa\\fa") + std::to_string(n);
}

std::string indexPath(char letter) {
  return std::string("azarthro\\") + letter + "arthros";
}

struct DataFile {
  std::string path;
  std::vector<std::string> lines;
  bool found = false;
};

DataFile readBundled(const std::string& path) {
  DataFile file{path, {}, false};
  platform::DosFileSystem files(kDataDir);
  std::unique_ptr<shell::ByteStream> stream;
  if (files.open(path, stream) != 0) return file;
  file.found = true;
  reference::DataFileReader reader(std::move(stream));
  for (;;) {
    bool end = false;
    if (reader.endOfFile(end) != 0 || end) break;
    std::string line;
    if (reader.readLine(line) != 0) break;
    file.lines.push_back(line);
  }
  return file;
}

std::string at(const DataFile& f, std::size_t index) {
  return f.path + ":" + std::to_string(index + 1) + ": ";
}

// Problems common to every file: length and control codes.
void checkLines(const DataFile& f, std::vector<std::string>& problems) {
  for (std::size_t i = 0; i < f.lines.size(); ++i) {
    const std::string& line = f.lines[i];
    if (line.size() > 79)
      problems.push_back(at(f, i) + std::to_string(line.size()) + " characters");
    for (unsigned char c : line) {
      if (c < 32 || c == 127) {
        problems.push_back(at(f, i) + "control code " + std::to_string(c));
        break;
      }
    }
  }
}

// An index line: the name, a blank, a leader of dots, a blank, and the topic numbers separated by
// ", ". Returns false when the line has another form.
bool parseIndexLine(const std::string& line, std::string& name, std::size_t& numbersAt,
                    std::vector<int>& topics) {
  const std::size_t leader = line.find(" .");
  if (leader == std::string::npos || leader == 0 || line[0] == ' ') return false;
  name = line.substr(0, leader);
  std::size_t i = leader + 1;
  while (i < line.size() && line[i] == '.') ++i;
  if (i + 1 >= line.size() || line[i] != ' ') return false;
  numbersAt = ++i;
  topics.clear();
  for (;;) {
    const std::size_t start = i;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    if (i == start || i - start > 3) return false;
    topics.push_back(std::stoi(line.substr(start, i - start)));
    if (i == line.size()) return true;
    if (line.compare(i, 2, ", ") != 0) return false;
    i += 2;
  }
}

std::string lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST(BundledDataTest, TopicFilesAreCompleteAndFit) {
  std::vector<std::string> problems;
  for (int n = 1; n <= 38; ++n) {
    const std::string path = topicPath(n);
    const DataFile f = readBundled(path);
    if (!f.found) {
      problems.push_back(path + ": missing");
      continue;
    }
    if (f.lines.size() < 3) problems.push_back(path + ": no body");
    if (f.lines.empty() || f.lines[0].find_first_not_of(' ') == std::string::npos) {
      problems.push_back(path + ":1: empty title line");
    }
    checkLines(f, problems);
  }
  for (const std::string& p : problems) ADD_FAILURE() << p;
}

TEST(BundledDataTest, IndexListsNameEveryTopicInOrder) {
  std::vector<std::string> problems;
  std::set<int> named;
  int names = 0;
  for (const char* letter = kIndexLetters; *letter; ++letter) {
    const std::string path = indexPath(*letter);
    const DataFile f = readBundled(path);
    if (!f.found) {
      problems.push_back(path + ": missing");
      continue;
    }
    if (f.lines.empty()) problems.push_back(path + ": empty");
    checkLines(f, problems);
    std::string previous;
    for (std::size_t i = 0; i < f.lines.size(); ++i) {
      std::string name;
      std::size_t numbersAt = 0;
      std::vector<int> topics;
      if (!parseIndexLine(f.lines[i], name, numbersAt, topics)) {
        problems.push_back(at(f, i) + "not a name with its topic numbers: " + f.lines[i]);
        continue;
      }
      ++names;
      if (std::tolower(static_cast<unsigned char>(name[0])) != *letter) {
        problems.push_back(at(f, i) + "\"" + name + "\" does not begin with " + *letter);
      }
      if (!previous.empty() && lowered(name) < lowered(previous)) {
        problems.push_back(at(f, i) + "\"" + name + "\" comes after \"" + previous + "\"");
      }
      previous = name;
      if (numbersAt != 60) problems.push_back(at(f, i) + "numbers not in column 61");
      for (int topic : topics) {
        if (topic < 1 || topic > 38) {
          problems.push_back(at(f, i) + "topic " + std::to_string(topic) + " is outside 1 to 38");
        }
        named.insert(topic);
      }
    }
  }
  for (int topic = 1; topic <= 38; ++topic) {
    if (!named.count(topic))
      problems.push_back("no index line names topic " + std::to_string(topic));
  }
  EXPECT_GT(names, 300);
  for (const std::string& p : problems) ADD_FAILURE() << p;
}

TEST(BundledDataTest, LettersWithoutAListHaveNoFile) {
  for (const char* letter : {"q", "u", "v", "x", "z"}) {
    EXPECT_FALSE(readBundled(indexPath(*letter)).found) << letter;
  }
}

// The body of a topic file (line 3 on) as one text, its lines joined by blanks.
std::string bodyText(const DataFile& f) {
  std::string text;
  for (std::size_t i = 2; i < f.lines.size(); ++i) text += f.lines[i] + " ";
  return text;
}

// What a reader sees of a topic: its title and its body.
std::string shownText(const DataFile& f) {
  return (f.lines.empty() ? std::string() : f.lines[0] + " ") + bodyText(f);
}

struct Topics {
  std::vector<DataFile> files;  // index 0 is topic 1
  std::vector<std::string> words;
  std::vector<std::string> readings;  // the words, then the words without the asides
  std::vector<std::string> titles;    // the words of the first line
  const DataFile& file(int n) const { return files[n - 1]; }
};

const Topics& bundledTopics() {
  static const Topics topics = [] {
    Topics t;
    for (int n = 1; n <= 38; ++n) {
      t.files.push_back(readBundled(topicPath(n)));
      t.words.push_back(text_matching::wordsOf(shownText(t.files.back())));
      t.readings.push_back(text_matching::readingOf(shownText(t.files.back())));
      t.titles.push_back(text_matching::wordsOf(
          t.files.back().lines.empty() ? std::string() : t.files.back().lines[0]));
    }
    return t;
  }();
  return topics;
}

// How the index and the cross-references are read: inverted names, plurals, line breaks, whole
// words only, and the forms a reference takes.
TEST(BundledDataTest, NameMatchingReadsTheTextAsAReaderWould) {
  using text_matching::names;
  using text_matching::readingOf;
  struct Case {
    const char* text;
    const char* entry;
    bool named;
  };
  const Case cases[] = {
      {"Fire ants build mounds", "Ant, fire", true},
      {"the fire ant stings", "Fire ant", true},
      {"a fire\nant on a lawn", "Ant, fire", true},
      {"red fire beetles", "Ant, fire", false},
      {"the plant louse", "Ant", false},
      {"booklice and dustlice", "Booklouse", true},
      {"one booklouse", "Booklice", true},
      {"butterflies", "Butterfly", true},
      {"the two cerci", "Cercus / Cerci", true},
      {"a cercus", "Cerci", true},
      {"white ants", "Ant, white (termite)", true},
      {"termites", "Ant, white (termite)", false},
      {"a praying mantis's legs", "Praying mantis", true},
      {"the blacklegged tick", "Black-legged tick", false},
      {"the black-legged tick", "Black-legged tick", true},
      {"the antennae", "Antenna / Antennae", true},
      {"a bare chrysalis", "Chrysalis", true},
      {"The German, American, Oriental and brown-banded cockroaches", "American cockroach", true},
      {"The German, American, Oriental and brown-banded cockroaches", "Cockroach, Oriental", true},
      {"the house centipede and fire ant", "House ant", false},
      {"the fire, ant and bee", "Fire ant", false},
      {"keep them from the fire. Ants nest", "Fire ant", false},
      {"the bird lice", "Bird louse", true},
      {"a louse", "Lice", true},
      {"water boatmen swim", "Water boatman", true},
      {"the boatman", "Water boatman", false},
      {"giant water bugs", "Water bug, giant", true},
      {"a devil's darning needle", "Devil's darning needle", true},
      {"the blacklegged (deer) tick", "Blacklegged tick", true},
      {"the blacklegged (deer) tick", "Deer tick", true},
      {"pedipalps [feelers] and legs", "Pedipalps", true},
      {"the fire [burning] ant", "Ant, fire", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(names(readingOf(c.text), c.entry), c.named) << c.entry << " in \"" << c.text << "\"";
  }

  // The kinds a name belongs to, one of which a topic must name when the index sends the reader
  // there.
  const std::pair<const char*, std::vector<std::string>> kinds[] = {
      {"Ant, fire", {"ant"}},
      {"Army ant", {"ant"}},
      {"Water bug, giant", {"bug"}},
      {"Cicada killer (a wasp)", {"killer", "wasp"}},
      {"Ant, white (termite)", {"ant", "termite"}},
      {"Antenna / Antennae", {}},
      {"Mite", {}},
  };
  for (const auto& [entry, kind] : kinds) EXPECT_EQ(text_matching::kindsOf(entry), kind) << entry;

  struct RefCase {
    const char* text;
    std::vector<int> topics;
  };
  const RefCase refs[] = {
      {"spiders (see 2), and", {2}},
      {"centipedes and millipedes (see 4 and 5)", {4, 5}},
      {"bites or stings (see 29 to 38).", {29, 38}},
      {"lice (see 16, 17) are smaller", {16, 17}},
      {"See also 29.", {29}},
      {"See 34 for advice", {34}},
      {"for first aid see 33.", {33}},
      {"(see below)", {}},
      {"oversee 12 men", {}},
  };
  for (const RefCase& r : refs) {
    std::vector<int> got;
    for (const auto& ref : text_matching::referencesIn(r.text))
      got.insert(got.end(), ref.topics.begin(), ref.topics.end());
    EXPECT_EQ(got, r.topics) << r.text;
  }
}

// Whether a topic names a kind of animal as the group it treats: in its title, in any form ("WASPS
// & BEES"), or in its body in the plural ("ticks", "lice"). A kind word in the singular is most
// often part of another name ("fly maggots", "tick bites") or a verb ("cannot fly"), so it does
// not count. `titleWords` and `words` come from wordsOf and readingOf.
bool namesKind(const std::string& titleWords, const std::string& words, const std::string& kind) {
  if (text_matching::names(titleWords, kind)) return true;
  for (const std::string& form : text_matching::numberForms(kind)) {
    if (form != kind && words.find(" " + form + " ") != std::string::npos) return true;
  }
  return false;
}

// Every name in an index list is named, in one of its forms, by at least one of the texts that
// its topic numbers open: a reader who looks a name up finds it where the index sends him. And no
// number sends him to a text that says nothing of the thing: each text it opens names it or at
// least its kind, the last word of its name or of a note saying what it is, as the group the text
// treats (namesKind: "Bee, carpenter" may open the first aid for wasps and bees, "Redback (a widow
// spider)" the one for widow spiders, but "Spanish fly" no text on beetles that says "cannot
// fly"). `readings` holds each topic's text as readingOf gives it, topic 1 first, and `titles`
// each topic's title as wordsOf gives it.
std::vector<std::string> entriesNotNamed(const DataFile& index,
                                         const std::vector<std::string>& readings,
                                         const std::vector<std::string>& titles) {
  std::vector<std::string> problems;
  for (std::size_t i = 0; i < index.lines.size(); ++i) {
    std::string name;
    std::size_t numbersAt = 0;
    std::vector<int> numbers;
    if (!parseIndexLine(index.lines[i], name, numbersAt, numbers)) continue;  // reported elsewhere
    bool found = false;
    std::string opened;
    const std::vector<std::string> kinds = text_matching::kindsOf(name);
    for (int n : numbers) {
      if (n < 1 || n > static_cast<int>(readings.size())) continue;
      opened.append(" ").append(std::to_string(n));
      const std::string& words = readings[n - 1];
      if (text_matching::names(words, name)) {
        found = true;
      } else if (std::none_of(kinds.begin(), kinds.end(), [&](const std::string& kind) {
                   return namesKind(titles[n - 1], words, kind);
                 })) {
        std::string what = kinds.empty() ? "does not name it" : "names neither it";
        for (const std::string& kind : kinds) what += " nor " + kind;
        problems.push_back(at(index, i) + "\"" + name + "\" leads to topic " + std::to_string(n) +
                           ", which " + what);
      }
    }
    if (!found)
      problems.push_back(at(index, i) + "\"" + name + "\" is not named in topic" + opened);
  }
  return problems;
}

// The faults the rule is there for, on a small index: a name sent to a text that never names it,
// and a name found in one of its texts but also sent to another that says nothing of it, or
// names its kind only as part of another name or as a verb.
TEST(BundledDataTest, IndexEntriesSentWhereTheyAreNotNamedAreFound) {
  std::vector<std::string> readings(38), titles(38);
  auto topic = [&](int n, const std::string& title, const std::string& body) {
    titles[n - 1] = text_matching::wordsOf(title);
    readings[n - 1] = text_matching::readingOf(title + " " + body);
  };
  topic(1, "ARTHROPODS", "Proturans and diplurans live in soil.");
  topic(6, "INSECTS", "Insects have six legs.");
  topic(25, "BEETLES", "Blister beetles burn. Many cannot fly. Fly maggots (see 26) are legless.");
  topic(28, "WASPS, ANTS, BEES", "Carpenter bees nest alone. Gall wasps cause galls.");
  topic(29, "GENERAL ADVICE", "A tick bite seldom hurts, but ticks carry disease.");
  topic(34, "GENERAL ADVICE", "Keep a tick in a jar. A bee sting swells.");
  topic(35, "BLISTER BEETLES", "The Spanish fly of Europe burns the skin.");
  topic(38, "FIRST AID: WASPS & BEES", "Wash the sting.");
  const DataFile index{"azarthro\\test",
                       {"Bee, carpenter ........................................... 28, 38",
                        "Dipluran ................................................. 1",
                        "Gall ..................................................... 6, 28",
                        "Proturan ................................................. 6",
                        "Strepsiptera ............................................. 6",
                        "Bee, mason ............................................... 28, 38",
                        "Wasp, gall ............................................... 1, 28",
                        "Spanish fly .............................................. 25, 35",
                        "Tick, dog ................................................ 29, 34",
                        "Bee, sweat ............................................... 34, 38"},
                       true};
  const std::vector<std::string> expected = {
      "azarthro\\test:3: \"Gall\" leads to topic 6, which does not name it",
      "azarthro\\test:4: \"Proturan\" leads to topic 6, which does not name it",
      "azarthro\\test:4: \"Proturan\" is not named in topic 6",
      "azarthro\\test:5: \"Strepsiptera\" leads to topic 6, which does not name it",
      "azarthro\\test:5: \"Strepsiptera\" is not named in topic 6",
      "azarthro\\test:6: \"Bee, mason\" is not named in topic 28 38",
      "azarthro\\test:7: \"Wasp, gall\" leads to topic 1, which names neither it nor wasp",
      "azarthro\\test:8: \"Spanish fly\" leads to topic 25, which names neither it nor fly",
      "azarthro\\test:9: \"Tick, dog\" leads to topic 34, which names neither it nor tick",
      "azarthro\\test:9: \"Tick, dog\" is not named in topic 29 34",
      "azarthro\\test:10: \"Bee, sweat\" leads to topic 34, which names neither it nor bee",
      "azarthro\\test:10: \"Bee, sweat\" is not named in topic 34 38",
  };
  EXPECT_EQ(entriesNotNamed(index, readings, titles), expected);
}

// The rule above over the bundled index and texts.
TEST(BundledDataTest, EveryIndexNameIsNamedWhereItsNumbersLead) {
  const Topics& topics = bundledTopics();
  for (const char* letter = kIndexLetters; *letter; ++letter) {
    const DataFile f = readBundled(indexPath(*letter));
    for (const std::string& p : entriesNotNamed(f, topics.readings, topics.titles))
      ADD_FAILURE() << p;
  }
}

// Where a sentence pairs names with topics in order ("centipedes and millipedes (see 4 and 5)"),
// the topics whose titles do not name their partner, as "name -> topic".
std::vector<std::string> pairingSlips(const std::string& body,
                                      const std::vector<std::string>& titleWords) {
  static const std::regex paired(
      R"(([A-Za-z]+) and ([A-Za-z]+)(?: [a-z]+)? \(see (\d+),? and (\d+)\))");
  std::vector<std::string> slips;
  for (auto m = std::sregex_iterator(body.begin(), body.end(), paired); m != std::sregex_iterator();
       ++m) {
    for (int k : {1, 2}) {
      const int topic = std::stoi((*m)[k + 2]);
      const std::string name = (*m)[k];
      if (topic < 1 || topic > static_cast<int>(titleWords.size()) ||
          !text_matching::names(titleWords[topic - 1], name))
        slips.push_back(name + " -> " + std::to_string(topic));
    }
  }
  return slips;
}

TEST(BundledDataTest, PairedReferencesFollowTheOrderOfTheNames) {
  const std::vector<std::string> titles = {text_matching::wordsOf("CLASS CHILOPODA:  CENTIPEDES"),
                                           text_matching::wordsOf("CLASS DIPLOPODA:  MILLIPEDES")};
  struct Case {
    const char* body;
    std::vector<std::string> slips;
  };
  const Case cases[] = {
      {"Centipedes and millipedes (see 1 and 2) are long.", {}},
      {"Millipedes and centipedes (see 1 and 2) are long.", {"Millipedes -> 1", "centipedes -> 2"}},
      {"Centipede and millipede bites (see 1, and 2).", {}},
      {"centipedes and millipedes (see 1 and 3)", {"millipedes -> 3"}},
      {"ants and centipedes (see 28) bite", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(pairingSlips(c.body, titles), c.slips) << c.body;
}

// Every "see N" in a text sends the reader to a topic that exists, never to itself; names paired
// with topics go to the topic whose title names them. Whether a topic says what its reference
// promises is read by hand.
TEST(BundledDataTest, CrossReferencesLeadToATopic) {
  const Topics& topics = bundledTopics();
  std::vector<std::string> titleWords;
  for (int n = 1; n <= 38; ++n)
    titleWords.push_back(text_matching::wordsOf(topics.file(n).lines.at(0)));
  std::vector<std::string> problems;
  int references = 0;
  for (int n = 1; n <= 38; ++n) {
    const std::string body = bodyText(topics.file(n));
    for (const auto& ref : text_matching::referencesIn(body)) {
      ++references;
      for (int topic : ref.topics) {
        if (topic < 1 || topic > 38 || topic == n) {
          problems.push_back(topicPath(n) + ": \"" + ref.context + "\" leads to topic " +
                             std::to_string(topic));
        }
      }
    }
    for (const std::string& slip : pairingSlips(body, titleWords))
      problems.push_back(topicPath(n) + ": " + slip + ", whose title does not name it");
  }
  EXPECT_GT(references, 0);
  for (const std::string& p : problems) ADD_FAILURE() << p;
}

// The groups that the key's branch for wingless insects (the second lead of K3) can end at.
std::set<int> winglessBranchGroups() {
  std::set<int> groups;
  std::vector<int> pending{key::couplet(3).lead2.next};
  while (!pending.empty()) {
    const key::Couplet& c = key::couplet(pending.back());
    pending.pop_back();
    for (int n : {1, 2}) {
      const key::Lead& lead = c.lead(n);
      if (!lead.terminal())
        pending.push_back(lead.next);
      else if (lead.group != 0)
        groups.insert(lead.group);
    }
  }
  return groups;
}

// The key is for adults, and its wingless branch takes in larvae and nymphs: every text it can
// end at says near its start where young insects are told apart (topic 1), and topic 1 has the
// short key that names the topic of each kind of young.
TEST(BundledDataTest, TextsOfTheWinglessBranchSendYoungInsectsToTopicOne) {
  const Topics& topics = bundledTopics();
  const std::set<int> groups = winglessBranchGroups();
  EXPECT_EQ(groups, (std::set<int>{7, 8, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 26, 27, 28}));
  constexpr std::size_t kNearTheStart = 20;  // body lines: the first page and a line
  for (int n : groups) {
    const DataFile& f = topics.file(n);
    std::string pointer;
    for (std::size_t i = 2; i < f.lines.size() && i < 2 + kNearTheStart; ++i) {
      if (f.lines[i].starts_with("Young insects:")) {
        for (std::size_t j = i; j < f.lines.size() && !f.lines[j].empty(); ++j)
          pointer += f.lines[j] + " ";
        break;
      }
    }
    std::vector<int> sent;
    for (const auto& ref : text_matching::referencesIn(pointer))
      sent.insert(sent.end(), ref.topics.begin(), ref.topics.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), 1), sent.end())
        << topicPath(n) << ": no \"Young insects:\" paragraph sending the reader to topic 1 "
        << "in its first " << kNearTheStart << " body lines";
  }
  // The short key of topic 1: each kind of young with the topic that describes it.
  const DataFile& general = topics.file(1);
  const auto start =
      std::find(general.lines.begin(), general.lines.end(), "A SHORT KEY TO COMMON YOUNG INSECTS");
  ASSERT_NE(start, general.lines.end()) << "topic 1 has no short key to young insects";
  std::string keyText;
  for (auto line = start + 1; line != general.lines.end(); ++line) {
    if (!line->empty() && std::isupper(static_cast<unsigned char>((*line)[0])) &&
        std::none_of(line->begin(), line->end(), [](unsigned char c) { return std::islower(c); }))
      break;  // the next heading
    keyText += line->substr(std::min(line->find_first_not_of(' '), line->size())) + " ";
  }
  std::set<int> described;
  for (const auto& ref : text_matching::referencesIn(keyText))
    described.insert(ref.topics.begin(), ref.topics.end());
  for (int group : {9, 10, 11, 21, 23, 24, 25, 26, 27, 28})
    EXPECT_TRUE(described.count(group))
        << "the short key to young insects never sends to " << group;
}

// A text as it reads, the blanks that set in a bullet's later lines taken as one.
std::string flowing(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  return out;
}

// The help numbers of each region the first aid serves, as a reader there dials them.
struct RegionNumbers {
  const char* region;
  std::vector<const char*> emergency;  // given in every first-aid text
  std::vector<const char*> advice;     // poison lines and advice lines, given in topic 29
};
const RegionNumbers kRegions[] = {
    {"USA", {"911 in North America"}, {"1-800-222-1222"}},
    {"Canada", {"911 in North America"}, {"1-844-764-7669", "the poison center of your province"}},
    {"European Union", {"112 in Europe"}, {"national poison center"}},
    {"UK", {"999 or 112 in the UK"}, {"NHS 111"}},
    {"Australia", {"000 in Australia"}, {"13 11 26"}},
    {"New Zealand", {"111 in New Zealand"}, {"0800 764 766"}},
};

TEST(BundledDataTest, FirstAidGivesTheHelpNumbersOfEveryRegion) {
  const Topics& topics = bundledTopics();
  const std::string general = flowing(bodyText(topics.file(29)));
  for (const RegionNumbers& r : kRegions) {
    for (const char* number : r.advice)
      EXPECT_NE(general.find(number), std::string::npos)
          << "fa29 lacks " << number << " for " << r.region;
    for (int n = 29; n <= 38; ++n) {
      const std::string body = flowing(bodyText(topics.file(n)));
      for (const char* number : r.emergency) {
        // Topic 29 lists the emergency numbers in its own form; the others in one parenthesis.
        const std::string wanted = n == 29 ? std::string(number).substr(0, 3) : number;
        EXPECT_NE(body.find(wanted), std::string::npos)
            << topicPath(n) << " lacks \"" << wanted << "\" for " << r.region;
      }
    }
  }
}

// Runs of prose longer than `most` lines, as "line: length", lines counted from 1. A run is broken
// by a blank line, a heading's blank line, the start of a bullet, and a line of a figure or table
// (box-drawing characters, or set in by one blank or by three or more).
std::vector<std::string> longProseRuns(const std::vector<std::string>& lines, std::size_t most) {
  auto prose = [](const std::string& line) {
    if (line.empty()) return false;
    if (std::any_of(line.begin(), line.end(), [](unsigned char c) { return c >= 176 && c <= 223; }))
      return false;
    return line[0] != ' ' || (line.size() > 2 && line.compare(0, 2, "  ") == 0 && line[2] != ' ');
  };
  std::vector<std::string> runs;
  std::size_t start = 0, length = 0;
  for (std::size_t i = 0; i <= lines.size(); ++i) {
    const bool bullet = i < lines.size() && lines[i].starts_with("- ");
    if (i == lines.size() || !prose(lines[i]) || bullet) {
      if (length > most) runs.push_back(std::to_string(start + 1) + ": " + std::to_string(length));
      start = i;
      length = bullet ? 1 : 0;
    } else {
      if (length == 0) start = i;
      ++length;
    }
  }
  return runs;
}

TEST(BundledDataTest, LongProseRunsAreFound) {
  const std::vector<std::string> paragraph(16, "Words.");
  EXPECT_EQ(longProseRuns(paragraph, 15), (std::vector<std::string>{"1: 16"}));
  EXPECT_TRUE(longProseRuns(std::vector<std::string>(15, "Words."), 15).empty());
  std::vector<std::string> bullets{"Intro:"};
  for (int i = 0; i < 8; ++i) bullets.insert(bullets.end(), {"- An item", "  goes on."});
  EXPECT_TRUE(longProseRuns(bullets, 15).empty());
  std::vector<std::string> longBullet{"- An item"};
  longBullet.insert(longBullet.end(), 15, "  goes on.");
  EXPECT_EQ(longProseRuns(longBullet, 15), (std::vector<std::string>{"1: 16"}));
  std::vector<std::string> figure(10, "Words.");
  figure.insert(figure.end(), {"   \\  o  /    HEAD", "\xDA\xC4\xBF table"});
  figure.insert(figure.end(), 10, "Words.");
  EXPECT_TRUE(longProseRuns(figure, 15).empty());
}

// No paragraph or bullet of prose runs over 15 lines: a long list is broken into named bullets.
TEST(BundledDataTest, NoRunOfProseIsLongerThanFifteenLines) {
  const Topics& topics = bundledTopics();
  for (int n = 1; n <= 38; ++n) {
    const DataFile& f = topics.file(n);
    const std::vector<std::string> body(f.lines.begin() + std::min<std::size_t>(2, f.lines.size()),
                                        f.lines.end());
    for (const std::string& run : longProseRuns(body, 15))
      ADD_FAILURE() << topicPath(n) << ": the run of prose at body line " << run << " lines";
  }
}

// The headings of a text: its lines at the margin, after a blank line, whose letters up to a note
// in brackets are capitals.
std::vector<std::string> headingsOf(const DataFile& f) {
  std::vector<std::string> headings;
  for (std::size_t i = 2; i < f.lines.size(); ++i) {
    const std::string& line = f.lines[i];
    const std::string head = line.substr(0, line.find(" ("));
    const bool capitals =
        !line.empty() && std::isupper(static_cast<unsigned char>(line[0])) &&
        std::none_of(head.begin(), head.end(), [](unsigned char c) { return std::islower(c); }) &&
        std::count_if(head.begin(), head.end(), [](unsigned char c) { return std::isalpha(c); }) >=
            4;
    if (capitals && (i == 2 || f.lines[i - 1].empty())) headings.push_back(line);
  }
  return headings;
}

// Every group text (2 to 28, the insects in general aside) has the same frame of headings, in
// this order, with the group's own sections between: what they are first, then how to recognize
// them, their size and development, their importance to people, and the look-alikes.
TEST(BundledDataTest, GroupTextsShareOneHeadingPattern) {
  const std::vector<std::string> frame = {"WHAT THEY ARE", "HOW TO RECOGNIZE",
                                          "SIZE AND DEVELOPMENT", "IMPORTANCE TO PEOPLE",
                                          "LOOK-ALIKES"};
  const Topics& topics = bundledTopics();
  for (int n = 2; n <= 28; ++n) {
    if (n == 6) continue;
    const std::vector<std::string> headings = headingsOf(topics.file(n));
    ASSERT_FALSE(headings.empty()) << topicPath(n);
    EXPECT_EQ(headings.front(), frame.front()) << topicPath(n);
    std::size_t next = 0;
    for (const std::string& heading : headings) {
      for (std::size_t k = 0; k < frame.size(); ++k) {
        const bool is = k == 1 ? heading.starts_with(frame[k]) : heading == frame[k];
        if (!is) continue;
        // "HOW TO RECOGNIZE THE ADULTS" may be followed by "... THE LARVAE".
        const bool again = k == 1 && next == 2;
        if (!again) {
          EXPECT_EQ(k, next) << topicPath(n) << ": " << heading << " out of place";
        }
        next = std::max(next, k + 1);
      }
    }
    EXPECT_EQ(next, frame.size()) << topicPath(n) << ": the frame of headings ends after "
                                  << (next ? frame[next - 1] : "nothing");
  }
}

// The diseases a text names: names in capitals before "disease", "fever", "virus", "encephalitis"
// or "typhus" ("Lyme disease", "Rocky Mountain spotted fever"), words ending in -iasis or -osis
// (metamorphosis and diagnosis aside), and a few that take neither form.
std::vector<std::string> diseasesNamedIn(const std::string& text) {
  static const std::regex named(
      R"(\b((?:[A-Z][A-Za-z'-]*\s)+(?:[a-z]+\s)?(?:disease|fever|virus|encephalitis|typhus))\b|\b([a-z]+(?:iasis|osis))\b|\b(malaria|dengue|plague|chikungunya|tularemia|Zika)\b)");
  std::vector<std::string> diseases;
  for (auto m = std::sregex_iterator(text.begin(), text.end(), named); m != std::sregex_iterator();
       ++m) {
    const std::string name = (*m)[1].matched ? (*m)[1] : (*m)[2].matched ? (*m)[2] : (*m)[3];
    const std::string words = text_matching::wordsOf(name);
    if (words != " metamorphosis " && words != " diagnosis ") diseases.push_back(words);
  }
  return diseases;
}

// Every disease a text names can be looked up: the index has a name that holds it (or, when a
// sentence opens with other capitalized words, its last words, two at least).
TEST(BundledDataTest, EveryDiseaseATextNamesIsInTheIndex) {
  EXPECT_EQ(diseasesNamedIn("Ticks carry Lyme disease and, in the West, Colorado tick fever."),
            (std::vector<std::string>{" lyme disease ", " colorado tick fever "}));
  EXPECT_EQ(diseasesNamedIn("Sand flies spread leishmaniasis; no metamorphosis; dengue."),
            (std::vector<std::string>{" leishmaniasis ", " dengue "}));
  std::vector<std::string> indexNames;
  for (const char* letter = kIndexLetters; *letter; ++letter) {
    for (const std::string& line : readBundled(indexPath(*letter)).lines) {
      std::string name;
      std::size_t numbersAt = 0;
      std::vector<int> topics;
      if (!parseIndexLine(line, name, numbersAt, topics)) continue;
      for (const auto& form : text_matching::nameForms(name))
        for (const std::string& last : form.lasts) indexNames.push_back(form.lead + last + " ");
    }
  }
  auto indexed = [&](const std::string& words) {
    return std::any_of(indexNames.begin(), indexNames.end(), [&](const std::string& name) {
      return name.find(words) != std::string::npos;
    });
  };
  const Topics& topics = bundledTopics();
  for (int n = 1; n <= 38; ++n) {
    for (const std::string& disease : diseasesNamedIn(bodyText(topics.file(n)))) {
      bool found = indexed(disease);
      // "In Europe Lyme disease": drop opening words while two are left.
      for (std::size_t cut = disease.find(' ', 1);
           !found && cut != std::string::npos &&
           std::count(disease.begin() + cut, disease.end(), ' ') >= 3;
           cut = disease.find(' ', cut + 1))
        found = indexed(disease.substr(cut));
      EXPECT_TRUE(found) << topicPath(n) << " names the disease \"" << disease
                         << "\", which the index lacks";
    }
  }
}

// Names filed under a letter without a list (Q, U, V, X, Z) are found by their words under
// another letter, as an entry such as "Angel insect (a zorapteran)" or "Disease, Zika virus".
TEST(BundledDataTest, NamesOfLettersWithoutAListStandUnderOtherLetters) {
  std::string allNames;
  for (const char* letter = kIndexLetters; *letter; ++letter)
    for (const std::string& line : readBundled(indexPath(*letter)).lines)
      allNames += text_matching::wordsOf(line.substr(0, line.find(" .")));
  for (const char* word : {"zorapteran", "zika", "varroa", "velvet", "zebra"})
    EXPECT_NE(allNames.find(std::string(" ") + word + " "), std::string::npos) << word;
}

// The metric figures of a text that stand outside brackets, as "line: figure": the texts give the
// imperial figure first and the metric one after it in brackets, "3/8 inch (1 cm)", never the
// metric alone.
std::vector<std::string> bareMetricFigures(const std::vector<std::string>& lines) {
  static const std::regex metric(
      R"(\b\d[\d.,]*(?: (?:to|or) \d[\d.,]*)? ?(mm|cm|km|kg|g|m|meters?|millimeters?|centimeters?|kilometers?|grams?|hectares?)\b)");
  std::vector<std::string> bare;
  int depth = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::size_t scanned = 0;
    for (auto m = std::sregex_iterator(line.begin(), line.end(), metric);
         m != std::sregex_iterator(); ++m) {
      for (; scanned < static_cast<std::size_t>(m->position()); ++scanned)
        depth += line[scanned] == '(' ? 1 : line[scanned] == ')' ? -1 : 0;
      if (depth <= 0) bare.push_back(std::to_string(i + 1) + ": " + m->str());
    }
    for (; scanned < line.size(); ++scanned)
      depth += line[scanned] == '(' ? 1 : line[scanned] == ')' ? -1 : 0;
    if (line.empty()) depth = 0;
  }
  return bare;
}

TEST(BundledDataTest, MetricFiguresFollowTheImperialOnesInBrackets) {
  EXPECT_EQ(bareMetricFigures({"a body about 1 cm long,", "legs 3/8 inch (1", "cm) long"}),
            (std::vector<std::string>{"1: 1 cm"}));
  EXPECT_TRUE(bareMetricFigures({"up to 6 inches (15 cm), 10 to 20 minutes"}).empty());
  const Topics& topics = bundledTopics();
  for (int n = 1; n <= 38; ++n) {
    const DataFile& f = topics.file(n);
    const std::vector<std::string> body(f.lines.begin() + std::min<std::size_t>(2, f.lines.size()),
                                        f.lines.end());
    for (const std::string& figure : bareMetricFigures(body))
      ADD_FAILURE() << topicPath(n) << ": body line " << figure << " without the imperial figure";
  }
}

// Spellings of the other side of the Atlantic: the texts use American spelling throughout.
const std::set<std::string>& britishSpellings() {
  static const std::set<std::string> words = {
      "aeroplane",   "aluminium",    "anaemia",    "anaesthetic",  "analyse",     "apologise",
      "armour",      "armoured",     "behaviour",  "behaviours",   "catalogue",   "centre",
      "centres",     "colour",       "coloured",   "colourful",    "colours",     "defence",
      "diarrhoea",   "favour",       "favourite",  "fertilise",    "fertilised",  "fibre",
      "fibres",      "flavour",      "grey",       "greyish",      "harbour",     "honour",
      "jewellery",   "labour",       "licence",    "litre",        "litres",      "metre",
      "metres",      "minimise",     "mould",      "moulds",       "mouldy",      "moult",
      "moulted",     "moulting",     "moults",     "neighbour",    "odour",       "odours",
      "oesophagus",  "offence",      "organise",   "paediatric",   "paralyse",    "paralysed",
      "plough",      "practise",     "programme",  "realise",      "recognise",   "recognised",
      "recognising", "specialised",  "sterilise",  "sterilised",   "travelled",   "travelling",
      "tyre",        "unfertilised", "whilst",     "woollen",      "humour",      "vigour",
      "manoeuvre",   "haemorrhage",  "oedema",     "faeces",       "foetus",      "sceptical",
      "kerb",        "storey",       "cheque",     "grey-brown",   "mollusc",     "molluscs",
      "defences",    "offences",     "labelled",   "organisation", "colouration", "centred",
      "millimetre",  "millimetres",  "centimetre", "centimetres",  "kilometre",   "kilometres",
  };
  return words;
}

// A line with the names of bodies that spell themselves their own way ("Poisons Information
// Centre") left out: a name is written as its owner writes it.
std::string withoutOwnNames(std::string line) {
  static const std::regex names(
      R"(Poisons (Information )?Centre|Information Centre|Centre antipoison)");
  return std::regex_replace(line, names, " ");
}

// The parts of a text that make up the house style: one opening, headings set off by a blank line,
// one bullet form ("- " at the margin), American spelling, and a metric figure beside every
// imperial one.
TEST(BundledDataTest, TopicTextsKeepOneStyle) {
  const Topics& topics = bundledTopics();
  const std::regex imperial(
      R"((\d[\d,]*(?: \d+/\d+)?|\d+/\d+|\ban?|\bhalf an?|\bseveral|\bone|\btwo|\bthree|\bfour|\bfive|\bsix|\bten|\btwelve|\bfew)\s+(?:square\s+)?(inch|inches|foot|feet|yard|yards|mile|miles|acre|acres|pound|pounds|ounce|ounces)\b)",
      std::regex::icase);
  const std::regex metric(
      R"(^[^.;]{0,50}?\([^)]*\d[^)]*\b(mm|cm|m|km|kg|g|ha|hectares?|square meters?|meters?|kilometers?|grams?)\b)",
      std::regex::icase);
  std::vector<std::string> problems;
  for (int n = 1; n <= 38; ++n) {
    const DataFile& f = topics.file(n);
    for (std::size_t i = 2; i < f.lines.size(); ++i) {
      const std::string& line = f.lines[i];
      // A heading: a line at the margin whose letters, up to any note in brackets, are capitals.
      const std::string head = line.substr(0, line.find(" ("));
      int letters = 0;
      bool capitals = !line.empty() && std::isupper(static_cast<unsigned char>(line[0]));
      for (unsigned char c : head) {
        if (std::isalpha(c)) ++letters;
        if (std::islower(c)) capitals = false;
      }
      if (capitals && letters >= 4 && i > 2 && !f.lines[i - 1].empty())
        problems.push_back(at(f, i) + "no blank line before the heading " + line);
      // Every text opens alike: a heading on its first body line, then a blank line.
      if (i == 2 && !(capitals && letters >= 4 && f.lines.size() > 3 && f.lines[3].empty()))
        problems.push_back(at(f, i) + "the text does not open with a heading and a blank line");
      const std::size_t lead = line.find_first_not_of(' ');
      if (lead != std::string::npos && lead > 0 && line.compare(lead, 2, "- ") == 0)
        problems.push_back(at(f, i) + "indented bullet");
      if (line.compare(0, 2, "* ") == 0 || line.compare(0, 2, "\x07 ") == 0)
        problems.push_back(at(f, i) + "bullet other than \"- \"");
      const std::string words = text_matching::wordsOf(withoutOwnNames(line));
      for (std::size_t w = 1; w < words.size();) {
        const std::size_t end = words.find(' ', w);
        const std::string word = words.substr(w, end - w);
        if (britishSpellings().count(word))
          problems.push_back(at(f, i) + "British spelling " + word);
        w = end + 1;
      }
      if (text_matching::wordsOf(line).find(" per cent ") != std::string::npos)
        problems.push_back(at(f, i) + "British spelling per cent");
    }
    const std::string text = bodyText(f);
    for (auto m = std::sregex_iterator(text.begin(), text.end(), imperial);
         m != std::sregex_iterator(); ++m) {
      const std::string after = text.substr(m->position() + m->length());
      if (!std::regex_search(after, metric))
        problems.push_back(topicPath(n) + ": \"" + m->str() + "\" without a metric figure");
    }
  }
  for (const std::string& p : problems) ADD_FAILURE() << p;
}

// The last parts of animal names that are written now as one word, now as two ("antlion", "ant
// lion"; "walkingstick", "walking stick").
const std::vector<std::string> kNameEndings = {
    "fly",   "flies", "bug",    "bugs",    "bee",     "bees", "lion",
    "lions", "stick", "sticks", "jacket",  "jackets", "worm", "worms",
    "louse", "lice",  "hopper", "hoppers", "fish",    "ant",  "ants"};

// Names of one animal that differ by more than a blank: the form the texts use, and the one they
// leave aside.
struct NameVariant {
  const char* use;
  const char* instead;
};
const NameVariant kNameVariants[] = {
    {"mantisfly", "mantidfly"},
    {"fairyfly", "fairy wasp"},
};

// A text with every passage in double quotation marks blanked out: a name cited in quotes ("also
// written \"walking sticks\"") is mentioned, not used.
std::string withoutQuotes(std::string text) {
  bool quoted = false;
  for (char& c : text) {
    if (c == '"') quoted = !quoted;
    if (quoted || c == '"') c = ' ';
  }
  return text;
}

// Where a set of texts (from wordsOf, quotations left out) names one animal in two ways: a name
// written as one word in one text and as two in another ("ant lion" beside "antlion"), or a form
// set aside above. Each slip is reported with the label of the text that has it.
std::set<std::string> nameSlips(const std::vector<std::string>& texts,
                                const std::vector<std::string>& labels) {
  std::set<std::string> vocabulary;
  for (const std::string& words : texts) {
    for (std::size_t w = 1; w < words.size();) {
      const std::size_t end = words.find(' ', w);
      vocabulary.insert(words.substr(w, end - w));
      w = end + 1;
    }
  }
  std::set<std::string> slips;
  for (std::size_t n = 0; n < texts.size(); ++n) {
    const std::string& words = texts[n];
    std::string previous;
    for (std::size_t w = 1; w < words.size();) {
      const std::size_t end = words.find(' ', w);
      const std::string word = words.substr(w, end - w);
      const bool animal =
          std::find(kNameEndings.begin(), kNameEndings.end(), word) != kNameEndings.end();
      // "may fly" is a verb far more often than a misspelt mayfly.
      if (animal && previous.size() >= 3 && previous != "may" && vocabulary.count(previous + word))
        slips.insert(labels[n] + ": \"" + previous + " " + word + "\" beside \"" + previous + word +
                     "\"");
      previous = word;
      w = end + 1;
    }
    for (const NameVariant& v : kNameVariants) {
      if (text_matching::names(words, v.instead))
        slips.insert(labels[n] + ": \"" + v.instead + "\" for \"" + v.use + "\"");
    }
  }
  return slips;
}

TEST(BundledDataTest, NameSlipsAreFoundAcrossTexts) {
  using text_matching::wordsOf;
  struct Case {
    std::vector<const char*> texts;
    std::size_t slips;
  };
  const Case cases[] = {
      {{"the antlion digs a pit", "an ant lion larva"}, 1},
      {{"Bumble bees nest", "bumble bees and honey bees"}, 0},
      {{"a bumblebee", "the bumble bee"}, 1},
      {{"Mantisflies hunt", "mantidflies hunt"}, 1},
      {{"a mantidfly"}, 1},
      {{"smallest fairy wasps"}, 1},
      {{"a mayfly", "adults may fly far"}, 0},
      {{"the fire, ant and bee", "fireants"}, 0},
      {{"Walkingsticks (also written \"walking sticks\")", "a walkingstick"}, 0},
      {{"Walkingsticks (also written walking sticks)"}, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> texts, labels;
    for (const char* t : c.texts) {
      texts.push_back(wordsOf(withoutQuotes(t)));
      labels.push_back(t);
    }
    EXPECT_EQ(nameSlips(texts, labels).size(), c.slips) << c.texts.front();
  }
}

// One name for one animal throughout the texts; another spelling may be cited in quotes.
TEST(BundledDataTest, TopicTextsSpellAnAnimalOneWay) {
  const Topics& topics = bundledTopics();
  std::vector<std::string> texts, labels;
  for (int n = 1; n <= 38; ++n) {
    texts.push_back(text_matching::wordsOf(withoutQuotes(shownText(topics.file(n)))));
    labels.push_back(topicPath(n));
  }
  for (const std::string& p : nameSlips(texts, labels)) ADD_FAILURE() << p;
}

}  // namespace
