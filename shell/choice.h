// The numeric choice rule by which every menu judges a typed answer.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace shell {

// The value of an answer read as a decimal number (digits, a decimal point, an exponent; blanks
// inside are skipped), rounded to the nearest whole number with halves to even. A value outside
// the signed 16-bit range gives nothing: it counts as out of every menu's range.
std::optional<std::int16_t> answerValue(std::string_view text);

enum class Verdict { Empty, Extra, Accepted, AskAgain };

struct Judgement {
  Verdict verdict = Verdict::AskAgain;
  std::string_view extra;   // the extra answer matched, for Verdict::Extra
  std::int16_t number = 0;  // the value, for Verdict::Accepted
};

// The standard order: empty answer, the menu's extra answers (exact texts), then a one- or
// two-digit numeral without a leading zero whose value lies from lo to hi.
Judgement judgeStandard(std::string_view text, int lo, int hi,
                        std::initializer_list<std::string_view> extras = {});

// The single-digit form of the main menu and the key's couplets: an answer is accepted only as one
// of the one-character texts offered (for instance "12345").
Judgement judgeSingleDigit(std::string_view text, std::string_view offered);

}  // namespace shell
