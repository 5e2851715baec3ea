// Drawing the screen model on the terminal.
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/cp437.h"
#include "platform/terminal.h"
#include "platform/terminal_signals.h"

namespace platform {

using console::CursorShape;

void Terminal::put(const char* name) {
  if (const char* value = capability(name)) pendingOutput_ += value;
}

std::string Terminal::moveTo(int row, int column) const {
  const char* cup = capability("cup");
  if (!cup) return {};
  return tparm(const_cast<char*>(cup), row - 1, column - 1, 0, 0, 0, 0, 0, 0, 0);
}

void Terminal::emit(const std::string& bytes) {
  pendingOutput_ += bytes;
  writeOut(pendingOutput_);
  pendingOutput_.clear();
}

void Terminal::updateSize() {
  winsize size{};
  if (::ioctl(out_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows_ = size.ws_row;
    columns_ = size.ws_col;
  } else {
    rows_ = tigetnum(const_cast<char*>("lines"));
    columns_ = tigetnum(const_cast<char*>("cols"));
  }
  fullRedraw_ = true;
}

void Terminal::drawTooSmallNotice() {
  std::string out;
  if (const char* clear = capability("clear")) out += clear;
  out += "Please make this terminal at least 80 x 25 (now " + std::to_string(columns_) + " x " +
         std::to_string(rows_) + ").";
  emit(out);
}

void Terminal::present(const console::Screen& screen, CursorShape cursor) {
  if (signals::continued.exchange(false)) {
    // Back from a stop: the terminal has been taken again with the cursor hidden; draw it all.
    shownShape_ = CursorShape::Hidden;
    updateSize();
  }
  if (signals::resized.exchange(false)) updateSize();
  if ((rows_ < console::kRows || columns_ < console::kColumns) && !breakSeen_ && !waitForResize()) {
    breakSeen_ = true;
    return;
  }
  if (rows_ < console::kRows || columns_ < console::kColumns) return;

  const bool screenChanged = fullRedraw_ || screen.changeCount() != shownChanges_;
  const int cursorRow = screen.cursorRow();
  const int cursorColumn = std::min(screen.cursorColumn(), console::kColumns);
  if (!screenChanged && cursor == shownShape_ &&
      (cursor == CursorShape::Hidden || (cursorRow == shownRow_ && cursorColumn == shownColumn_))) {
    return;
  }
  std::string out;
  auto capabilityText = [](const char* name) {
    const char* value = capability(name);
    return std::string(value ? value : "");
  };
  if (shownShape_ != CursorShape::Hidden || fullRedraw_) out += capabilityText("civis");
  if (fullRedraw_) {
    out += capabilityText("sgr0");
    if (tigetnum(const_cast<char*>("colors")) >= 8) {
      if (const char* fg = capability("setaf"))
        out += tparm(const_cast<char*>(fg), 7, 0, 0, 0, 0, 0, 0, 0, 0);
      if (const char* bg = capability("setab"))
        out += tparm(const_cast<char*>(bg), 0, 0, 0, 0, 0, 0, 0, 0, 0);
    }
    out += capabilityText("clear");
  }
  if (screenChanged) {
    for (int row = 1; row <= console::kRows; ++row) {
      int column = 1;
      while (column <= console::kColumns) {
        const std::uint8_t ch = screen.cell(row, column).ch;
        if (!fullRedraw_ && shown_[row - 1][column - 1] == ch) {
          ++column;
          continue;
        }
        // A run of changed cells: one cursor movement, then the glyphs. The last cell of the
        // last row is written too; terminals with automatic margins keep the cursor there.
        out += moveTo(row, column);
        while (column <= console::kColumns &&
               (fullRedraw_ || shown_[row - 1][column - 1] != screen.cell(row, column).ch)) {
          const std::uint8_t c = screen.cell(row, column).ch;
          if (utf8_) {
            out += glyphUtf8(c);
          } else {
            out.push_back(glyphAscii(c));
          }
          shown_[row - 1][column - 1] = c;
          ++column;
        }
      }
    }
    shownChanges_ = screen.changeCount();
  }
  fullRedraw_ = false;
  if (cursor != CursorShape::Hidden) {
    out += moveTo(cursorRow, cursorColumn);
    if (cursor != shownShape_) {
      if (const char* ss = capability("Ss")) {
        // Blinking underline for overwrite, a blinking block for insert.
        out += tparm(const_cast<char*>(ss), cursor == CursorShape::Underline ? 3 : 1, 0, 0, 0, 0, 0,
                     0, 0, 0);
      }
    }
    out += capabilityText("cnorm");
    shownRow_ = cursorRow;
    shownColumn_ = cursorColumn;
  }
  shownShape_ = cursor;
  emit(out);
}

void Terminal::beep() {
  put("bel");
  emit({});
}

void Terminal::finish(const console::Screen& screen) {
  present(screen, CursorShape::Hidden);
  std::string out = moveTo(screen.cursorRow(), std::min(screen.cursorColumn(), console::kColumns));
  // Below what was written, so the shell's prompt does not overwrite it; after the ordinary end
  // the screen is blank and the prompt stands at its top.
  bool blankFromCursor = true;
  for (int column = screen.cursorColumn(); column <= console::kColumns && blankFromCursor;
       ++column) {
    blankFromCursor = screen.cell(screen.cursorRow(), column).ch == ' ';
  }
  if (screen.cursorColumn() > 1 || !blankFromCursor) out += "\r\n";
  emit(out);
  restoreModes();
}

}  // namespace platform
