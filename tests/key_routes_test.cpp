// Where the key's leads go: the road to a couplet, the endings each lead can still reach, and the
// printed key's lines.
#include "key/key_routes.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "key/key_table.h"

namespace {

using key::Ending;
using key::Step;

TEST(KeyRoutes, TheRoadToACoupletIsTheLeadsTakenFromK1) {
  EXPECT_EQ(key::roadTo(1), std::vector<Step>{});
  EXPECT_EQ(key::roadTo(40), (std::vector<Step>{{1, 2}}));
  // The longest road: 1, 1, 1, 2, 2, 2, 1, 1, 2, 1, 2, 1, 1 down to K21.
  const std::vector<Step> longest{{1, 1},  {2, 1},  {3, 1},  {4, 2},  {7, 2},  {9, 2}, {12, 1},
                                  {13, 1}, {14, 2}, {16, 1}, {17, 2}, {19, 1}, {20, 1}};
  EXPECT_EQ(key::roadTo(21), longest);
  // Every road follows the table's leads and ends at its couplet.
  for (int c = 2; c <= key::kCouplets; ++c) {
    const std::vector<Step> road = key::roadTo(c);
    ASSERT_FALSE(road.empty());
    EXPECT_EQ(road.front().couplet, 1);
    for (std::size_t i = 0; i < road.size(); ++i) {
      const int next = key::couplet(road[i].couplet).lead(road[i].lead).next;
      EXPECT_EQ(next, i + 1 < road.size() ? road[i + 1].couplet : c) << "K" << c;
    }
  }
}

TEST(KeyRoutes, EachLeadCanStillEndAtTheGroupsBelowIt) {
  const std::vector<Ending> many{
      {3, "Crustaceans"}, {4, "Centipedes"}, {5, "Millipedes"}, {0, "Symphylans"}};
  EXPECT_EQ(key::endingsOf(1, 2), many);
  EXPECT_EQ(key::endingsOf(5, 1),
            (std::vector<Ending>{{9, "Mayflies"},
                                 {20, "Cicadas, Leafhoppers, Whiteflies, Aphids, Scale, etc."}}));
  EXPECT_EQ(key::endingsOf(5, 2), (std::vector<Ending>{{26, "(True) Flies"}}));
  // Lead 1 of K1 reaches every insect group and the arachnids, each once, in order: 2 and 7 to 28.
  std::vector<int> groups;
  for (const Ending& e : key::endingsOf(1, 1)) groups.push_back(e.group);
  std::vector<int> expected{2};
  for (int g = 7; g <= 28; ++g) expected.push_back(g);
  EXPECT_EQ(groups, expected);
  EXPECT_EQ(key::groupName(24), "Moths, Skippers, & Butterflies");
  EXPECT_EQ(key::groupTitle(26), "Order Diptera: (True) Flies & their Maggots");
}

TEST(KeyRoutes, ThePrintedKeyHasEveryCoupletAndWhereEachLeadGoes) {
  std::istringstream in(key::printedKey());
  int headings = 0, goOn = 0, ends = 0;
  for (std::string line; std::getline(in, line);) {
    EXPECT_LE(line.size(), 79u) << line;
    headings += line.rfind("Couplet ", 0) == 0;
    goOn += line.rfind("   Go to couplet ", 0) == 0;
    ends += line.rfind("   End: ", 0) == 0;
  }
  EXPECT_EQ(headings, 42);
  EXPECT_EQ(goOn, 41);
  EXPECT_EQ(ends, 43);
  const std::string k2 = key::printedCouplet(2);
  EXPECT_EQ(k2.substr(0, k2.find('\n')), "Couplet 2 (from couplet 1)");
  EXPECT_NE(k2.find("   Can still end at: Bristletails (7), Springtails (8),"), std::string::npos)
      << k2;
  EXPECT_NE(k2.find("   End: topic 2, Class Arachnida: Arachnids"), std::string::npos) << k2;
  EXPECT_NE(key::printedCouplet(42).find("   End: Symphylans, which no topic describes."),
            std::string::npos);
}

}  // namespace
