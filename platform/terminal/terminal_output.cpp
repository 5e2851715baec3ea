// Drawing the screen model on the terminal.
#include <algorithm>
#include <string>

#include "hostcommon/cp437.h"
#include "platform/terminal/events.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminfo.h"

namespace platform {

using console::CursorShape;

void Terminal::put(const char* name) {
  writer_.queue(padded(capability(name)));
}

void Terminal::emit(const std::string& bytes) {
  writer_.queue(bytes);
  // A request to end the program that is pending among the events counts as well.
  writer_.flush(ending_);
}

void Terminal::updateSize() {
  size_.update();
  if (update_) update_->invalidate();
}

void Terminal::drawTooSmallNotice() {
  emit(padded(capability("clear")) + size_.notice());
}

void Terminal::present(const console::Screen& screen, CursorShape cursor) {
  // Resized, or back from a stop: the terminal has been taken again with the cursor hidden;
  // draw it all. (Nothing here is for the console: heldInput_ only stands in for its sink.)
  actOnEvents(kResized | kContinued, heldInput_);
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
