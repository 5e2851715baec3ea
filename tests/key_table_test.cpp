// Invariants of the identification key's table, checked on the data itself: the shape of the
// tree, the outcomes, the layout of every lead and the fit of every couplet screen.
#include "key/key_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using key::Couplet;
using key::kCouplets;
using key::Lead;

// The text lines a lead uses: its first lines, up to the first empty one.
int lineCount(const Lead& lead) {
  int n = 0;
  for (std::string_view line : lead.textLines) n += line.empty() ? 0 : 1;
  return n;
}

std::string where(const Couplet& c, int lead) {
  return std::string("K")
      .append(std::to_string(c.id))
      .append(" lead ")
      .append(std::to_string(lead));
}

TEST(KeyTable, FormsATreeRootedAtK1WhosePreviousLinksPointToTheParent) {
  const auto& table = key::keyTable();
  std::map<int, std::vector<int>> holders;  // couplet -> couplets whose leads go on to it
  for (int i = 0; i < kCouplets; ++i) {
    const Couplet& c = table[static_cast<std::size_t>(i)];
    ASSERT_EQ(c.id, i + 1) << "couplets are stored in order";
    for (int n : {1, 2}) {
      const Lead& lead = c.lead(n);
      ASSERT_GE(lead.next, 0) << where(c, n);
      ASSERT_LE(lead.next, kCouplets) << where(c, n);
      if (!lead.terminal()) holders[lead.next].push_back(c.id);
    }
  }

  EXPECT_EQ(key::couplet(1).previous, 0);
  EXPECT_EQ(holders.count(1), 0u) << "no lead goes back to K1";
  for (int id = 2; id <= kCouplets; ++id) {
    ASSERT_EQ(holders[id].size(), 1u) << "K" << id << " must be the next of exactly one lead";
    EXPECT_EQ(key::couplet(id).previous, holders[id].front()) << "K" << id;
  }

  std::vector<bool> reached(kCouplets + 1, false);
  std::vector<int> pending{1};
  while (!pending.empty()) {
    int id = pending.back();
    pending.pop_back();
    ASSERT_FALSE(reached[static_cast<std::size_t>(id)]) << "K" << id << " reached twice";
    reached[static_cast<std::size_t>(id)] = true;
    for (int n : {1, 2})
      if (int next = key::couplet(id).lead(n).next; next != 0) pending.push_back(next);
  }
  for (int id = 1; id <= kCouplets; ++id) EXPECT_TRUE(reached[static_cast<std::size_t>(id)]) << id;
}

TEST(KeyTable, LeadsEndAtTheMajorGroupsWithALabel) {
  int leads = 0, goingOn = 0, terminal = 0, withGroup = 0;
  std::map<int, int> leadsPerGroup;
  std::vector<std::string> labelledGoingOn, terminalWithoutGroup;
  for (const Couplet& c : key::keyTable()) {
    for (int n : {1, 2}) {
      const Lead& lead = c.lead(n);
      ++leads;
      if (lead.terminal()) {
        ++terminal;
        EXPECT_FALSE(lead.labelLine.empty()) << where(c, n) << " ends without a label";
        if (lead.group == 0) terminalWithoutGroup.push_back(where(c, n));
      } else {
        ++goingOn;
        EXPECT_EQ(lead.group, 0) << where(c, n) << " goes on yet names a group";
        if (!lead.labelLine.empty()) labelledGoingOn.push_back(where(c, n));
      }
      if (lead.group != 0) {
        ++withGroup;
        ++leadsPerGroup[lead.group];
      }
    }
  }
  EXPECT_EQ(leads, 84);
  EXPECT_EQ(goingOn, 41);
  EXPECT_EQ(terminal, 43);
  EXPECT_EQ(withGroup, 42);
  EXPECT_EQ(labelledGoingOn, std::vector<std::string>{"K2 lead 1"});
  EXPECT_EQ(terminalWithoutGroup, std::vector<std::string>{"K42 lead 1"});

  // Groups 2 to 5 and 7 to 28; 1 (arthropods) and 6 (insects) are general texts, never outcomes.
  std::map<int, int> expected;
  for (int g = 2; g <= 28; ++g)
    if (g != 6) expected[g] = 1;
  expected[20] = 5;
  expected[19] = 4;
  for (int g : {9, 12, 13, 14, 15, 18, 22, 26, 28}) expected[g] = 2;
  EXPECT_EQ(leadsPerGroup, expected);
}

