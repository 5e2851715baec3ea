// Letter case and digits of plain ASCII, whatever the locale: answers, music strings and file
// names are judged byte by byte, and no byte above 127 counts as a letter or a digit. The int forms
// take a character or -1 (the end of a string) as the readers hand them out.
#pragma once

namespace console {

constexpr bool isDigit(int c) {
  return c >= '0' && c <= '9';
}
constexpr bool isLetter(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr int upper(int c) {
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}
constexpr int lower(int c) {
  return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}
constexpr char upper(char c) {
  return static_cast<char>(upper(static_cast<int>(c)));
}
constexpr char lower(char c) {
  return static_cast<char>(lower(static_cast<int>(c)));
}

}  // namespace console
