#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace platform::signals {

std::atomic<bool> breakRequested{false};
std::atomic<bool> hangUpRequested{false};
std::atomic<bool> resized{false};

namespace {

int gWakePipe[2] = {-1, -1};

void onSignal(int signal) {
  switch (signal) {
    case SIGHUP:
      hangUpRequested = true;
      break;
    case SIGWINCH:
      resized = true;
      break;
    default:
      breakRequested = true;
      break;
  }
  notify();
}

}  // namespace

void install() {
  if (gWakePipe[0] < 0) {
    if (::pipe2(gWakePipe, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("no pipe");
  }
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGWINCH}) ::sigaction(s, &action, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

int wakeFd() {
  return gWakePipe[0];
}

void notify() {
  const char byte = 1;
  const int saved = errno;
  [[maybe_unused]] ssize_t ignored = ::write(gWakePipe[1], &byte, 1);
  errno = saved;
}

void drainWakePipe() {
  char drain[64];
  while (::read(gWakePipe[0], drain, sizeof drain) > 0) {
  }
}

}  // namespace platform::signals
