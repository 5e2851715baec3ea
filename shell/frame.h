// The frame that most screens share: a title on row 1 with the double rule under it, the text
// window from row 4 to row 23, the double rule on row 24, and the prompt line under it.
#pragma once

#include <string_view>

#include "console/console.h"

namespace shell {

constexpr int kTextTop = 4;  // the first row of the text window, under the title, rule and gap
constexpr int kTextBottom = 23;
constexpr int kBottomRuleRow = 24;

// The whole screen as the window: for clearing it, and for what is placed by row and column.
inline void UseWholeScreen(console::Console& con) {
  con.SetTextWindow(1, console::kRows);
}

// The text window between the two rules, where a page of text scrolls.
inline void UseTextWindow(console::Console& con) {
  con.SetTextWindow(kTextTop, kTextBottom);
}

// Sets the whole screen as the window, clears it, and writes the title and the rule under it.
inline void StartFrame(console::Console& con, std::string_view title) {
  UseWholeScreen(con);
  con.ClearScreen();
  con.PrintLine(title);
  con.PrintLine(console::kDoubleRule);
}

// The double rule on row 24.
inline void CloseFrame(console::Console& con) {
  con.MoveCursor(kBottomRuleRow, 1);
  con.PrintLine(console::kDoubleRule);
}

}  // namespace shell
