#include "key/key_routes.h"

#include <algorithm>
#include <cctype>

#include "key/key_table.h"
#include "reference/menus.h"

namespace key {

namespace {

constexpr std::size_t kWidth = 79;  // the printed lines' width, as the screen's lines
constexpr char kJoin = '\x1f';      // a blank where a line is not to be broken

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// Blanks run together into one.
std::string singleBlanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  return out;
}

// The name of animals that no text describes, from their label: its words up to the first comma
// or parenthesis, first letters capital ("SYMPHYLANS, such as ..." -> "Symphylans").
std::string nameFromLabel(std::string_view label) {
  std::string name = trimmed(label.substr(0, label.find_first_of(",(")));
  bool start = true;
  for (char& c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    c = static_cast<char>(start ? std::toupper(u) : std::tolower(u));
    start = c == ' ';
  }
  return name;
}

void collectEndings(int couplet, int lead, std::vector<Ending>& into) {
  const Lead& l = key::couplet(couplet).lead(lead);
  if (!l.terminal()) {
    collectEndings(l.next, 1, into);
    collectEndings(l.next, 2, into);
    return;
  }
  Ending ending{l.group, l.group ? groupName(l.group) : nameFromLabel(l.labelLine)};
  if (std::find(into.begin(), into.end(), ending) == into.end()) into.push_back(ending);
}

// `words` after `first`, wrapped at the printed width with `indent` before every further line.
std::string wrapped(const std::string& first, const std::string& words, const std::string& indent) {
  std::string out, line = first;
  bool bare = true;  // no word on the line yet
  for (std::size_t at = 0; at < words.size();) {
    std::size_t end = words.find(' ', at);
    if (end == std::string::npos) end = words.size();
    const std::string_view word = std::string_view(words).substr(at, end - at);
    at = end + 1;
    if (!bare && line.size() + 1 + word.size() > kWidth) {
      out += line + "\n";
      line = indent;
      bare = true;
    }
    if (!bare) line += ' ';
    line += word;
    bare = false;
  }
  out += line + "\n";
  std::replace(out.begin(), out.end(), kJoin, ' ');
  return out;
}

// A sentence's end, unless the text has its own.
std::string ended(const std::string& text) {
  return !text.empty() && text.back() == '.' ? text : text + ".";
}

std::string whereItGoes(const Lead& lead) {
  if (!lead.terminal()) return "   Go to couplet " + std::to_string(lead.next) + ".\n";
  if (lead.group == 0)
    return "   End: " + nameFromLabel(lead.labelLine) + ", which no topic describes.\n";
  return wrapped(
      "   End: ", ended("topic " + std::to_string(lead.group) + ", " + groupTitle(lead.group)),
      "     ");
}

std::string leadLines(const Lead& lead) {
  std::string out;
  for (std::string_view line : lead.textLines)
    if (!line.empty()) out += std::string(line) + "\n";
  if (!lead.labelLine.empty()) out += std::string(lead.labelLine) + "\n";
  return out + whereItGoes(lead);
}

std::string heading(const Couplet& c) {
  std::string line = "Couplet " + std::to_string(c.id);
  if (c.previous) line += " (from couplet " + std::to_string(c.previous) + ")";
  return line + "\n";
}

}  // namespace

std::vector<Step> roadTo(int couplet) {
  std::vector<Step> road;
  for (int at = couplet; key::couplet(at).previous != 0;) {
    const Couplet& before = key::couplet(key::couplet(at).previous);
    road.push_back({before.id, before.lead1.next == at ? 1 : 2});
    at = before.id;
  }
  std::reverse(road.begin(), road.end());
  return road;
}

std::vector<Ending> endingsOf(int couplet, int lead) {
  std::vector<Ending> endings;
  collectEndings(couplet, lead, endings);
  std::stable_sort(endings.begin(), endings.end(), [](const Ending& a, const Ending& b) {
    return (a.group ? a.group : 1000) < (b.group ? b.group : 1000);
  });
  return endings;
}

std::string groupTitle(int group) {
  const std::string_view label = reference::kGroupLabels[static_cast<std::size_t>(group - 1)];
  return singleBlanks(trimmed(label.substr(label.find(')') + 1)));
}

std::string groupName(int group) {
  std::string title = groupTitle(group);
  title = title.substr(title.find(':') + 2);  // the animals, after "Order Diptera: "
  // Without what the key leaves out: the examples in brackets, the young stages.
  for (std::string_view cut : {" [", ", & their", " & their"})
    if (const std::size_t at = title.find(cut); at != std::string::npos) title.resize(at);
  return title;
}

std::string printedKey() {
  std::string out = "IDENTIFICATION KEY FOR INSECTS ETC. (AS ADULTS)\n";
  out += wrapped("",
                 "Begin at couplet 1. Of its two leads take the one that fits the animal, and go "
                 "on where that lead says, until a lead ends at a group; its topic number opens "
                 "the group's text.",
                 "");
  for (const Couplet& c : keyTable())
    out += "\n" + heading(c) + leadLines(c.lead1) + leadLines(c.lead2);
  return out;
}

std::string printedCouplet(int number) {
  const Couplet& c = couplet(number);
  std::string out = heading(c);
  for (int lead = 1; lead <= 2; ++lead) {
    out += leadLines(c.lead(lead));
    if (c.lead(lead).terminal()) continue;
    std::string names;
    for (const Ending& e : endingsOf(number, lead)) {
      if (!names.empty()) names += ", ";
      names += e.name + (e.group ? kJoin + ("(" + std::to_string(e.group) + ")") : "");
    }
    out += wrapped("   Can still end at: ", ended(names), "     ");
  }
  return out;
}

}  // namespace key
