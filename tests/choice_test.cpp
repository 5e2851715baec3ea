// The numeric choice rule, against the parameters of every menu.
#include "shell/choice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using shell::answerValue;
using shell::judgeSingleDigit;
using shell::judgeStandard;
using shell::Verdict;

TEST(ChoiceTest, ConversionRoundsHalvesToEvenAndLeavesTheSixteenBitRange) {
  struct Case {
    const char* text;
    std::optional<int> value;
  } cases[] = {{"5", 5},
               {"4.6", 5},
               {"4.5", 4},
               {"5.5", 6},
               {"1x", 1},
               {" 1", 1},
               {"1 2", 12},
               {"-3", -3},
               {"+7", 7},
               {"1e3", 1000},
               {"1E+4", 10000},
               {"32767", 32767},
               {"32768", std::nullopt},
               {"-32769", std::nullopt},
               {"99999", std::nullopt},
               {"1e99999", std::nullopt},
               {"abc", 0},
               {"", 0},
               {".", 0},
               {"-32768", -32768}};
  for (const Case& c : cases) {
    const auto value = answerValue(c.text);
    if (c.value) {
      ASSERT_TRUE(value.has_value()) << c.text;
      EXPECT_EQ(*value, *c.value) << c.text;
    } else {
      EXPECT_FALSE(value.has_value()) << c.text;
    }
  }
}

// Every menu's answers: what the rule makes of them (A = accepted with that number, E = extra,
// 0 = empty, - = asked again).
struct MenuCase {
  const char* menu;
  int lo, hi;
  std::initializer_list<std::string_view> extras;
  std::vector<std::pair<std::string, std::string>> answers;
};

std::string verdictText(const shell::Judgement& j) {
  switch (j.verdict) {
    case Verdict::Empty:
      return "0";
    case Verdict::Extra:
      return std::string("E").append(j.extra);
    case Verdict::Accepted:
      return std::string("A").append(std::to_string(j.number));
    case Verdict::AskAgain:
      return "-";
  }
  return "?";
}

TEST(ChoiceTest, StandardOrderForEveryMenu) {
  const MenuCase menus[] = {
      {"major groups",
       1,
       28,
       {"29"},
       {{"", "0"},
        {"1", "A1"},
        {"9", "A9"},
        {"10", "A10"},
        {"28", "A28"},
        {"29", "E29"},
        {"30", "-"},
        {"0", "-"},
        {"05", "-"},
        {"1x", "-"},
        {" 7", "-"},
        {"7 ", "-"},
        {"123", "-"},
        {"+1", "-"},
        {"4.6", "-"}}},
      {"first aid",
       29,
       39,
       {},
       {{"29", "A29"},
        {"38", "A38"},
        {"39", "A39"},
        {"28", "-"},
        {"40", "-"},
        {"1", "-"},
        {"3", "-"},
        {"290", "-"},
        {" 30", "-"},
        {"30 ", "-"},
        {"312345", "-"},
        {"12", "-"}}},
      {"viewer",
       1,
       38,
       {"0"},
       {{"0", "E0"},
        {"05", "-"},
        {"40", "-"},
        {"12", "A12"},
        {"29", "A29"},
        {"38", "A38"},
        {"39", "-"},
        {"0 ", "-"},
        {" 5", "-"},
        {"x", "-"}}},
      {"outcome",
       1,
       28,
       {"29", "30"},
       {{"29", "E29"},
        {"30", "E30"},
        {"29 ", "-"},
        {"030", "-"},
        {"0", "-"},
        {"31", "-"},
        {"123", "-"},
        {"7", "A7"}}},
  };
  for (const MenuCase& m : menus) {
    for (const auto& [answer, expected] : m.answers) {
      EXPECT_EQ(verdictText(judgeStandard(answer, m.lo, m.hi, m.extras)), expected)
          << m.menu << " \"" << answer << "\"";
    }
  }
}

TEST(ChoiceTest, SingleDigitFormAcceptsOnlyTheOfferedOneCharacterAnswers) {
  const std::pair<std::string, std::string> mainMenu[] = {
      {"1", "A1"}, {"5", "A5"}, {"", "0"},    {"0", "-"},    {"6", "-"},  {"9", "-"},
      {"a", "-"},  {" 1", "-"}, {"1.0", "-"}, {"12", "-"},   {"5 ", "-"}, {"05", "-"},
      {"1x", "-"}, {"+1", "-"}, {"4.6", "-"}, {"99999", "-"}};
  for (const auto& [answer, expected] : mainMenu) {
    EXPECT_EQ(verdictText(judgeSingleDigit(answer, "12345")), expected) << '"' << answer << '"';
  }
  EXPECT_EQ(verdictText(judgeSingleDigit("3", "125")), "-");
  EXPECT_EQ(verdictText(judgeSingleDigit("4", "125")), "-");
  EXPECT_EQ(verdictText(judgeSingleDigit("5", "125")), "A5");
}

}  // namespace