TEST(KeyTable, LeadsHaveTheirLineCountsPrefixesAndWidths) {
  // Text lines of lead 1 and lead 2, couplet by couplet from K1.
  constexpr int kLines[kCouplets][2] = {
      {1, 1}, {3, 3}, {2, 1}, {1, 2}, {1, 1}, {1, 1}, {2, 3}, {2, 3}, {1, 1}, {1, 1},  // K1-K10
      {2, 2}, {2, 2}, {2, 2}, {1, 1}, {2, 2}, {1, 1}, {1, 1}, {2, 2}, {2, 3}, {2, 2},  // K11-K20
      {1, 1}, {1, 1}, {2, 2}, {1, 1}, {2, 2}, {1, 1}, {1, 2}, {1, 2}, {2, 2}, {2, 2},  // K21-K30
      {1, 1}, {1, 1}, {2, 2}, {2, 2}, {2, 2}, {3, 3}, {1, 1}, {3, 3}, {3, 3}, {3, 3},  // K31-K40
      {2, 2}, {1, 1}};                                                                 // K41-K42
  for (const Couplet& c : key::keyTable()) {
    for (int n : {1, 2}) {
      const Lead& lead = c.lead(n);
      const int count = kLines[c.id - 1][n - 1];
      EXPECT_EQ(lineCount(lead), count) << where(c, n);
      for (int i = 0; i < 3; ++i) {
        std::string_view line = lead.textLines[static_cast<std::size_t>(i)];
        if (i >= count) {
          EXPECT_TRUE(line.empty()) << where(c, n) << " line " << i + 1 << " after the last";
          continue;
        }
        std::string_view prefix = i > 0 ? "   " : n == 1 ? "1) " : "2) ";
        EXPECT_TRUE(line.starts_with(prefix)) << where(c, n) << ": " << line;
        EXPECT_GT(line.size(), 3u) << where(c, n) << " line " << i + 1 << " has no text";
        if (line.size() > 3) {
          EXPECT_NE(line[3], ' ') << where(c, n) << ": " << line;
        }
        EXPECT_LE(line.size(), 79u) << where(c, n) << ": " << line;
      }
      if (!lead.labelLine.empty()) {
        EXPECT_TRUE(lead.labelLine.starts_with("   ")) << where(c, n) << ": " << lead.labelLine;
        EXPECT_GT(lead.labelLine.size(), 3u);
        if (lead.labelLine.size() > 3) {
          EXPECT_NE(lead.labelLine[3], ' ') << where(c, n);
        }
        EXPECT_LE(lead.labelLine.size(), 79u) << where(c, n);
      }
    }
  }
}

TEST(KeyTable, EveryCoupletScreenFitsFifteenRows) {
  auto rows = [](const Lead& lead) { return lineCount(lead) + (lead.labelLine.empty() ? 0 : 1); };
  constexpr int kBlankBetweenLeads = 1, kPromptBlock = 6;  // empty, rule, empty, answers 3 to 5
  for (const Couplet& c : key::keyTable()) {
    const int used = rows(c.lead1) + kBlankBetweenLeads + rows(c.lead2) + kPromptBlock;
    EXPECT_LE(used, 15) << "K" << c.id;
  }
  const Couplet& first = key::couplet(1);
  EXPECT_TRUE(first.lead1.labelLine.empty() && first.lead2.labelLine.empty())
      << "K1 is shown in its first form, without labels";
}

