#include "platform/terminal/terminal_writer.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/terminal/events.h"
#include "platform/terminal/trace.h"

namespace platform {

namespace {

// How long output may still wait for a terminal that does not take it once the program is to end.
constexpr auto kOutputGrace = std::chrono::milliseconds(250);

bool endPending(bool ending) {
  return ending || (events::pending() & kEndingEvents) != 0;
}

}  // namespace

TerminalWriter::~TerminalWriter() {
  if (own_ >= 0) ::close(own_);
}

void TerminalWriter::openOwnDescriptor() {
  // Its own open file description can be made non-blocking without changing the one that the
  // program shares with the shell.
  char path[40];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd_);
  own_ = ::open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (own_ < 0) {
    if (const char* name = ::ttyname(fd_)) {
      own_ = ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    }
  }
}

void TerminalWriter::flush(bool ending) {
  const int fd = this->fd();
  std::optional<std::chrono::steady_clock::time_point> giveUpAt;
  std::size_t done = 0;
  while (!abandoned_ && done < queued_.size()) {
    const ssize_t n = ::write(fd, queued_.data() + done, queued_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      // A blocking write (no descriptor of its own) that a signal interrupted.
      if (own_ < 0 && endPending(ending)) abandoned_ = true;
    } else if (n < 0 && errno == EAGAIN) {
      if (!waitWritable(giveUpAt, ending)) abandoned_ = true;
    } else {
      abandoned_ = true;  // the terminal has gone; SIGHUP will say so
    }
  }
  trace::bytesWritten(std::string_view(queued_).substr(0, done), queued_.size());
  queued_.clear();
}

bool TerminalWriter::waitWritable(std::optional<std::chrono::steady_clock::time_point>& giveUpAt,
                                  bool ending) {
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    if (!giveUpAt && endPending(ending)) giveUpAt = now + kOutputGrace;
    if (giveUpAt && now >= *giveUpAt) return false;
    // Until the grace has begun, a request to end begins it; every other event stays pending
    // for the wait that watches it.
    const auto waited = events::wait({{own_, POLLOUT}}, giveUpAt ? 0u : kEndingEvents, giveUpAt);
    if (waited.ready) return true;  // room, or a failure the write will report
  }
}

bool TerminalWriter::dropUnwritten() {
  if (!abandoned_) return false;
  ::tcflush(fd_, TCOFLUSH);
  abandoned_ = false;
  queued_.insert(0, 1, '\x18');
  return true;
}

}  // namespace platform
