#include "platform/terminal_signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/events.h"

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

// Signals whose default action ends the program; each gives the terminal back first. (SIGIO
// announces typed input: the events take it.)
constexpr int kEnding[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                           SIGXFSZ, SIGPWR,  SIGSYS,  SIGTRAP,   SIGILL,  SIGSEGV,
                           SIGABRT, SIGBUS,  SIGFPE,  SIGSTKFLT};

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

void giveBack() {
  if (!gHeld) return;
  writeAll(gTerminal.writeFd, gTerminal.reset, gTerminal.resetLength);
  ::tcsetattr(gTerminal.modesFd, TCSANOW, &gTerminal.found);
  // The open file description is the shell's too: its flags and owner go back as they were.
  Events::instance().giveBackInputOnTheSpot();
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
    Events::instance().retakeInputOnTheSpot();
    writeAll(gTerminal.writeFd, gTerminal.retake, gTerminal.retakeLength);
  }
  Events::instance().post(kContinued);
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

void copyBytes(std::string_view from, char (&to)[256], std::size_t& length) {
  length = std::min(from.size(), sizeof to - 1);
  std::memcpy(to, from.data(), length);
}

}  // namespace

void install() {
  static bool stackSet = false;
  Events::instance().install();
  if (!stackSet) {
    stack_t stack{};
    stack.ss_sp = gAlternateStack;
    stack.ss_size = sizeof gAlternateStack;
    ::sigaltstack(&stack, nullptr);
    stackSet = true;
  }
  handle(SIGTSTP, onStop);
  handle(SIGCONT, onContinue);
  for (int s : kEnding) handle(s, onEnding, SA_ONSTACK);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) handle(s, onEnding);
  ::signal(SIGPIPE, SIG_IGN);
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

}  // namespace platform::signals
