#include "platform/events.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/trace.h"

namespace platform {

namespace {

// The handlers' state: what they write is read by the program, so it lives outside any object
// that could go away under a handler.
std::atomic<unsigned> gPending{0};
int gWakePipe[2] = {-1, -1};

// The terminal whose input is announced: written before gArmed is set, read only while it is
// set (the on-the-spot handlers read it too).
std::atomic<bool> gArmed{false};
int gInputFd = -1;
int gSavedFlags = 0;
int gSavedOwner = 0;
int gArmedFlags = 0;
struct sigaction gSavedInputAction {};

static_assert(std::atomic<unsigned>::is_always_lock_free, "the handlers need a lock-free word");

void onRequest(int signal) {
  switch (signal) {
    case SIGHUP:
      Events::instance().post(kHangUp);
      break;
    case SIGTERM:
      Events::instance().post(kEndRequest);
      break;
    case SIGWINCH:
      Events::instance().post(kResized);
      break;
    default:  // SIGINT, SIGQUIT
      Events::instance().post(kBreakRequest);
      break;
  }
}

void onInput(int) {
  // No ring: the waits watch the terminal itself; this only tells the next check to read.
  gPending.fetch_or(kInputArrived, std::memory_order_relaxed);
}

void drainWakePipe() {
  char drain[64];
  while (::read(gWakePipe[0], drain, sizeof drain) > 0) {
  }
}

}  // namespace

Events& Events::instance() {
  static Events events;
  return events;
}

void Events::install() {
  if (gWakePipe[0] < 0 && ::pipe2(gWakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    gWakePipe[0] = gWakePipe[1] = -1;
    throw std::runtime_error(std::string("cannot make the pipe that wakes the program (") +
                             std::strerror(errno) + ")");
  }
  // No SA_RESTART: a blocking call that a signal interrupts returns, so that its caller can look
  // at the requests.
  for (int s : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGWINCH}) {
    struct sigaction action {};
    action.sa_handler = onRequest;
    sigemptyset(&action.sa_mask);
    ::sigaction(s, &action, nullptr);
  }
}

void Events::post(unsigned events) {
  gPending.fetch_or(events, std::memory_order_seq_cst);
  const char byte = 1;
  const int saved = errno;
  if (gWakePipe[1] >= 0) {
    [[maybe_unused]] ssize_t ignored = ::write(gWakePipe[1], &byte, 1);
  }
  errno = saved;
}

unsigned Events::pending() const {
  return gPending.load();
}

unsigned Events::take() {
  // The pipe only rings: what rang is in the bits. Emptied first, so that a ring after it is
  // never lost, at worst one more look at bits already taken.
  if (gWakePipe[0] >= 0) drainWakePipe();
  return trace::eventsTaken(gPending.exchange(0));
}

Events::Outcome Events::wait(std::initializer_list<Watch> watches, unsigned events,
                             std::optional<std::chrono::steady_clock::time_point> deadline) {
  Outcome outcome;
  pollfd fds[4];
  const std::size_t count = std::min<std::size_t>(watches.size(), 3);
  for (;;) {
    // Looked at before the poll: a ring that came after this look has left the pipe readable.
    outcome.events = pending() & events;
    if (outcome.events) return outcome;
    std::size_t i = 0;
    for (const Watch& watch : watches) {
      if (i == count) break;
      fds[i++] = {watch.fd, watch.events, 0};  // a negative descriptor is skipped by poll
    }
    fds[count] = {gWakePipe[0], POLLIN, 0};
    timespec spec{};
    timespec* limit = nullptr;
    if (deadline) {
      const auto left = std::max(std::chrono::steady_clock::duration::zero(),
                                 *deadline - std::chrono::steady_clock::now());
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      spec.tv_sec = static_cast<time_t>(ns / 1000000000);
      spec.tv_nsec = static_cast<long>(ns % 1000000000);
      limit = &spec;
    }
    const int ready = ::ppoll(fds, count + 1, limit, nullptr);
    if (ready < 0 && errno != EINTR) {
      outcome.timedOut = true;  // cannot wait at all: as if the time were up
      return outcome;
    }
    if (ready > 0 && (fds[count].revents & POLLIN)) drainWakePipe();
    for (std::size_t j = 0; j < count; ++j) {
      if (fds[j].fd >= 0 && (fds[j].revents & (fds[j].events | POLLHUP | POLLERR | POLLNVAL))) {
        outcome.ready |= 1u << j;
      }
    }
    outcome.events = pending() & events;
    if (outcome.ready || outcome.events) return outcome;
    if (ready == 0 || (deadline && std::chrono::steady_clock::now() >= *deadline)) {
      outcome.timedOut = true;
      return outcome;
    }
    // A ring for events nobody here watches, or a signal: they stay pending; wait on.
  }
}

void Events::armInput(int fd) {
  if (gArmed) return;
  struct sigaction action {};
  action.sa_handler = onInput;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  const int flags = ::fcntl(fd, F_GETFL);
  errno = 0;
  const int owner = ::fcntl(fd, F_GETOWN);  // a process group is a negative number
  if (flags < 0 || (owner == -1 && errno != 0)) return;
  if (::sigaction(SIGIO, &action, &gSavedInputAction) != 0) return;
  if (::fcntl(fd, F_SETOWN, ::getpid()) != 0 || ::fcntl(fd, F_SETFL, flags | O_ASYNC) != 0) {
    ::fcntl(fd, F_SETFL, flags);
    ::fcntl(fd, F_SETOWN, owner);
    ::sigaction(SIGIO, &gSavedInputAction, nullptr);
    return;
  }
  gInputFd = fd;
  gSavedFlags = flags;
  gSavedOwner = owner;
  gArmedFlags = flags | O_ASYNC;
  gArmed = true;
  // The first check reads whatever was typed before the start.
  gPending.fetch_or(kInputArrived);
}

void Events::disarmInput() {
  if (!gArmed) return;
  gArmed = false;
  ::fcntl(gInputFd, F_SETFL, gSavedFlags);
  ::fcntl(gInputFd, F_SETOWN, gSavedOwner);
  ::sigaction(SIGIO, &gSavedInputAction, nullptr);
}

bool Events::inputArmed() const {
  return gArmed;
}

void Events::giveBackInputOnTheSpot() {
  if (!gArmed) return;
  const int savedErrno = errno;
  ::fcntl(gInputFd, F_SETFL, gSavedFlags);
  ::fcntl(gInputFd, F_SETOWN, gSavedOwner);
  errno = savedErrno;
}

void Events::retakeInputOnTheSpot() {
  if (!gArmed) return;
  const int savedErrno = errno;
  ::fcntl(gInputFd, F_SETOWN, ::getpid());
  ::fcntl(gInputFd, F_SETFL, gArmedFlags);
  gPending.fetch_or(kInputArrived, std::memory_order_relaxed);
  errno = savedErrno;
}

}  // namespace platform
