#include "platform/terminal/events.h"

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>


namespace platform::events {

namespace {

// What the handlers write is read by the program, so it lives outside any object that could go
// away under a handler.
std::atomic<unsigned> gPending{0};
int gWakePipe[2] = {-1, -1};

static_assert(std::atomic<unsigned>::is_always_lock_free, "the handlers need a lock-free word");

// How long a wait that the system refuses pauses before it returns, so that a caller that waits
// again at once does not spin.
constexpr auto kPauseAfterFailure = std::chrono::milliseconds(10);

void drainWakePipe() {
  char drain[64];
  while (::read(gWakePipe[0], drain, sizeof drain) > 0) {
  }
}

timespec toTimespec(std::chrono::steady_clock::duration duration) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count();
  timespec spec{};
  spec.tv_sec = static_cast<time_t>(ns / 1000000000);
  spec.tv_nsec = static_cast<long>(ns % 1000000000);
  return spec;
}

}  // namespace

void openWakePipe() {
  if (gWakePipe[0] >= 0) return;
  if (::pipe2(gWakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    gWakePipe[0] = gWakePipe[1] = -1;
    throw std::runtime_error(std::string("cannot make the pipe that wakes the program (") +
                             std::strerror(errno) + ")");
  }
}

void post(unsigned events) {
  gPending.fetch_or(events, std::memory_order_seq_cst);
  const char byte = 1;
  const int saved = errno;
  if (gWakePipe[1] >= 0) {
    [[maybe_unused]] ssize_t ignored = ::write(gWakePipe[1], &byte, 1);
  }
  errno = saved;
}

void note(unsigned events) {
  gPending.fetch_or(events, std::memory_order_relaxed);
}

unsigned pending() {
  return gPending.load();
}

unsigned take(unsigned mask) {
  // The pipe only rings: what rang is in the bits, and a wait looks at them before it polls.
  // Emptied first, so that a ring after it is never lost, at worst one more look at bits taken.
  if (gWakePipe[0] >= 0) drainWakePipe();
  return gPending.fetch_and(~mask) & mask;
}

Outcome wait(std::initializer_list<Watch> watches, unsigned events,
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
    timespec limit{};
    if (deadline) {
      limit = toTimespec(std::max(std::chrono::steady_clock::duration::zero(),
                                  *deadline - std::chrono::steady_clock::now()));
    }
    const int ready = ::ppoll(fds, count + 1, deadline ? &limit : nullptr, nullptr);
    if (ready < 0 && errno != EINTR) {
      // Cannot wait at all (no memory for it, say): said as such, after a pause that a signal
      // cuts short.
      auto rest = std::chrono::steady_clock::duration(kPauseAfterFailure);
      if (deadline) {
        rest = std::clamp(*deadline - std::chrono::steady_clock::now(),
                          std::chrono::steady_clock::duration::zero(), rest);
      }
      const timespec spec = toTimespec(rest);
      ::nanosleep(&spec, nullptr);
      outcome.failed = true;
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

}  // namespace platform::events
