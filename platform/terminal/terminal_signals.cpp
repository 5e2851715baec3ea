#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/terminal/events.h"

namespace platform::signals {

namespace {

// The terminal as the on-the-spot handlers see it. Written before gHeld is set, read only while
// it is set.
struct HeldTerminal {
  int modesFd = -1, writeFd = -1;
  termios found{}, raw{};
  char reset[256]{};
  std::size_t resetLength = 0;
  char retake[256]{};
  std::size_t retakeLength = 0;
};
HeldTerminal gTerminal;
std::atomic<bool> gHeld{false};

// The terminal whose input is announced: written before gArmed is set, read only while it is
// set (the on-the-spot handlers read it too).
std::atomic<bool> gArmed{false};
int gInputFd = -1;
int gSavedFlags = 0;
int gSavedOwner = 0;
int gArmedFlags = 0;
struct sigaction gSavedInputAction {};

// Room to run the handler when a stack overflow is what raised SIGSEGV.
alignas(16) char gAlternateStack[64 * 1024];

void writeAll(int fd, const char* bytes, std::size_t length) {
  // Non-blocking: a terminal that has stopped reading gets what fits.
  while (length > 0) {
    const ssize_t n = ::write(fd, bytes, length);
    if (n > 0) {
      bytes += n;
      length -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

// The on-the-spot halves of armInput and disarmInput, async-signal-safe: the descriptor's flags
// and owner as found, while the program is stopped or on its way out by a signal; and as armed
// again after a stop, with kInputArrived noted for whatever came meanwhile.
void giveBackInput() {
  if (!gArmed) return;
  const int savedErrno = errno;
  ::fcntl(gInputFd, F_SETFL, gSavedFlags);
  ::fcntl(gInputFd, F_SETOWN, gSavedOwner);
  errno = savedErrno;
}

void retakeInput() {
  if (!gArmed) return;
  const int savedErrno = errno;
  ::fcntl(gInputFd, F_SETOWN, ::getpid());
  ::fcntl(gInputFd, F_SETFL, gArmedFlags);
  events::note(kInputArrived);
  errno = savedErrno;
}

void giveBack() {
  if (!gHeld) return;
  writeAll(gTerminal.writeFd, gTerminal.reset, gTerminal.resetLength);
  ::tcsetattr(gTerminal.modesFd, TCSANOW, &gTerminal.found);
  // The open file description is the shell's too: its flags and owner go back as they were.
  giveBackInput();
}

void handle(int signal, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

void raiseWithDefault(int signal) {
  handle(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
}

void retake() {
  if (gHeld) {
    // What was typed while stopped was meant for whoever had the terminal then.
    ::tcflush(gTerminal.modesFd, TCIFLUSH);
    ::tcsetattr(gTerminal.modesFd, TCSANOW, &gTerminal.raw);
    retakeInput();
    writeAll(gTerminal.writeFd, gTerminal.retake, gTerminal.retakeLength);
  }
  events::post(kContinued);
}

void onInput(int) {
  // No ring: the waits watch the terminal itself; this only tells the next check to read.
  events::note(kInputArrived);
}

void onStop(int) {
  const int savedErrno = errno;
  giveBack();
  // Stops here until SIGCONT. Without a shell to continue it (an orphaned process group) the
  // system does not stop the program at all: either way the terminal is taken back after it.
  raiseWithDefault(SIGTSTP);
  handle(SIGTSTP, onStop);
  retake();
  errno = savedErrno;
}

void onContinue(int) {
  const int savedErrno = errno;
  retake();
  errno = savedErrno;
}

void onEnding(int signal) {
  giveBack();
  raiseWithDefault(signal);
  // A fault returns to the instruction that raised it, which now ends the program.
}

// What a signal does while the program runs.
enum class Disposition {
  Request,         // posts its event, for the program to act on between two steps
  InputArrived,    // notes its event; set only while the terminal's input is armed
  OnTheSpot,       // its own handler acts at once
  GiveBackAndEnd,  // gives the terminal back, then ends the program as the signal does
  Ignore,
};

struct SignalHandling {
  int signal;
  Disposition what;
  unsigned event = 0;                // Request, InputArrived
  void (*onTheSpot)(int) = nullptr;  // OnTheSpot
};

// The real-time signals, whose numbers are known only at run time, in one row.
constexpr int kEveryRealTimeSignal = -1;

constexpr SignalHandling kSignals[] = {
    {SIGINT, Disposition::Request, kBreakRequest},
    {SIGQUIT, Disposition::Request, kBreakRequest},
    {SIGTERM, Disposition::Request, kEndRequest},
    {SIGHUP, Disposition::Request, kHangUp},
    {SIGWINCH, Disposition::Request, kResized},
    {SIGIO, Disposition::InputArrived, kInputArrived},
    {SIGTSTP, Disposition::OnTheSpot, 0, onStop},
    {SIGCONT, Disposition::OnTheSpot, 0, onContinue},
    {SIGUSR1, Disposition::GiveBackAndEnd},
    {SIGUSR2, Disposition::GiveBackAndEnd},
    {SIGALRM, Disposition::GiveBackAndEnd},
    {SIGVTALRM, Disposition::GiveBackAndEnd},
    {SIGPROF, Disposition::GiveBackAndEnd},
    {SIGXCPU, Disposition::GiveBackAndEnd},
    {SIGXFSZ, Disposition::GiveBackAndEnd},
    {SIGPWR, Disposition::GiveBackAndEnd},
    {SIGSYS, Disposition::GiveBackAndEnd},
    {SIGTRAP, Disposition::GiveBackAndEnd},
    {SIGILL, Disposition::GiveBackAndEnd},
    {SIGSEGV, Disposition::GiveBackAndEnd},
    {SIGABRT, Disposition::GiveBackAndEnd},
    {SIGBUS, Disposition::GiveBackAndEnd},
    {SIGFPE, Disposition::GiveBackAndEnd},
    {SIGSTKFLT, Disposition::GiveBackAndEnd},
    {kEveryRealTimeSignal, Disposition::GiveBackAndEnd},
    {SIGPIPE, Disposition::Ignore},
};

void onRequest(int signal) {
  for (const SignalHandling& row : kSignals) {
    if (row.signal == signal) {
      events::post(row.event);
      return;
    }
  }
}

struct sigaction actionFor(const SignalHandling& row) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  switch (row.what) {
    case Disposition::Request:
      // No SA_RESTART: a blocking call that a signal interrupts returns, so that its caller can
      // look at the requests.
      action.sa_handler = onRequest;
      break;
    case Disposition::InputArrived:
      action.sa_handler = onInput;
      action.sa_flags = SA_RESTART;
      break;
    case Disposition::OnTheSpot:
      action.sa_handler = row.onTheSpot;
      break;
    case Disposition::GiveBackAndEnd:
      action.sa_handler = onEnding;
      action.sa_flags = SA_ONSTACK;
      break;
    case Disposition::Ignore:
      action.sa_handler = SIG_IGN;
      break;
  }
  return action;
}

const SignalHandling& row(Disposition what) {
  return *std::find_if(std::begin(kSignals), std::end(kSignals),
                       [what](const SignalHandling& r) { return r.what == what; });
}

void copyBytes(std::string_view from, char (&to)[256], std::size_t& length) {
  length = std::min(from.size(), sizeof to - 1);
  std::memcpy(to, from.data(), length);
}

}  // namespace

void install() {
  static bool stackSet = false;
  events::openWakePipe();
  if (!stackSet) {
    stack_t stack{};
    stack.ss_sp = gAlternateStack;
    stack.ss_size = sizeof gAlternateStack;
    ::sigaltstack(&stack, nullptr);
    stackSet = true;
  }
  for (const SignalHandling& handling : kSignals) {
    if (handling.what == Disposition::InputArrived) continue;  // armInput's, while armed
    const struct sigaction action = actionFor(handling);
    if (handling.signal == kEveryRealTimeSignal) {
      for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) ::sigaction(s, &action, nullptr);
    } else {
      ::sigaction(handling.signal, &action, nullptr);
    }
  }
}

void setTerminal(int modesFd, int writeFd, const termios& found, const termios& raw,
                 std::string_view resetBytes, std::string_view retakeBytes) {
  gHeld = false;
  gTerminal.modesFd = modesFd;
  gTerminal.writeFd = writeFd;
  gTerminal.found = found;
  gTerminal.raw = raw;
  copyBytes(resetBytes, gTerminal.reset, gTerminal.resetLength);
  copyBytes(retakeBytes, gTerminal.retake, gTerminal.retakeLength);
  gHeld = true;
}

void releaseTerminal() {
  gHeld = false;
}

void armInput(int fd) {
  if (gArmed) return;
  const SignalHandling& input = row(Disposition::InputArrived);
  const struct sigaction action = actionFor(input);
  const int flags = ::fcntl(fd, F_GETFL);
  errno = 0;
  const int owner = ::fcntl(fd, F_GETOWN);  // a process group is a negative number
  if (flags < 0 || (owner == -1 && errno != 0)) return;
  if (::sigaction(input.signal, &action, &gSavedInputAction) != 0) return;
  if (::fcntl(fd, F_SETOWN, ::getpid()) != 0 || ::fcntl(fd, F_SETFL, flags | O_ASYNC) != 0) {
    ::fcntl(fd, F_SETFL, flags);
    ::fcntl(fd, F_SETOWN, owner);
    ::sigaction(input.signal, &gSavedInputAction, nullptr);
    return;
  }
  gInputFd = fd;
  gSavedFlags = flags;
  gSavedOwner = owner;
  gArmedFlags = flags | O_ASYNC;
  gArmed = true;
  // The first check reads whatever was typed before the start.
  events::note(kInputArrived);
}

void disarmInput() {
  if (!gArmed) return;
  gArmed = false;
  ::fcntl(gInputFd, F_SETFL, gSavedFlags);
  ::fcntl(gInputFd, F_SETOWN, gSavedOwner);
  ::sigaction(row(Disposition::InputArrived).signal, &gSavedInputAction, nullptr);
}

bool inputArmed() {
  return gArmed;
}

}  // namespace platform::signals
