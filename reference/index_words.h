// How typed words find the names of the index: forgiving of plurals, of words written joined or
// apart, and of hyphens; and the natural form of an inverted name ("Hornet, bald-faced" is the
// "Bald-faced hornet").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace reference {

// Words are runs of letters, digits and characters above 127, compared in lower case.
//
// A typed word is found in a name when it begins a word of the name, either as typed or with the
// plural endings of both taken off ("mosquitoes" finds "Mosquito", "fly" finds "Flies"); when it
// spells several words of the name in a row ("housefly" finds "House fly"); and several typed
// words count as one when the name writes them joined ("caddis fly" finds "Caddisfly"). Every
// typed word must be found, in any order: "velvet ant" finds "Ant, velvet"; words joined or split
// are looked for in the name as written and in its natural form ("bumblebee" finds "Bee,
// bumble").
class WordQuery {
 public:
  explicit WordQuery(std::string_view words);

  // Whether there was a word to look for.
  bool empty() const { return words_.empty(); }
  // A quick test that every name found passes: some word of `text` begins with the first two
  // letters the query begins with.
  bool mayMatch(std::string_view text) const { return findStart(text) != std::string_view::npos; }
  // Where in `text` the first word that begins so is, or npos.
  std::size_t findStart(std::string_view text) const;
  // Whether the query finds `name`.
  bool matches(std::string_view name) const;

 private:
  bool matchesAsWritten(std::string_view name) const;

  // The typed words, and for each run of them in a row (up to a few) their joined form without
  // its plural ending: terms_[k][n] joins the words k to k + n.
  std::vector<std::string> words_;
  std::vector<std::vector<std::string>> terms_;
  std::string start_;  // the first one or two letters of every name found
};

// The key under which two forms of one entry meet: "Bald-faced hornet", "Hornet, bald-faced" and
// "Baldfaced hornet" all have the same.
std::string entryKey(std::string_view name);
// The name as said: "Hornet, bald-faced" is "Bald-faced hornet", "Ant, velvet (a wasp)" is
// "Velvet ant (a wasp)"; a name without one comma outside brackets is left as it is.
std::string naturalForm(std::string_view name);
// Whether `name` is written inverted, with its comma.
bool isInverted(std::string_view name);

}  // namespace reference
