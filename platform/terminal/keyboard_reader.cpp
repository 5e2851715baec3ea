#include "platform/terminal/keyboard_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/terminal/trace.h"

namespace platform {

namespace {

// How long an Esc may wait for the rest of its escape sequence before it counts as the Esc key.
constexpr auto kEscapeTimeout = std::chrono::milliseconds(40);

bool waiting(int fd) {
  pollfd watch = {fd, POLLIN, 0};
  return ::poll(&watch, 1, 0) > 0 && (watch.revents & POLLIN);
}

}  // namespace

void KeyboardReader::read(console::InputSink& to) {
  trace::TracedKeys sink(to);
  std::uint8_t bytes[4096];
  for (;;) {
    const ssize_t n = ::read(fd_, bytes, sizeof bytes);
    if (n > 0) {
      trace::bytesRead(bytes, static_cast<std::size_t>(n));
      decoder_.feed(bytes, static_cast<std::size_t>(n), sink);
      if (decoder_.pending()) escapeDeadline_ = std::chrono::steady_clock::now() + kEscapeTimeout;
      // Read on only if more is waiting right now.
      if (waiting(fd_)) continue;
      return;
    }
    if (n == 0) {  // the terminal has gone
      sink.hangUp();
      return;
    }
    if (errno != EINTR) {
      sink.hangUp();
      return;
    }
  }
}

void KeyboardReader::readIfWaiting(console::InputSink& sink) {
  pollfd watch = {fd_, POLLIN, 0};
  if (::poll(&watch, 1, 0) > 0) read(sink);
}

void KeyboardReader::finishEscapeIfDue(console::InputSink& to) {
  trace::TracedKeys sink(to);
  if (decoder_.pending() && std::chrono::steady_clock::now() >= escapeDeadline_) {
    decoder_.timeout(sink);
  }
}

}  // namespace platform
