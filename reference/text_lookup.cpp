#include "reference/text_lookup.h"

#include <algorithm>
#include <map>
#include <memory>

#include "console/ascii.h"
#include "console/error_code.h"
#include "reference/data_file_reader.h"
#include "reference/index_words.h"

namespace reference {

using console::ErrorCode;
using console::kNoError;

namespace {

// Opens `path` and passes its lines to `line` until the file ends or `line` returns false. The
// first `headerLines` are read without a test for the end, as the viewer reads a file's header, so
// that a file shorter than its header fails with kInputPastEnd.
// `skip`, when given, is asked before each line where in the text ahead the first line that may
// interest the caller is; the lines before it are passed over unread.
template <typename LineFunction>
ErrorCode readLines(shell::DataFileSystem& files, const std::string& path, int headerLines,
                    LineFunction&& line, const WordQuery* skip = nullptr) {
  std::unique_ptr<shell::ByteStream> stream;
  if (const ErrorCode code = files.open(path, stream)) return code;
  DataFileReader reader(std::move(stream));
  for (int n = 0;; ++n) {
    if (skip) {
      const std::string_view ahead = reader.plainAhead();
      if (!ahead.empty()) reader.skipLinesBefore(std::min(skip->findStart(ahead), ahead.size()));
    }
    std::string_view text;
    if (const ErrorCode code = reader.nextLine(text)) {
      // After the header, running out of lines is the end of the file.
      return code == kInputPastEnd && n >= headerLines ? kNoError : code;
    }
    if (!line(text)) return kNoError;
  }
}

}  // namespace

ErrorCode readTopic(shell::DataFileSystem& files, int topic,
                    const std::function<void(std::string_view)>& line) {
  // The title is handed on once the whole header is there; line 2 is never shown.
  int n = 0;
  std::string title;
  return readLines(files, topicPath(topic), 2, [&](std::string_view text) {
    if (n == 0) title = text;
    if (n == 1) line(title);
    if (n++ > 1) line(text);
    return true;
  });
}

ErrorCode readTitle(shell::DataFileSystem& files, int topic, std::string& title) {
  return readLines(files, topicPath(topic), 1, [&](std::string_view text) {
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
  return WordQuery(words).matches(text);
}

ErrorCode findInIndex(shell::DataFileSystem& files, std::string_view words,
                      std::vector<IndexEntry>& found, std::string& failedPath) {
  const WordQuery query(words);
  // The entries found, by key, each under the first natural form met (or the first form at all).
  struct Found {
    IndexEntry entry;
    bool natural = false;
  };
  std::map<std::string, Found> byKey;
  ErrorCode failure = kNoError;
  for (char letter : kIndexLetters) {
    const std::string path = indexPath(console::lower(letter));
    const ErrorCode code = readLines(
        files, path, 0,
        [&](std::string_view line) {
          if (!query.mayMatch(line)) return true;
          IndexEntry entry = parseIndexLine(line);
          if (!query.matches(entry.name)) return true;
          const bool natural = !isInverted(entry.name);
          auto [it, fresh] = byKey.try_emplace(entryKey(entry.name));
          Found& kept = it->second;
          if (fresh || (natural && !kept.natural)) {
            std::swap(kept.entry.name, entry.name);
            kept.natural = natural;
          }
          kept.entry.topics.insert(kept.entry.topics.end(), entry.topics.begin(),
                                   entry.topics.end());
          return true;
        },
        &query);
    if (code && !failure) {
      failure = code;
      failedPath = path;
    }
  }
  const std::size_t before = found.size();
  for (auto& [key, kept] : byKey) {
    IndexEntry& entry = kept.entry;
    if (!kept.natural) entry.name = naturalForm(entry.name);
    std::sort(entry.topics.begin(), entry.topics.end());
    entry.topics.erase(std::unique(entry.topics.begin(), entry.topics.end()), entry.topics.end());
    found.push_back(std::move(entry));
  }
  std::stable_sort(found.begin() + static_cast<std::ptrdiff_t>(before), found.end(),
                   [](const IndexEntry& a, const IndexEntry& b) {
                     return std::lexicographical_compare(
                         a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                         [](char x, char y) { return console::lower(x) < console::lower(y); });
                   });
  return failure;
}

}  // namespace reference
