#include "reference/text_lookup.h"

#include <memory>

#include "console/ascii.h"
#include "console/error_code.h"
#include "reference/data_file_reader.h"

namespace reference {

namespace {

bool isWordCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return console::isLetter(u) || console::isDigit(u) || u >= 128;
}

// The words of a text, folded to lower case.
std::vector<std::string> wordsOf(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (isWordCharacter(c)) {
      word += console::lower(c);
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// Opens `path` and passes its lines to `line` until the file ends or `line` returns false. The
// first `headerLines` are read without a test for the end, as the viewer reads a file's header, so
// that a file shorter than its header fails with kInputPastEnd.
int readLines(shell::DataFileSystem& files, const std::string& path, int headerLines,
              const std::function<bool(const std::string&)>& line) {
  std::unique_ptr<shell::ByteStream> stream;
  if (int code = files.open(path, stream)) return code;
  DataFileReader reader(std::move(stream));
  for (int n = 0;; ++n) {
    if (n >= headerLines) {
      bool atEnd = false;
      if (int code = reader.endOfFile(atEnd)) return code;
      if (atEnd) return console::kNoError;
    }
    std::string text;
    if (int code = reader.readLine(text)) return code;
    if (!line(text)) return console::kNoError;
  }
}

// Whether every word of `wanted` begins a word of `text`.
bool containsAll(std::string_view text, const std::vector<std::string>& wanted) {
  if (wanted.empty()) return false;
  const std::vector<std::string> present = wordsOf(text);
  for (const std::string& word : wanted) {
    bool found = false;
    for (const std::string& candidate : present) {
      if (candidate.compare(0, word.size(), word) == 0) {
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

}  // namespace

int readTopic(shell::DataFileSystem& files, int topic,
              const std::function<void(const std::string&)>& line) {
  // The title is handed on once the whole header is there; line 2 is never shown.
  int n = 0;
  std::string title;
  return readLines(files, topicPath(topic), 2, [&](const std::string& text) {
    if (n == 0) title = text;
    if (n == 1) line(title);
    if (n++ > 1) line(text);
    return true;
  });
}

int readTitle(shell::DataFileSystem& files, int topic, std::string& title) {
  return readLines(files, topicPath(topic), 1, [&](const std::string& text) {
    title = text;
    return false;
  });
}

IndexEntry parseIndexLine(std::string_view line) {
  std::size_t end = line.find_last_not_of(' ');
  if (end == std::string_view::npos) return {};
  std::string_view text = line.substr(0, end + 1);
  // The numbers at the end: digits, commas and blanks after the leader's last dot.
  const std::size_t numbersStart = text.find_last_not_of("0123456789, ") + 1;
  const std::string_view numbers = text.substr(numbersStart);
  IndexEntry entry;
  if (numbersStart > 0 && text[numbersStart - 1] == '.' &&
      numbers.find_first_of("0123456789") != std::string_view::npos) {
    int value = -1;
    for (char c : std::string(numbers) + ",") {
      if (console::isDigit(static_cast<unsigned char>(c))) {
        value = (value < 0 ? 0 : value) * 10 + (c - '0');
        if (value > 999) value = 999;  // no topic; and no overflow from a run of digits
      } else if (c == ',' && value >= 0) {
        entry.topics.push_back(value);
        value = -1;
      }
    }
    text = text.substr(0, text.find_last_not_of(". ", numbersStart - 1) + 1);
    if (text.find_first_not_of(". ") == std::string_view::npos) text = {};
  }
  entry.name = std::string(text.substr(0, text.find_last_not_of(' ') + 1));
  return entry;
}

bool containsWords(std::string_view text, std::string_view words) {
  return containsAll(text, wordsOf(words));
}

int findInIndex(shell::DataFileSystem& files, std::string_view words,
                std::vector<IndexEntry>& found, std::string& failedPath) {
  const std::vector<std::string> wanted = wordsOf(words);
  int failure = console::kNoError;
  for (char letter : kIndexLetters) {
    const std::string path = indexPath(console::lower(letter));
    const int code = readLines(files, path, 0, [&](const std::string& line) {
      IndexEntry entry = parseIndexLine(line);
      if (containsAll(entry.name, wanted)) found.push_back(std::move(entry));
      return true;
    });
    if (code && !failure) {
      failure = code;
      failedPath = path;
    }
  }
  return failure;
}

}  // namespace reference
