// The platform's events: the requests that signals bring, the wake-ups that another thread asks
// for, and the kernel's word that terminal input has arrived. Their one pending set lives here,
// for the whole process (a signal handler has no other way to reach it): a handler sets a bit and
// rings a pipe, a wait returns what is pending, and each bit stays pending until the code that
// acts on it takes it by its mask.
//
// Which signal brings which event, and what every other signal does: terminal_signals.cpp.
#pragma once

#include <chrono>
#include <initializer_list>
#include <optional>

namespace platform {

enum Event : unsigned {
  kBreakRequest = 1u << 0,  // SIGINT, SIGQUIT: a break (like the break keys, only ends a pause)
  kEndRequest = 1u << 1,    // SIGTERM: the program ends, paused or not
  kHangUp = 1u << 2,        // SIGHUP: the program ends quietly
  kResized = 1u << 3,       // SIGWINCH: a redraw
  kContinued = 1u << 4,     // SIGCONT: back from a stop, the terminal taken again; a redraw
  kWoken = 1u << 5,         // post(kWoken) from any thread
  kInputArrived = 1u << 6,  // SIGIO; never ends a wait, which watches the terminal itself
};
// The requests that end the program, or end its pause.
inline constexpr unsigned kEndingEvents = kBreakRequest | kEndRequest | kHangUp;
// Everything that ends a wait for input.
inline constexpr unsigned kWaitEvents = kEndingEvents | kResized | kContinued | kWoken;
inline constexpr unsigned kAllEvents = kWaitEvents | kInputArrived;

// A namespace, not an object: the state is the process's, as the signals are, and lives in
// events.cpp where the handlers reach it.
namespace events {

// Makes the pipe that rings (once). Throws std::runtime_error when it cannot be made.
void openWakePipe();

// Marks events as pending and ends a wait that watches them; async-signal-safe, from any thread.
void post(unsigned events);
// Marks events as pending without ringing; async-signal-safe. For kInputArrived, which a wait
// sees on the terminal itself.
void note(unsigned events);
// What is pending, left pending.
unsigned pending();
// The pending events among `mask`, no longer pending; the others stay pending for whoever acts
// on them.
unsigned take(unsigned mask);

// A descriptor to watch, with poll's event bits.
struct Watch {
  int fd;
  short events;
};
struct Outcome {
  unsigned events = 0;  // the pending events among those watched, left pending
  unsigned ready = 0;   // bit i: watches[i] is ready (or has failed)
  bool timedOut = false;
  bool failed = false;  // the system could not wait at all (and the wait paused a little)
};
// Waits until one of the watched events is pending (which may be so already), a descriptor is
// ready or the deadline passes (none: no time limit). Events posted meanwhile that are not
// watched stay pending for a later wait. A negative descriptor is not watched; at most three
// are.
Outcome wait(std::initializer_list<Watch> watches, unsigned events,
             std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);

}  // namespace events

}  // namespace platform
