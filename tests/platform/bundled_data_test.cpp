// The bundled texts, read with the program's own reader: every file there, every line fit for an
// 80-column screen, and an index whose names and topic numbers hold together.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "reference/data_files.h"

namespace {

const std::string kDataDir = std::string(INSECTS_SOURCE_DIR) + "/data";
constexpr const char* kIndexLetters = "abcdefghijklmnoprstwy";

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
    const std::string path = (n <= 28 ? "orders\\o" : "fa\\fa") + std::to_string(n);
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
    const std::string path = std::string("azarthro\\") + *letter + "arthros";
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
    EXPECT_FALSE(readBundled(std::string("azarthro\\") + letter + "arthros").found) << letter;
  }
}

}  // namespace
