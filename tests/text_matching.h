// Reading the bundled texts as a reader would: words across line breaks, index names in their
// inverted and plural forms, and the topic numbers a sentence sends the reader to.
#pragma once

#include <algorithm>
#include <cctype>
#include <regex>
#include <string>
#include <vector>

namespace text_matching {

// The words of a text, lower-cased and separated by single blanks, with a blank at each end. A
// line break, a hyphen and any other mark separate words; a comma stands as a word of its own (it
// breaks a name but joins a list), and so does a full stop, colon, semicolon, question or
// exclamation mark, as "." (it ends a sentence, so "a fire. Ants" names no fire ant). A
// possessive "'s" is dropped, so "mantis's" reads as "mantis". Bytes outside ASCII (box drawing)
// separate words too.
inline std::string wordsOf(const std::string& text) {
  std::string out = " ";
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = at(i);
    if (c == '\'' && i + 1 < text.size() && std::tolower(at(i + 1)) == 's' &&
        (i + 2 == text.size() || !std::isalnum(at(i + 2)))) {
      ++i;  // the "s" goes too
      continue;
    }
    if (c == '\'') continue;
    if (c < 128 && std::isalnum(c)) {
      out += static_cast<char>(std::tolower(c));
      continue;
    }
    if (out.back() != ' ') out += ' ';
    if (c == ',') out += ", ";
    if (c == '.' || c == ':' || c == ';' || c == '?' || c == '!') out += ". ";
  }
  if (out.back() != ' ') out += ' ';
  return out;
}

// The text with its asides in brackets left out: "the blacklegged (deer) tick" also reads as
// "the blacklegged tick".
inline std::string withoutAsides(const std::string& text) {
  std::string out;
  int depth = 0;
  for (char c : text) {
    if (c == '(' || c == '[') ++depth;
    if (depth == 0) out += c;
    if ((c == ')' || c == ']') && depth > 0) --depth;
  }
  return out;
}

// A text as a reader takes its names in: its words (wordsOf), then, after a full stop, its words
// once more with the asides left out, so a name split by an aside is found as well.
inline std::string readingOf(const std::string& text) {
  return wordsOf(text + " . " + withoutAsides(text));
}

// The forms of one word that a reader takes for the same word: singular and plural.
inline std::vector<std::string> numberForms(const std::string& w) {
  std::vector<std::string> forms{w, w + "s", w + "es"};
  auto ends = [&](const char* tail) {
    const std::string t(tail);
    return w.size() > t.size() && w.compare(w.size() - t.size(), t.size(), t) == 0;
  };
  auto stem = [&](std::size_t cut) { return w.substr(0, w.size() - cut); };
  // "louse" and "man" stand alone as well as at the end of a word ("booklouse", "harvestman").
  auto endsOrIs = [&](const char* tail) { return w == tail || ends(tail); };
  if (ends("y")) forms.push_back(stem(1) + "ies");
  if (ends("ies")) forms.push_back(stem(3) + "y");
  if (ends("es")) forms.push_back(stem(2));
  if (ends("s")) forms.push_back(stem(1));
  if (endsOrIs("louse")) forms.push_back(stem(5) + "lice");
  if (endsOrIs("lice")) forms.push_back(stem(4) + "louse");
  if (endsOrIs("man")) forms.push_back(stem(3) + "men");
  if (endsOrIs("men")) forms.push_back(stem(3) + "man");
  if (ends("a")) forms.push_back(w + "e");
  if (ends("ae")) forms.push_back(stem(1));
  if (ends("us")) forms.push_back(stem(2) + "i");
  if (ends("i")) forms.push_back(stem(1) + "us");
  if (ends("um")) forms.push_back(stem(2) + "a");
  if (ends("is")) forms.push_back(stem(2) + "es");
  if (ends("sis")) forms.push_back(stem(1) + "des");  // chrysalis, chrysalides
  return forms;
}

// One way a text may name an index entry: the leading words, as " m1 m2 " (or " " for a
// one-word name), and the last word in its singular and plural forms.
struct NameForm {
  std::string lead;
  std::vector<std::string> lasts;
};

