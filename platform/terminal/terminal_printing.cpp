// The printer echo's bytes, sent to the printer while the keyboard and the requests to end the
// program are still heard.
#include "platform/terminal/events.h"
#include "platform/terminal/terminal.h"

namespace platform {

console::ErrorCode Terminal::printByte(std::uint8_t ch) {
  for (;;) {
    // On the way out after SIGTERM or SIGHUP, a printer that takes nothing may not hold it up.
    if (ending_) return console::kNoError;
    const Printer::Outcome outcome =
        printer_.write(ch, keyboard_.fd(), (events::pending() & kEndingEvents) != 0);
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

}  // namespace platform
