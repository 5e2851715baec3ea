// The waits for input, a wake-up or a time-out, and the events taken as the keyboard's requests.
#include <poll.h>

#include <algorithm>

#include "platform/events.h"
#include "platform/terminal.h"

namespace platform {

using console::InputSink;

void Terminal::takeEvents() {
  held_ |= Events::instance().take();
}

void Terminal::deliverRequests(InputSink& sink) {
  heldInput_.handTo(sink);  // read before anything now pending
  takeEvents();
  const unsigned requests = held_ & kEndingEvents;
  held_ &= ~kEndingEvents;
  if (requests & kHangUp) {
    ending_ = true;
    sink.hangUp();
  }
  if (requests & kEndRequest) {
    ending_ = true;
    sink.endRequested();
  }
  if (requests & kBreakRequest) sink.breakRequested();
  if (printerGone_) {
    printerGone_ = false;
    sink.printerFailed();
  }
}

bool Terminal::waitForResize() {
  // Keys typed meanwhile are kept for later; the break keys end the wait.
  drawTooSmallNotice();
  for (;;) {
    takeEvents();
    // A request is kept for the next check, which takes it.
    if (held_ & kEndingEvents) return false;
    if (held_ & (kResized | kContinued)) {  // resized, or back from a stop
      held_ &= ~(kResized | kContinued);
      updateSize();
      if (!size_.tooSmall()) return true;
      drawTooSmallNotice();
    }
    const auto waited =
        Events::instance().wait({{keyboard_.fd(), POLLIN}}, kEndingEvents | kResized | kContinued);
    if (waited.ready) {
      keyboard_.read(heldInput_);
      if (heldInput_.takeEndSeen()) {
        held_ |= kWoken;  // the next wait for input returns at once, for the console to act
        return false;
      }
    }
  }
}

console::ErrorCode Terminal::printByte(std::uint8_t ch) {
  for (;;) {
    // On the way out after SIGTERM or SIGHUP, a printer that takes nothing may not hold it up.
    if (ending_) return console::kNoError;
    const Printer::Outcome outcome =
        printer_.write(ch, keyboard_.fd(), (held_ & kEndingEvents) != 0);
    if (outcome == Printer::Outcome::RequestPending) {
      // A signal's break (SIGINT, SIGQUIT), SIGTERM or SIGHUP while the printer waits: as for a
      // break typed then, nothing more goes to the printer on the way out.
      ending_ = true;
      return console::kNoError;
    }
    if (outcome == Printer::Outcome::Sent) return console::kNoError;
    if (outcome == Printer::Outcome::DeviceFault) return console::kDeviceFault;
    // Keys typed while the printer waits: kept for later, and a break or hang-up among them
    // ends the wait (the byte is dropped; the request is taken at the next check, which ends
    // the program: no printing goes on during a pause, where a break would not).
    keyboard_.read(heldInput_);
    if (heldInput_.takeEndSeen()) {
      printer_.cancelWait();
      ending_ = true;  // nothing more for the printer: the program is on its way out
      return console::kNoError;
    }
  }
}

bool Terminal::waitReadable(std::optional<std::chrono::microseconds> timeout, InputSink& sink) {
  takeEvents();
  // A wake-up or a request taken since the last wait (by a check, or while the screen waited
  // for a larger window), or keys read meanwhile: this wait ends at once.
  bool arrived = (held_ & (kWoken | kEndingEvents)) != 0 || !heldInput_.empty();
  if (!arrived) {
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (timeout) {
      const auto left = std::max(*timeout, std::chrono::microseconds::zero());
      deadline = std::chrono::steady_clock::now() + left;
    }
    // The spooler's pipe is watched for its closing alone: its failure is said at once.
    const auto waited = Events::instance().wait({{keyboard_.fd(), POLLIN}, {printer_.fd(), 0}},
                                                kWaitEvents, deadline);
    if (waited.ready & 1u) keyboard_.read(sink);  // nothing is held: it would have ended the wait
    if (waited.ready & 2u) {
      printer_.gone();
      printerGone_ = true;
    }
    arrived = waited.ready || waited.events;
  }
  // The wake-up that ended this wait is this wait's, also when it is taken in only now.
  deliverRequests(sink);
  held_ &= ~kWoken;
  return arrived;
}

void Terminal::pollInput(InputSink& sink) {
  deliverRequests(sink);
  if (!Events::instance().inputArmed() || (held_ & kInputArrived)) {
    held_ &= ~kInputArrived;
    keyboard_.readIfWaiting(sink);
  }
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
  Events::instance().post(kWoken);
}

}  // namespace platform
