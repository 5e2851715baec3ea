// The frame that most screens share: a title on row 1 with the double rule under it, and the
// double rule on row 24 above the prompt line.
#pragma once

#include <string_view>

#include "console/console.h"

namespace shell {

// Sets the whole screen as the window, clears it, and writes the title and the rule under it.
inline void StartFrame(console::Console& con, std::string_view title) {
  con.SetTextWindow(1, 25);
  con.ClearScreen();
  con.PrintLine(title);
  con.PrintLine(console::kDoubleRule);
}

// The double rule on row 24.
inline void CloseFrame(console::Console& con) {
  con.MoveCursor(24, 1);
  con.PrintLine(console::kDoubleRule);
}

}  // namespace shell
