/*
 * Keeps the window size in rows_ and columns_, which tooSmall and notice read as the last update
 * left it, 0 x 0 before the first.
 */
#include "platform/terminal/terminal_size.h"

#include <sys/ioctl.h>
#include <term.h>

#include "console/screen.h"

namespace platform {

void TerminalSize::update() {
  winsize size{};
  if (::ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows_ = size.ws_row;
    columns_ = size.ws_col;
  } else {
    // tigetnum answers a missing capability with a negative number, which then reads as too small.
    rows_ = tigetnum(const_cast<char*>("lines"));
    columns_ = tigetnum(const_cast<char*>("cols"));
  }
}

bool TerminalSize::tooSmall() const {
  return rows_ < console::kRows || columns_ < console::kColumns;
}

std::string TerminalSize::notice() const {
  return "Please make this terminal at least 80 x 25 (now " + std::to_string(columns_) + " x " +
         std::to_string(rows_) + ").";
}

}  // namespace platform
