// Where the key's leads go: the road from the first couplet down to any couplet, the endings that
// each lead can still reach, the groups' names, and the whole key as a printed key.
#pragma once

#include <string>
#include <vector>

namespace key {

// One lead taken: lead 1 or 2 of a couplet (1 for K1 ... 42 for K42).
struct Step {
  int couplet = 0;
  int lead = 0;
  bool operator==(const Step&) const = default;
};

// The leads taken from K1 to reach `couplet`, in order: empty for K1. The key is a tree, so the
// road to a couplet is the one it was reached by.
std::vector<Step> roadTo(int couplet);

// An ending of the key: a group by its topic number, or (group 0) the animals that no text
// describes, by the name of their label.
struct Ending {
  int group = 0;
  std::string name;
  bool operator==(const Ending&) const = default;
};

// The endings that the lead can still lead to, each once: the groups in order of their topic
// numbers, then the animals without one.
std::vector<Ending> endingsOf(int couplet, int lead);

// A group's menu label without its number: "Order Diptera: (True) Flies & their Maggots".
std::string groupTitle(int group);
// A group's short name for lists of groups: "(True) Flies".
std::string groupName(int group);

// The printed key: every couplet with its number, each lead's lines and where it goes (the next
// couplet, or the group's topic number and title). Lines in the screen's code page, each ending
// in a line feed.
std::string printedKey();
// One couplet as the printed key has it, each lead followed by the groups it can still end at.
std::string printedCouplet(int couplet);

}  // namespace key
