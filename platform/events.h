// The platform's events: the requests that signals bring, the wake-ups that another thread asks
// for, and the kernel's word that terminal input has arrived. One object holds them all: the
// handlers set a bit and ring a pipe, a wait returns what is pending, and the bits stay pending
// until their owner takes them, all at once.
//
// SIGINT and SIGQUIT are break requests (like the break keys, they only end a pause); SIGTERM ends
// the program, paused or not; SIGHUP ends it quietly; SIGWINCH redraws; SIGCONT (after a stop,
// handled on the spot in terminal_signals.cpp) redraws too. SIGIO announces typed input, as the
// keyboard's interrupt did: a check reads the terminal only once something has come.
#pragma once

#include <chrono>
#include <initializer_list>
#include <optional>

namespace platform {

enum Event : unsigned {
  kBreakRequest = 1u << 0,  // SIGINT, SIGQUIT
  kEndRequest = 1u << 1,    // SIGTERM
  kHangUp = 1u << 2,        // SIGHUP
  kResized = 1u << 3,       // SIGWINCH
  kContinued = 1u << 4,     // SIGCONT: back from a stop, the terminal taken again
  kWoken = 1u << 5,         // post(kWoken) from any thread
  kInputArrived = 1u << 6,  // SIGIO; never ends a wait, which watches the terminal itself
};
// The requests that end the program, or end its pause.
inline constexpr unsigned kEndingEvents = kBreakRequest | kEndRequest | kHangUp;
// Everything that ends a wait for input.
inline constexpr unsigned kWaitEvents = kEndingEvents | kResized | kContinued | kWoken;

class Events {
 public:
  // The process's one set of events (the signal handlers have no other way to reach it).
  static Events& instance();

  // Makes the wake pipe and installs the request handlers (both once). Throws
  // std::runtime_error when the pipe cannot be made.
  void install();

  // Marks events as pending and ends a wait that watches them; async-signal-safe, from any thread.
  void post(unsigned events);
  // What is pending, left pending.
  unsigned pending() const;
  // Everything pending, no longer pending: the one place where events are taken.
  unsigned take();

  // A descriptor to watch, with poll's event bits.
  struct Watch {
    int fd;
    short events;
  };
  struct Outcome {
    unsigned events = 0;  // the pending events among those watched, left pending
    unsigned ready = 0;   // bit i: watches[i] is ready (or has failed)
    bool timedOut = false;
  };
  // Waits until one of the watched events is pending (which may be so already), a descriptor is
  // ready or the deadline passes (none: no time limit). Events posted meanwhile that are not
  // watched stay pending for a later wait. A negative descriptor is not watched; at most three
  // are.
  Outcome wait(std::initializer_list<Watch> watches, unsigned events,
               std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);

  // Asks for SIGIO on input at the descriptor, as kInputArrived. Without it (a terminal that
  // cannot announce input) every check reads, as before.
  void armInput(int fd);
  // Gives the descriptor back its flags and its owner, and SIGIO its handling, as found.
  void disarmInput();
  // True while input arrival is announced: kInputArrived is then worth looking at.
  bool inputArmed() const;

  // For the handlers that act on the spot, async-signal-safe: the descriptor's flags and owner as
  // found, while the program is stopped or on its way out by a signal; and as armed again after
  // a stop (with kInputArrived posted, for whatever came meanwhile).
  void giveBackInputOnTheSpot();
  void retakeInputOnTheSpot();

 private:
  Events() = default;
};

}  // namespace platform
