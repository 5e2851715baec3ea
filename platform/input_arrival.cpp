#include "platform/input_arrival.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform::input_arrival {

namespace {

std::atomic<bool> gArrived{true};  // the first check reads whatever was typed before the start
// The descriptor as found and as armed: written before gArmed is set, read only while it is
// set (the signal handlers read them too).
std::atomic<bool> gArmed{false};
int gFd = -1;
int gSavedFlags = 0;
int gSavedOwner = 0;
int gArmedFlags = 0;
struct sigaction gSavedAction {};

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
  errno = 0;
  const int owner = ::fcntl(fd, F_GETOWN);  // a process group is a negative number
  if (flags < 0 || (owner == -1 && errno != 0)) return;
  if (::sigaction(SIGIO, &action, &gSavedAction) != 0) return;
  if (::fcntl(fd, F_SETOWN, ::getpid()) != 0 || ::fcntl(fd, F_SETFL, flags | O_ASYNC) != 0) {
    ::fcntl(fd, F_SETFL, flags);
    ::fcntl(fd, F_SETOWN, owner);
    ::sigaction(SIGIO, &gSavedAction, nullptr);
    return;
  }
  gFd = fd;
  gSavedFlags = flags;
  gSavedOwner = owner;
  gArmedFlags = flags | O_ASYNC;
  gArmed = true;
  gArrived = true;
}

void disarm() {
  if (!gArmed) return;
  gArmed = false;
  ::fcntl(gFd, F_SETFL, gSavedFlags);
  ::fcntl(gFd, F_SETOWN, gSavedOwner);
  ::sigaction(SIGIO, &gSavedAction, nullptr);
  gArrived = true;
}

bool take() {
  return !gArmed || gArrived.exchange(false, std::memory_order_relaxed);
}

void giveBackOnTheSpot() {
  if (!gArmed) return;
  const int savedErrno = errno;
  ::fcntl(gFd, F_SETFL, gSavedFlags);
  ::fcntl(gFd, F_SETOWN, gSavedOwner);
  errno = savedErrno;
}

void retakeOnTheSpot() {
  if (!gArmed) return;
  const int savedErrno = errno;
  ::fcntl(gFd, F_SETOWN, ::getpid());
  ::fcntl(gFd, F_SETFL, gArmedFlags);
  gArrived.store(true, std::memory_order_relaxed);
  errno = savedErrno;
}

}  // namespace platform::input_arrival
