// The content of the identification key: 42 couplets of two leads each, as constant data.
#pragma once

#include <array>
#include <string_view>

namespace key {

constexpr int kCouplets = 42;

struct Lead {
  // The character tested: 1 to 3 lines. The first begins with "1) " or "2) ", every further line
  // with three blanks. Unused lines are empty.
  std::array<std::string_view, 3> textLines;
  // Printed directly under the text lines: three blanks and a label naming what the lead leads
  // to. Empty when the lead has none.
  std::string_view labelLine;
  int next = 0;   // the couplet this lead goes on to (1 = K1 ... 42 = K42); 0 for a terminal lead
  int group = 0;  // for a terminal lead, the topic number of the group it names; 0 for none

  bool terminal() const { return next == 0; }
};

struct Couplet {
  int id;  // 1 = K1 ... 42 = K42
  Lead lead1;
  Lead lead2;
  int previous;  // the couplet shown for answer 3; 0 only for K1

  // Lead 1 or 2, by the answer that takes it.
  const Lead& lead(int number) const { return number == 1 ? lead1 : lead2; }
};

// The table, in order: keyTable()[0] is K1.
const std::array<Couplet, kCouplets>& keyTable();

inline const Couplet& couplet(int id) {
  return keyTable()[static_cast<std::size_t>(id - 1)];
}

}  // namespace key
