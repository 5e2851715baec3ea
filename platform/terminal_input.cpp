// Reading the keyboard: raw input decoded into keys, the signals taken as requests, and the
// waits for input, a wake-up or a time-out.
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/input_arrival.h"
#include "platform/terminal.h"
#include "platform/terminal_signals.h"

namespace platform {

using console::InputSink;

namespace {

// How long an Esc may wait for the rest of its escape sequence before it counts as the Esc key.
constexpr auto kEscapeTimeout = std::chrono::milliseconds(40);

// Passes everything on, noting the requests that end the program.
class EndWatch : public InputSink {
 public:
  explicit EndWatch(InputSink& sink) : sink_(sink) {}
  bool seen() const { return seen_; }
  void keyTyped(console::Key key) override { sink_.keyTyped(key); }
  void breakRequested() override {
    seen_ = true;
    sink_.breakRequested();
  }
  void endRequested() override {
    seen_ = true;
    sink_.endRequested();
  }
  void pauseRequested() override { sink_.pauseRequested(); }
  void printerEchoToggled() override { sink_.printerEchoToggled(); }
  void hangUp() override {
    seen_ = true;
    sink_.hangUp();
  }

 private:
  InputSink& sink_;
  bool seen_ = false;
};

}  // namespace

void Terminal::takeSignals(InputSink& sink) {
  sink_ = &sink;
  if (signals::hangUpRequested.exchange(false)) {
    ending_ = true;
    sink.hangUp();
  }
  if (signals::endRequested.exchange(false)) {
    ending_ = true;
    sink.endRequested();
  }
  if (signals::breakRequested.exchange(false)) sink.breakRequested();
}

bool Terminal::waitForResize() {
  // Keys typed meanwhile go to the keyboard buffer for later; the break keys act.
  bool woken = false, ended = false;
  drawTooSmallNotice();
  while (!ended && (rows_ < console::kRows || columns_ < console::kColumns)) {
    pollfd fds[2] = {{signals::wakeFd(), POLLIN, 0}, {in_, POLLIN, 0}};
    ::poll(fds, sink_ ? 2 : 1, -1);
    if (fds[0].revents & POLLIN) {
      signals::drainWakePipe();
      woken = true;
    }
    ended = signals::endPending();
    if (sink_ && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      EndWatch watch(*sink_);
      readInput(watch);
      ended = ended || watch.seen();
    }
    const bool continued = signals::continued.exchange(false);  // back from a stop
    if (!ended && (signals::resized.exchange(false) || continued)) {
      updateSize();
      drawTooSmallNotice();
    }
  }
  if (woken || ended) signals::notify();  // for the next wait for input, which takes it
  return !ended;
}

int Terminal::printByte(std::uint8_t ch) {
  for (;;) {
    // On the way out after SIGTERM or SIGHUP, a printer that takes nothing may not hold it up.
    if (ending_) return 0;
    const int code = printer_.write(ch, sink_ ? in_ : -1);
    if (code == Printer::kRequestPending) {
      // A signal's break (SIGINT, SIGQUIT), SIGTERM or SIGHUP while the printer waits: as for a
      // break typed then, nothing more goes to the printer on the way out.
      ending_ = true;
      return 0;
    }
    if (code != Printer::kKeysTyped) return code;
    // Keys typed while the printer waits: kept for later, and a break or hang-up among them
    // ends the wait (the byte is dropped; the request is taken at the next check, which ends
    // the program: no printing goes on during a pause, where a break would not).
    EndWatch watch(*sink_);
    readInput(watch);
    if (watch.seen()) {
      printer_.cancelWait();
      ending_ = true;  // nothing more for the printer: the program is on its way out
      return 0;
    }
  }
}

void Terminal::readInput(InputSink& sink) {
  std::uint8_t bytes[4096];
  for (;;) {
    const ssize_t n = ::read(in_, bytes, sizeof bytes);
    if (n > 0) {
      decoder_.feed(bytes, static_cast<std::size_t>(n), sink);
      if (decoder_.pending()) escapeDeadline_ = std::chrono::steady_clock::now() + kEscapeTimeout;
      // Read on only if more is waiting right now.
      pollfd fd = {in_, POLLIN, 0};
      if (::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN)) continue;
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

// Waits for input, a wake-up or a signal; returns true when something arrived.
bool Terminal::waitReadable(std::optional<std::chrono::microseconds> timeout, InputSink& sink) {
  pollfd fds[2] = {{in_, POLLIN, 0}, {signals::wakeFd(), POLLIN, 0}};
  timespec spec{};
  timespec* specPointer = nullptr;
  if (timeout) {
    const long long us = std::max<long long>(0, timeout->count());
    spec.tv_sec = static_cast<time_t>(us / 1000000);
    spec.tv_nsec = static_cast<long>((us % 1000000) * 1000);
    specPointer = &spec;
  }
  const int ready = ::ppoll(fds, 2, specPointer, nullptr);
  if (ready <= 0) return false;
  bool arrived = false;
  if (fds[1].revents & POLLIN) {
    signals::drainWakePipe();
    arrived = true;
  }
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    readInput(sink);
    arrived = true;
  }
  takeSignals(sink);
  return arrived;
}

void Terminal::pollInput(InputSink& sink) {
  takeSignals(sink);
  if (input_arrival::take()) {
    pollfd fd = {in_, POLLIN, 0};
    if (::poll(&fd, 1, 0) > 0) readInput(sink);
  }
  finishEscapeIfDue(sink);
}

void Terminal::finishEscapeIfDue(InputSink& sink) {
  if (decoder_.pending() && std::chrono::steady_clock::now() >= escapeDeadline_) {
    decoder_.timeout(sink);
  }
}

void Terminal::waitInput(InputSink& sink, std::optional<std::chrono::microseconds> timeout) {
  if (decoder_.pending()) {
    // An escape sequence has begun: wait no longer than the rest of its time.
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
        escapeDeadline_ - std::chrono::steady_clock::now());
    const auto limit = std::max(left, std::chrono::microseconds(0));
    if (waitReadable(timeout ? std::min(*timeout, limit) : limit, sink)) return;
    finishEscapeIfDue(sink);
    return;
  }
  waitReadable(timeout, sink);
}

void Terminal::wake() {
  signals::notify();
}

}  // namespace platform
