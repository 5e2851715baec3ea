#include "shell/choice.h"

#include <cmath>
#include <string>

#include "console/ascii.h"

namespace shell {

using console::isDigit;

std::optional<std::int16_t> answerValue(std::string_view text) {
  // Gather the numeral: sign, digits, one decimal point, an exponent letter with its sign and
  // digits. Blanks are skipped; the first other character ends the number.
  std::string numeral;
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  skipBlanks();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) numeral.push_back(text[i++]);
  bool point = false;
  bool digits = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t') continue;
    if (isDigit(c)) {
      digits = true;
      numeral.push_back(c);
    } else if (c == '.' && !point) {
      point = true;
      numeral.push_back(c);
    } else {
      break;
    }
  }
  if (digits && i < text.size() &&
      (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::string exponent = "e";
    std::size_t j = i + 1;
    while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent.push_back(text[j++]);
    bool expDigits = false;
    for (; j < text.size(); ++j) {
      if (text[j] == ' ' || text[j] == '\t') continue;
      if (!isDigit(text[j])) break;
      expDigits = true;
      if (exponent.size() < 8) exponent.push_back(text[j]);  // far beyond any 16-bit value
    }
    if (expDigits) numeral += exponent;
  }
  double value = 0.0;
  if (digits) value = std::strtod(numeral.c_str(), nullptr);
  if (!std::isfinite(value)) return std::nullopt;
  const double rounded = std::nearbyint(value);  // the default rounding: halves to even
  if (rounded < -32768.0 || rounded > 32767.0) return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

Judgement judgeStandard(std::string_view text, int lo, int hi,
                        std::initializer_list<std::string_view> extras) {
  if (text.empty()) return {Verdict::Empty, {}, 0};
  for (std::string_view extra : extras) {
    if (text == extra) return {Verdict::Extra, extra, 0};
  }
  if (text[0] < '1' || text[0] > '9') return {};
  if (text.size() > 1 && !isDigit(text[1])) return {};
  if (text.size() > 2) return {};
  const auto value = answerValue(text);
  if (!value || *value < lo || *value > hi) return {};
  return {Verdict::Accepted, {}, *value};
}

Judgement judgeSingleDigit(std::string_view text, std::string_view offered) {
  if (text.empty()) return {Verdict::Empty, {}, 0};
  if (text[0] < '1' || text[0] > '9') return {};
  const auto value = answerValue(text);
  if (!value || *value < 1 || *value > 5) return {};
  if (text.size() != 1 || offered.find(text[0]) == std::string_view::npos) return {};
  return {Verdict::Accepted, {}, static_cast<std::int16_t>(text[0] - '0')};
}

}  // namespace shell