// The forms of an index entry. The entry "Ant, fire" stands for "fire ant" (or "ant fire" as
// written); a note in brackets is not part of the name, and "Antenna / Antennae" offers two.
inline std::vector<NameForm> nameForms(const std::string& entry) {
  std::string bare;
  int depth = 0;
  for (char c : entry) {
    if (c == '(') ++depth;
    if (depth == 0) bare += c;
    if (c == ')' && depth > 0) --depth;
  }
  std::vector<std::string> alternatives;
  for (std::size_t start = 0;;) {
    const std::size_t slash = bare.find(" / ", start);
    alternatives.push_back(bare.substr(start, slash - start));
    if (slash == std::string::npos) break;
    start = slash + 3;
  }
  std::vector<NameForm> forms;
  for (const std::string& name : alternatives) {
    std::vector<std::string> orders{name};
    const std::size_t comma = name.find(", ");
    if (comma != std::string::npos)
      orders.push_back(name.substr(comma + 2) + " " + name.substr(0, comma));
    for (const std::string& phrase : orders) {
      const std::string words = wordsOf(phrase);  // " w1 w2 ... wn "
      if (words.size() <= 2) continue;
      const std::size_t lastStart = words.rfind(' ', words.size() - 2) + 1;
      forms.push_back({words.substr(0, lastStart),
                       numberForms(words.substr(lastStart, words.size() - 1 - lastStart))});
    }
  }
  return forms;
}

// The kinds an index entry belongs to: the last word of its name in natural order ("ant" for "Ant,
// fire" and for "Army ant", "bug" for "Water bug, giant"), and the last word of a note in brackets
// that says what it is ("wasp" for "Cicada killer (a wasp)"). A one-word name has no kind.
inline std::vector<std::string> kindsOf(const std::string& entry) {
  auto lastWord = [](const std::string& phrase, bool alone) {
    const std::string words = wordsOf(phrase);
    const std::size_t lastStart = words.rfind(' ', words.size() - 2) + 1;
    if (words.size() <= 2 || (lastStart == 1 && !alone)) return std::string();
    return words.substr(lastStart, words.size() - 1 - lastStart);
  };
  std::vector<std::string> kinds;
  const std::size_t note = entry.find(" (");
  std::string name = entry.substr(0, std::min(note, entry.find(" / ")));
  const std::size_t comma = name.find(", ");
  const std::string kind = lastWord(name.substr(0, comma), comma != std::string::npos);
  if (!kind.empty()) kinds.push_back(kind);
  if (note != std::string::npos) {
    const std::string noted =
        lastWord(entry.substr(note + 2, entry.find(')', note) - note - 2), true);
    if (!noted.empty()) kinds.push_back(noted);
  }
  return kinds;
}

// Whether `words` (from wordsOf) names the index entry in one of its forms: as a phrase, or with
// its leading words in a list before the last ("German, American and Oriental cockroaches" names
// the American cockroach; each item of the list is a word or a hyphened pair).
inline bool names(const std::string& words, const std::string& entry) {
  for (const NameForm& form : nameForms(entry)) {
    for (const std::string& last : form.lasts) {
      if (words.find(form.lead + last + " ") != std::string::npos) return true;
    }
    if (form.lead.size() <= 1) continue;
    std::string lasts;
    for (const std::string& last : form.lasts) lasts += (lasts.empty() ? "" : "|") + last;
    const std::string item = "[a-z0-9]+(?: [a-z0-9]+)?";
    const std::regex listed(form.lead.substr(0, form.lead.size() - 1) + "(?: , " + item +
                            ")*(?: ,)? (?:and|or) " + item + " (?:" + lasts + ") ");
    if (std::regex_search(words, listed)) return true;
  }
  return false;
}

// A cross-reference: "see 4", "(see 4 and 5)", "see also 29", "see 29 to 38", "see 16, 17".
struct Reference {
  std::vector<int> topics;
  std::string context;  // the words around it, to say where it stands
};

// The references of a text whose lines are joined with blanks.
inline std::vector<Reference> referencesIn(const std::string& text) {
  std::vector<Reference> found;
  auto lowerAt = [&](std::size_t i) { return std::tolower(static_cast<unsigned char>(text[i])); };
  auto digitAt = [&](std::size_t i) {
    return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
  };
  for (std::size_t i = 0; i + 4 <= text.size(); ++i) {
    if (lowerAt(i) != 's' || lowerAt(i + 1) != 'e' || lowerAt(i + 2) != 'e' || text[i + 3] != ' ')
      continue;
    if (i > 0 && std::isalpha(static_cast<unsigned char>(text[i - 1]))) continue;
    std::size_t j = i + 4;
    if (text.compare(j, 5, "also ") == 0) j += 5;
    if (!digitAt(j)) continue;
    Reference ref;
    for (;;) {
      int value = 0;
      while (digitAt(j)) value = value * 10 + (text[j++] - '0');
      ref.topics.push_back(value);
      std::size_t next = std::string::npos;
      for (const char* joint : {", ", " and ", " to ", " or "}) {
        const std::string s(joint);
        if (text.compare(j, s.size(), s) == 0 && digitAt(j + s.size())) next = j + s.size();
      }
      if (next == std::string::npos) break;
      j = next;
    }
    const std::size_t from = i >= 40 ? i - 40 : 0;
    ref.context = text.substr(from, j - from);
    found.push_back(ref);
    i = j;
  }
  return found;
}

}  // namespace text_matching
