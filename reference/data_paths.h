// Where each text lives, in the program's DOS-style paths: one place for the viewer, the menus
// and the command line.
#pragma once

#include <string>
#include <string_view>

namespace reference {

// The topics: the groups 1 to 28, then the first-aid topics 29 to 38.
constexpr int kFirstTopic = 1;
constexpr int kLastTopic = 38;
// The letters that have an index list, in the order the index shows them.
constexpr std::string_view kIndexLetters = "ABCDEFGHIJKLMNOPRSTWY";

// The file of a topic: "orders\o<n>" for the groups 1 to 28, "fa\fa<n>" for the first-aid topics
// 29 to 38.
std::string topicPath(int topic);
// The index list of a letter, as given: "azarthro\barthros" (file names are matched without
// regard to letter case).
std::string indexPath(char letter);

}  // namespace reference