TEST(KeyTable, QuotationMarksStandOnlyWhereListed) {
  // What a text line holding the quotation mark (character 34) must begin with or contain.
  enum class Kind { TarsiOpening, TarsiAfterNumber, WaspWaisted, InchMark };
  const std::map<std::tuple<int, int, int>, Kind> expected = {
      {{13, 1, 2}, Kind::TarsiOpening},     {{13, 2, 2}, Kind::TarsiOpening},
      {{36, 1, 2}, Kind::TarsiOpening},     {{36, 2, 2}, Kind::TarsiOpening},
      {{38, 1, 2}, Kind::TarsiOpening},     {{38, 2, 2}, Kind::TarsiOpening},
      {{19, 2, 3}, Kind::TarsiOpening},     {{21, 1, 1}, Kind::TarsiAfterNumber},
      {{21, 2, 1}, Kind::TarsiAfterNumber}, {{22, 1, 1}, Kind::TarsiAfterNumber},
      {{22, 2, 1}, Kind::TarsiAfterNumber}, {{30, 1, 1}, Kind::WaspWaisted},
      {{34, 1, 2}, Kind::InchMark},         {{34, 2, 2}, Kind::InchMark},
      {{35, 1, 2}, Kind::InchMark},         {{35, 2, 2}, Kind::InchMark},
  };
  std::vector<std::string> labelsWithQuotes;
  for (const Couplet& c : key::keyTable()) {
    for (int n : {1, 2}) {
      const Lead& lead = c.lead(n);
      for (int i = 1; i <= lineCount(lead); ++i) {
        std::string_view line = lead.textLines[static_cast<std::size_t>(i - 1)];
        const auto quotes = std::count(line.begin(), line.end(), '"');
        auto it = expected.find({c.id, n, i});
        SCOPED_TRACE(where(c, n) + " line " + std::to_string(i) + ": " + std::string(line));
        if (it == expected.end()) {
          EXPECT_EQ(quotes, 0);
          continue;
        }
        switch (it->second) {
          case Kind::TarsiOpening:
            EXPECT_TRUE(line.starts_with("   \"tarsi\" [feet]"));
            EXPECT_EQ(quotes, 2);
            break;
          case Kind::TarsiAfterNumber:
            EXPECT_TRUE(line.substr(3).starts_with("\"Tarsi\" [Feet]"));
            EXPECT_EQ(quotes, 2);
            break;
          case Kind::WaspWaisted:
            EXPECT_NE(line.find("\"wasp-waisted\""), std::string_view::npos);
            EXPECT_EQ(quotes, 2);
            break;
          case Kind::InchMark:
            EXPECT_NE(line.find("1/5\""), std::string_view::npos);
            EXPECT_EQ(quotes, 1);
            break;
        }
      }
      if (lead.labelLine.find('"') != std::string_view::npos)
        labelsWithQuotes.push_back(where(c, n));
    }
  }
  EXPECT_NE(key::couplet(30).lead2.textLines[0].find("'wasp-waisted'"), std::string_view::npos);
  for (int n : {1, 2}) {
    const Lead& lead = key::couplet(39).lead(n);
    const bool inchAsWord =
        std::any_of(lead.textLines.begin(), lead.textLines.end(),
                    [](std::string_view l) { return l.find("1/5 inch") != l.npos; });
    EXPECT_TRUE(inchAsWord) << "K39 lead " << n << " writes the unit out";
  }
  EXPECT_EQ(labelsWithQuotes,
            (std::vector<std::string>{"K23 lead 2", "K29 lead 2", "K30 lead 2", "K42 lead 1"}));
}

