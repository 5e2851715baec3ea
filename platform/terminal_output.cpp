// Drawing the screen model on the terminal.
#include <term.h>

#include <algorithm>
#include <string>

#include "hostcommon/cp437.h"
#include "platform/events.h"
#include "platform/terminal.h"

namespace platform {

using console::CursorShape;

namespace {

std::string* tputsTarget = nullptr;
int appendToTarget(int c) {
  tputsTarget->push_back(static_cast<char>(c));
  return c;
}

// A capability with its parameters filled in.
std::string withParameters(const char* value, int first, int second = 0) {
  if (!value) return {};
  return Terminal::padded(tparm(const_cast<char*>(value), first, second, 0, 0, 0, 0, 0, 0, 0));
}

}  // namespace

std::string Terminal::padded(const char* value) {
  std::string out;
  if (!value) return out;
  // tputs turns the padding ("$<5>") into the delay it asks for, never into text on the screen.
  tputsTarget = &out;
  tputs(value, 1, appendToTarget);
  tputsTarget = nullptr;
  return out;
}

void Terminal::put(const char* name) {
  writer_.queue(padded(capability(name)));
}

TerminalCodes Terminal::terminfoCodes() {
  TerminalCodes codes;
  codes.moveTo = [cup = capability("cup")](int row, int column) {
    return withParameters(cup, row - 1, column - 1);
  };
  if (const char* cuf = capability("cuf"))
    codes.right = [cuf](int n) { return withParameters(cuf, n); };
  if (const char* hpa = capability("hpa"))
    codes.toColumn = [hpa](int column) { return withParameters(hpa, column - 1); };
  if (const char* ss = capability("Ss")) {
    // A blinking underline for overwrite, a blinking block for insert.
    codes.shape = [ss](CursorShape shape) {
      return withParameters(ss, shape == CursorShape::Underline ? 3 : 1);
    };
  }
  codes.right1 = padded(capability("cuf1"));
  codes.left1 = padded(capability("cub1"));
  codes.carriageReturn = padded(capability("cr"));
  codes.down1 = padded(capability("cud1"));
  codes.eraseLine = padded(capability("el"));
  if (const char* clear = capability("clear")) {
    codes.eraseDisplay = padded(clear);
  } else if (const char* ed = capability("ed")) {
    codes.eraseDisplay = codes.moveTo(1, 1) + padded(ed);
  }
  codes.hideCursor = padded(capability("civis"));
  codes.showCursor = padded(capability("cnorm"));
  codes.reset = padded(capability("sgr0"));
  const bool coloured = tigetnum(const_cast<char*>("colors")) >= 8;
  if (coloured) {
    codes.reset += withParameters(capability("setaf"), 7);
    codes.reset += withParameters(capability("setab"), 0);
  }
  codes.erasedIsBlank = !coloured || tigetflag(const_cast<char*>("bce")) > 0;
  codes.bottomRightScrolls =
      tigetflag(const_cast<char*>("am")) > 0 && tigetflag(const_cast<char*>("xenl")) <= 0;
  if (codes.bottomRightScrolls) {
    if (const char* ich1 = capability("ich1")) {
      codes.insertBlank = padded(ich1);
    } else if (const char* ich = capability("ich")) {
      codes.insertBlank = withParameters(ich, 1);
    } else if (capability("smir") && capability("rmir")) {
      codes.insertModeOn = padded(capability("smir"));
      codes.insertModeOff = padded(capability("rmir"));
    }
  }
  return codes;
}

void Terminal::emit(const std::string& bytes) {
  writer_.queue(bytes);
  writer_.flush(ending_ || (held_ & kEndingEvents) != 0);
}

void Terminal::updateSize() {
  size_.update();
  if (update_) update_->invalidate();
}

void Terminal::drawTooSmallNotice() {
  emit(padded(capability("clear")) + size_.notice());
}

void Terminal::present(const console::Screen& screen, CursorShape cursor) {
  // Back from a stop: the terminal has been taken again with the cursor hidden; draw it all.
  takeEvents();
  if (held_ & (kResized | kContinued)) {
    held_ &= ~(kResized | kContinued);
    updateSize();
  }
  // Once a request to end the program has ended the wait for a larger window, nothing waits
  // again: on the way out a window still too small is left as it is.
  if (size_.tooSmall() && !endedWhileTooSmall_ && !waitForResize()) {
    endedWhileTooSmall_ = true;
    return;
  }
  if (size_.tooSmall()) return;

  emit(update_->update(screen, cursor));
}

void Terminal::beep() {
  put("bel");
  emit({});
}

void Terminal::finish(const console::Screen& screen) {
  present(screen, CursorShape::Hidden);
  std::string out =
      update_->moveTo(screen.cursorRow(), std::min(screen.cursorColumn(), console::kColumns));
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
