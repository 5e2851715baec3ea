// The texts read outside the screens, for the command line: a topic's text line by line, the
// list of topics with their titles, and the index entries that contain some words. Lines stay in
// code page 437; the caller turns them into what its output needs.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/error_code.h"
#include "reference/data_paths.h"
#include "shell/data_file_system.h"

namespace reference {

// Reads topic `topic`: `line` receives its title (line 1), then every line of its body (line 2,
// which nothing shows, is skipped). A file of fewer than two lines is kInputPastEnd, as on the
// screen.
console::ErrorCode readTopic(shell::DataFileSystem& files, int topic,
                             const std::function<void(std::string_view)>& line);
// Reads the title of topic `topic`.
console::ErrorCode readTitle(shell::DataFileSystem& files, int topic, std::string& title);

// One line of an index list: "Ant, velvet (a wingless wasp) ......... 28, 38" is the name
// "Ant, velvet (a wingless wasp)" with the topics 28 and 38. A line without a dot leader and
// numbers at its end is a name without topics.
struct IndexEntry {
  std::string name;
  std::vector<int> topics;
};
IndexEntry parseIndexLine(std::string_view line);

// Whether `words` find `text` by the rule of reference/index_words.h: "velvet ant" is in "Ant,
// velvet" and in "Cow killer (velvet ant)", "mosquitoes" in "Mosquito", "ant" not in "Plant bug".
// False when `words` has none.
bool containsWords(std::string_view text, std::string_view words);

// Every entry of the index lists that `words` find, once: an entry filed in both its forms
// ("Bald-faced hornet" and "Hornet, bald-faced") is found under its natural form with the topics
// of both, and an entry filed only inverted is named in its natural form ("Ant, velvet" as "Velvet
// ant"). In the order of their names, letter case ignored. A list that fails is passed over:
// `found` holds the others' entries, and the first failure's error code is returned with its path
// in `failedPath`.
console::ErrorCode findInIndex(shell::DataFileSystem& files, std::string_view words,
                               std::vector<IndexEntry>& found, std::string& failedPath);

}  // namespace reference