TEST(KeyTable, RoadsFromK1) {
  // The longest identification: thirteen answers walk K1 down to K21, where both leads end.
  const std::vector<std::pair<int, int>> longest = {
      {1, 1},  {2, 1},  {3, 1},  {4, 2},  {7, 2},  {9, 2},  {12, 1},
      {13, 1}, {14, 2}, {16, 1}, {17, 2}, {19, 1}, {20, 1},
  };
  int at = 1;
  for (auto [id, answer] : longest) {
    ASSERT_EQ(at, id);
    at = key::couplet(at).lead(answer).next;
  }
  EXPECT_EQ(at, 21);
  EXPECT_TRUE(key::couplet(21).lead1.terminal() && key::couplet(21).lead2.terminal());

  // No road is longer: the deepest couplet is K21, fourteen couplets down counting K1.
  std::vector<int> depth(kCouplets + 1, 0);
  depth[1] = 1;
  for (int id = 2; id <= kCouplets; ++id) {
    int d = 1;
    int up = id;
    while (up > 1 && up <= kCouplets && d <= kCouplets) {
      up = key::couplet(up).previous;
      ++d;
    }
    depth[static_cast<std::size_t>(id)] = d;
  }
  const auto deepest = std::max_element(depth.begin(), depth.end());
  EXPECT_EQ(*deepest, 14);
  EXPECT_EQ(deepest - depth.begin(), 21);
  EXPECT_EQ(std::count(depth.begin(), depth.end(), 14), 1);

  // The shortest: K1 answer 1, K2 answer 2 names the arachnids.
  EXPECT_EQ(key::couplet(1).lead1.next, 2);
  EXPECT_EQ(key::couplet(2).lead2.group, 2);
}

TEST(KeyTable, SawflyOutcomeLineOverflowsTheRowAfterIdComplete) {
  const Lead& sawflies = key::couplet(23).lead2;
  ASSERT_NE(sawflies.labelLine.find("SAWFLIES"), std::string_view::npos);
  const std::string outcome =
      std::string(sawflies.labelLine) + " (" + std::to_string(sawflies.group) + ")";
  // With "ID COMPLETE:" (12 characters) before it, it cannot share row 4.
  EXPECT_EQ(outcome.size(), 74u);
}

// Every lead's link or outcome, couplet by couplet from K1, lead 1 first: the couplet it goes on
// to (0 for a terminal lead), the group it names (0 for none) and its label line exactly. Two
// outcomes or two links swapped anywhere in the table fail here.
struct LeadEnd {
  int couplet;
  int lead;
  int next;
  int group;
  std::string_view label;
};

