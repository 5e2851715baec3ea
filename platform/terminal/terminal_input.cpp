// The waits for input, a wake-up or a time-out, and the checks that hand the keys and the
// requests to the console.
#include <poll.h>

#include <algorithm>

#include "platform/terminal/events.h"
#include "platform/terminal/terminal.h"

namespace platform {

using console::InputSink;

bool Terminal::waitForResize() {
  // Keys typed meanwhile are kept for later; the break keys end the wait.
  drawTooSmallNotice();
  for (;;) {
    // A request to end the program is left pending for the next check, which hands it over.
    if (events::pending() & kEndingEvents) return false;
    if (actOnEvents(kResized | kContinued, heldInput_)) {  // resized, or back from a stop
      if (!size_.tooSmall()) return true;
      drawTooSmallNotice();
    }
    const auto waited =
        events::wait({{keyboard_.fd(), POLLIN}}, kEndingEvents | kResized | kContinued);
    if (waited.ready) {
      keyboard_.read(heldInput_);
      if (heldInput_.takeEndSeen()) {
        wake();  // the next wait for input returns at once, for the console to act
        return false;
      }
    }
  }
}

bool Terminal::waitReadable(std::optional<std::chrono::microseconds> timeout, InputSink& sink) {
  // A wake-up or a request pending since the last wait (one that came during a check, or while
  // the screen waited for a larger window), or keys read meanwhile: this wait ends at once.
  bool arrived = (events::pending() & (kWoken | kEndingEvents)) != 0 || !heldInput_.empty();
  bool printerGone = false;  // the spooler has gone while the program waited: a failure to say
  if (!arrived) {
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (timeout) {
      const auto left = std::max(*timeout, std::chrono::microseconds::zero());
      deadline = std::chrono::steady_clock::now() + left;
    }
    // The spooler's pipe is watched for its closing alone: its failure is said at once.
    const auto waited =
        events::wait({{keyboard_.fd(), POLLIN}, {printer_.fd(), 0}}, kWaitEvents, deadline);
    if (waited.ready & 1u) keyboard_.read(sink);  // nothing is held: it would have ended the wait
    if (waited.ready & 2u) {
      printer_.gone();
      printerGone = true;
    }
    arrived = waited.ready || waited.events;
  }
  heldInput_.handTo(sink);  // read before anything now pending
  // The wake-up that ended this wait is this wait's, also one that came after it ended; a resize
  // or a return from a stop is taken too, so that a pause, which waits again without drawing,
  // waits.
  actOnEvents(kEndingEvents | kResized | kContinued | kWoken, sink);
  if (printerGone) sink.printerFailed();
  return arrived;
}

void Terminal::pollInput(InputSink& sink) {
  heldInput_.handTo(sink);  // read before anything now pending
  actOnEvents(kEndingEvents | kInputArrived, sink);
  keyboard_.finishEscapeIfDue(sink);
}

void Terminal::waitInput(InputSink& sink, std::optional<std::chrono::microseconds> timeout) {
  if (keyboard_.escapePending()) {
    // An escape sequence has begun: wait no longer than the rest of its time.
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
        keyboard_.escapeDeadline() - std::chrono::steady_clock::now());
    const auto limit = std::max(left, std::chrono::microseconds(0));
    if (waitReadable(timeout ? std::min(*timeout, limit) : limit, sink)) return;
    keyboard_.finishEscapeIfDue(sink);
    return;
  }
  waitReadable(timeout, sink);
}

void Terminal::wake() {
  events::post(kWoken);
}

}  // namespace platform
