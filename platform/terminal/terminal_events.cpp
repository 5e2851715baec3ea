// The events (events.h) turned into what they ask of the terminal, in one place: every wait,
// drawing and check of the terminal takes the events it can act on there, by their mask, and
// leaves the others pending for the one that can. Drawing takes a resize; a check takes the
// requests and the input; a wait for input takes what ended it. The waits that cannot hand a
// request over (for a larger window, for the printer) end on it and leave it pending for the
// next check.
#include "platform/terminal/events.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/trace.h"

namespace platform {

unsigned Terminal::actOnEvents(unsigned mask, console::InputSink& sink) {
  const unsigned taken = trace::eventsTaken(events::take(mask));
  // Resized, or back from a stop (the terminal taken again with the cursor hidden): the next
  // drawing sends everything, at the window's size now.
  if (taken & (kResized | kContinued)) updateSize();
  if (taken & kHangUp) {
    ending_ = true;
    sink.hangUp();
  }
  if (taken & kEndRequest) {
    ending_ = true;
    sink.endRequested();
  }
  if (taken & kBreakRequest) sink.breakRequested();
  // Typed input announced, or a terminal that cannot announce it: whatever waits is read.
  if ((mask & kInputArrived) && ((taken & kInputArrived) || !signals::inputArmed())) {
    keyboard_.readIfWaiting(sink);
  }
  // A wake-up asks for nothing more: the wait it ended has returned.
  return taken;
}

}  // namespace platform