constexpr LeadEnd kLeadEnds[] = {
    {1, 1, 2, 0, ""},
    {1, 2, 40, 0, ""},
    {2, 1, 3, 0, "   INSECTS (Continue with key for further ID.)"},
    {2, 2, 0, 2, "   ARACHNIDS [SCORPIONS, SPIDERS, MITES, TICKS, ETC.]"},
    {3, 1, 4, 0, ""},
    {3, 2, 24, 0, ""},
    {4, 1, 5, 0, ""},
    {4, 2, 7, 0, ""},
    {5, 1, 6, 0, ""},
    {5, 2, 0, 26, "   (TRUE) FLIES"},
    {6, 1, 0, 9, "   MAYFLIES"},
    {6, 2, 0, 20, "   MALE SCALE INSECTS"},
    {7, 1, 8, 0, ""},
    {7, 2, 9, 0, ""},
    {8, 1, 0, 13, "   EARWIGS"},
    {8, 2, 0, 25, "   BEETLES, including WEEVILS (with long beak)"},
    {9, 1, 10, 0, ""},
    {9, 2, 12, 0, ""},
    {10, 1, 11, 0, ""},
    {10, 2, 0, 12, "   GRASSHOPPERS, KATYDIDS, CRICKETS, MANTIDS, & ROACHES"},
    {11, 1, 0, 19, "   (TRUE) BUGS"},
    {11, 2, 0, 20, "   TREEHOPPERS, SPITTLEBUGS, & LEAFHOPPERS"},
    {12, 1, 13, 0, ""},
    {12, 2, 0, 24, "   MOTHS, SKIPPERS, & BUTTERFLIES"},
    {13, 1, 14, 0, ""},
    {13, 2, 0, 18, "   THRIPS"},
    {14, 1, 15, 0, ""},
    {14, 2, 16, 0, ""},
    {15, 1, 0, 19, "   LACE BUGS (TRUE BUGS)"},
    {15, 2, 0, 20, "   CICADAS, WHITEFLIES, & APHIDS"},
    {16, 1, 17, 0, ""},
    {16, 2, 22, 0, ""},
    {17, 1, 18, 0, ""},
    {17, 2, 19, 0, ""},
    {18, 1, 0, 9, "   MAYFLIES"},
    {18, 2, 0, 10, "   DRAGONFLIES & DAMSELFLIES"},
    {19, 1, 20, 0, ""},
    {19, 2, 0, 14, "   TERMITES"},
    {20, 1, 21, 0, ""},
    {20, 2, 0, 22, "   SCORPIONFLIES ETC."},
    {21, 1, 0, 11, "   STONEFLIES"},
    {21, 2, 0, 21, "   DOBSONFLIES, LACEWINGS, & ANTLIONS"},
    {22, 1, 23, 0, ""},
    {22, 2, 0, 15, "   BARKLICE"},
    {23, 1, 0, 23, "   CADDISFLIES"},
    {23, 2, 0, 28, "   SAWFLIES, HORNTAILS, PARASITIC \"WASPS\", (TRUE) WASPS, ANTS, & BEES"},
    {24, 1, 25, 0, ""},
    {24, 2, 0, 20, "   SCALE INSECTS, including MEALYBUGS"},
    {25, 1, 26, 0, ""},
    {25, 2, 30, 0, ""},
    {26, 1, 27, 0, ""},
    {26, 2, 28, 0, ""},
    {27, 1, 0, 13, "   EARWIGS"},
    {27, 2, 0, 8, "   SPRINGTAILS"},
    {28, 1, 29, 0, ""},
    {28, 2, 0, 7, "   SILVERFISH and other BRISTLETAILS"},
    {29, 1, 0, 20, "   APHIDS"},
    {29, 2, 0, 12, "   \"CRICKETS\" & WALKINGSTICKS"},
    {30, 1, 31, 0, ""},
    {30, 2, 0, 28, "   ANTS & PARASITIC \"WASPS\""},
    {31, 1, 32, 0, ""},
    {31, 2, 0, 22, "   SNOW SCORPIONFLIES & HANGINGFLIES"},
    {32, 1, 33, 0, ""},
    {32, 2, 37, 0, ""},
    {33, 1, 34, 0, ""},
    {33, 2, 0, 27, "   FLEAS"},
    {34, 1, 35, 0, ""},
    {34, 2, 0, 19, "   BED BUGS"},
    {35, 1, 36, 0, ""},
    {35, 2, 0, 26, "   LOUSE FLIES, such as THE SHEEP KED"},
    {36, 1, 0, 16, "   CHEWING LICE"},
    {36, 2, 0, 17, "   SUCKING LICE"},
    {37, 1, 38, 0, ""},
    {37, 2, 39, 0, ""},
    {38, 1, 0, 15, "   BOOKLICE"},
    {38, 2, 0, 14, "   TERMITES"},
    {39, 1, 0, 18, "   THRIPS"},
    {39, 2, 0, 19, "   (TRUE) BUGS"},
    {40, 1, 41, 0, ""},
    {40, 2, 0, 3, "   SOWBUGS & PILLBUGS"},
    {41, 1, 42, 0, ""},
    {41, 2, 0, 5, "   MILLIPEDES"},
    {42, 1, 0, 0, "   SYMPHYLANS, such as THE GARDEN \"CENTIPEDE\" (Not Illustrated)"},
    {42, 2, 0, 4, "   CENTIPEDES"},
};

TEST(KeyTable, EveryLeadGoesOnOrEndsWhereTheKeySays) {
  ASSERT_EQ(std::size(kLeadEnds), static_cast<std::size_t>(2 * kCouplets));
  for (std::size_t i = 0; i < std::size(kLeadEnds); ++i) {
    const LeadEnd& want = kLeadEnds[i];
    ASSERT_EQ(want.couplet, static_cast<int>(i / 2) + 1) << "rows run K1 lead 1, K1 lead 2, ...";
    ASSERT_EQ(want.lead, static_cast<int>(i % 2) + 1);
    const Couplet& c = key::couplet(want.couplet);
    const Lead& lead = c.lead(want.lead);
    SCOPED_TRACE(where(c, want.lead));
    EXPECT_EQ(lead.next, want.next);
    EXPECT_EQ(lead.group, want.group);
    EXPECT_EQ(lead.labelLine, want.label);
  }
}

}  // namespace
