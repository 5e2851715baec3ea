#include "platform/input_arrival.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace platform::input_arrival {

namespace {

std::atomic<bool> gArrived{true};  // the first check reads whatever was typed before the start
bool gArmed = false;
int gFd = -1;
int gSavedFlags = 0;

void onInput(int) {
  gArrived.store(true, std::memory_order_relaxed);
}

}  // namespace

void arm(int fd) {
  if (gArmed) return;
  struct sigaction action {};
  action.sa_handler = onInput;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::sigaction(SIGIO, &action, nullptr) != 0) return;
  if (::fcntl(fd, F_SETOWN, ::getpid()) != 0 || ::fcntl(fd, F_SETFL, flags | O_ASYNC) != 0) {
    ::fcntl(fd, F_SETFL, flags);
    return;
  }
  gFd = fd;
  gSavedFlags = flags;
  gArmed = true;
  gArrived = true;
}

void disarm() {
  if (!gArmed) return;
  ::fcntl(gFd, F_SETFL, gSavedFlags);
  gArmed = false;
  gArrived = true;
}

bool take() {
  return !gArmed || gArrived.exchange(false, std::memory_order_relaxed);
}

}  // namespace platform::input_arrival
