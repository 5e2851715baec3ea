#include "reference/index_words.h"

#include <cstdint>
#include <cstring>

#include "console/ascii.h"

namespace reference {

namespace {

// Words of one character are never joined to the next: "a bug" is not "abug".
constexpr std::size_t kShortestJoined = 2;
// How many typed words in a row may stand for one word of a name.
constexpr std::size_t kMostJoined = 4;

bool isWordCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return console::isLetter(u) || console::isDigit(u) || u >= 128;
}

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

bool endsWith(std::string_view word, std::string_view end) {
  return word.size() >= end.size() && word.substr(word.size() - end.size()) == end;
}

// A word in lower case without its plural ending: "flies" is "fly", "mosquitoes" "mosquito",
// "boxes" "box", "ticks" "tick"; "grass", "mantis" and "asparagus" stay. At least the first two
// letters always stay as they are.
std::string singular(std::string word) {
  const std::size_t n = word.size();
  if (n >= 5 && endsWith(word, "ies")) {
    word.resize(n - 3);
    return word + "y";
  }
  for (std::string_view end : {"oes", "sses", "shes", "ches", "xes", "zes", "uses", "ises"}) {
    if (n >= 5 && endsWith(word, end)) {
      word.resize(n - 2);
      return word;
    }
  }
  if (n >= 3 && word.back() == 's' && !endsWith(word, "ss") && !endsWith(word, "us") &&
      !endsWith(word, "is"))
    word.pop_back();
  return word;
}

// Whether `term` begins `word`, as written or as its singular.
bool begins(std::string_view term, const std::string& word, const std::string& single) {
  return word.starts_with(term) || single.starts_with(term);
}

// Whether `term` begins a word of the name, or spells words of it in a row and begins the next.
bool termFound(std::string_view term, const std::vector<std::string>& words,
               const std::vector<std::string>& singulars) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (begins(term, words[i], singulars[i])) return true;
    if (words[i].size() < kShortestJoined) continue;
    std::string_view rest = term;
    for (std::size_t j = i;
         j + 1 < words.size() && rest.size() > words[j].size() && rest.starts_with(words[j]); ++j) {
      rest.remove_prefix(words[j].size());
      if (begins(rest, words[j + 1], singulars[j + 1])) return true;
    }
  }
  return false;
}

// The comma of an inverted name: the one comma outside brackets, with text on both sides.
std::size_t inversionComma(std::string_view name) {
  std::size_t comma = std::string_view::npos;
  int depth = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '(') ++depth;
    if (name[i] == ')' && depth > 0) --depth;
    if (name[i] != ',' || depth > 0) continue;
    if (comma != std::string_view::npos) return std::string_view::npos;
    comma = i;
  }
  if (comma == 0 || comma == std::string_view::npos) return std::string_view::npos;
  if (name.find_first_not_of(' ', comma + 1) == std::string_view::npos)
    return std::string_view::npos;
  return comma;
}

std::string_view trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

}  // namespace

WordQuery::WordQuery(std::string_view words) : words_(wordsOf(words)) {
  for (std::size_t k = 0; k < words_.size(); ++k) {
    std::vector<std::string>& joined = terms_.emplace_back();
    std::string run;
    for (std::size_t l = k; l < words_.size() && l - k < kMostJoined; ++l) {
      if (l > k && words_[l - 1].size() < kShortestJoined) break;
      run += words_[l];
      joined.push_back(singular(run));
    }
  }
  if (!words_.empty()) {
    const std::string& first = terms_[0][0];
    start_ = first.substr(0, first.size() >= 2 ? 2 : 1);
  }
}

std::size_t WordQuery::findStart(std::string_view text) const {
  if (start_.empty()) return std::string_view::npos;
  // Looked for eight places at a time, each letter and the one after it: a letter in either case
  // is the same byte once bit 5 is set.
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  const auto first = static_cast<unsigned char>(start_[0]);
  const bool two = start_.size() == 2;
  const auto second = static_cast<unsigned char>(two ? start_[1] : 0);
  const auto foldOf = [](unsigned char c) -> std::uint64_t {
    return console::isLetter(c) ? 0x2020202020202020u : 0;
  };
  const std::uint64_t fold = foldOf(first), foldNext = two ? foldOf(second) : 0;
  const std::uint64_t pattern = kOnes * first, patternNext = kOnes * second;
  const auto at = [&](std::size_t i) {
    return (static_cast<unsigned char>(text[i]) | (fold & 0xFF)) == first &&
           (i == 0 || !isWordCharacter(text[i - 1])) &&
           (!two || (i + 1 < text.size() && console::lower(text[i + 1]) == start_[1]));
  };
  std::size_t i = 0;
  for (; i + 9 <= text.size(); i += 8) {
    std::uint64_t word, next;
    std::memcpy(&word, text.data() + i, 8);
    std::memcpy(&next, text.data() + i + 1, 8);
    // A zero byte where the letter is, followed by the second one when there is one.
    std::uint64_t x = (word | fold) ^ pattern;
    if (two) x |= (next | foldNext) ^ patternNext;
    if (((x - kOnes) & ~x & kHighs) == 0) continue;
    for (std::size_t j = i; j < i + 8; ++j)
      if (at(j)) return j;
  }
  for (; i < text.size(); ++i)
    if (at(i)) return i;
  return std::string_view::npos;
}

bool WordQuery::matches(std::string_view name) const {
  // An inverted name is looked at in its natural order too, where its words stand joined as said:
  // "Bee, bumble" is found by "bumblebee".
  return matchesAsWritten(name) || (isInverted(name) && matchesAsWritten(naturalForm(name)));
}

bool WordQuery::matchesAsWritten(std::string_view name) const {
  if (words_.empty()) return false;
  const std::vector<std::string> words = wordsOf(name);
  std::vector<std::string> singulars;
  singulars.reserve(words.size());
  for (const std::string& word : words) singulars.push_back(singular(word));
  // found[k]: the typed words from k on are all found, each run of them joined or not.
  std::vector<bool> found(words_.size() + 1, false);
  found[words_.size()] = true;
  for (std::size_t k = words_.size(); k-- > 0;) {
    for (std::size_t n = 0; n < terms_[k].size() && !found[k]; ++n)
      found[k] = found[k + n + 1] && termFound(terms_[k][n], words, singulars);
  }
  return found[0];
}

bool isInverted(std::string_view name) {
  return inversionComma(name) != std::string_view::npos;
}

std::string naturalForm(std::string_view name) {
  const std::size_t comma = inversionComma(name);
  if (comma == std::string_view::npos) return std::string(name);
  std::string head(trimmed(name.substr(0, comma)));
  std::string_view rest = trimmed(name.substr(comma + 1));
  std::string_view note;
  if (const std::size_t bracket = rest.find(" ("); bracket != std::string_view::npos) {
    note = rest.substr(bracket);
    rest = trimmed(rest.substr(0, bracket));
  }
  // The head goes into lower case after its modifier unless it is written in capitals ("DDT").
  if (head.size() < 2 || !console::isLetter(head[1]) || console::lower(head[1]) == head[1])
    head[0] = console::lower(head[0]);
  std::string natural = std::string(rest) + " " + head + std::string(note);
  natural[0] = console::upper(natural[0]);
  return natural;
}

std::string entryKey(std::string_view name) {
  std::string key;
  for (char c : naturalForm(name))
    if (isWordCharacter(c)) key += console::lower(c);
  return key;
}

}  // namespace reference
