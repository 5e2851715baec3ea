// The trace for a bug report, off unless the environment variable INSECTS_TRACE names a file:
// the bytes read from the terminal, each key decoded from them, the events taken (break, end,
// hang-up, resize, continue, wake, input) and the bytes written to the terminal at each flush,
// one line each with the milliseconds since the start. Every byte is written as visible text.
//
// Off, each hook costs one test of a flag. On, the hooks only queue their lines: a thread of the
// trace's own writes them, so that a slow or full disk never holds the program up, and the first
// write that fails ends the trace. The hooks are called by the program's main thread, never by a
// signal handler.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/keys.h"

namespace platform::trace {

namespace detail {
extern std::atomic<bool> gOn;
void bytesRead(const std::uint8_t* bytes, std::size_t count);
void bytesWritten(std::string_view written, std::size_t queued);
void eventsTaken(unsigned events);
void key(std::string_view what);
void key(console::Key key);
}  // namespace detail

// Starts the trace on `path` (none when null or empty). The file is written only when it is a
// regular file that can be opened without following a symbolic link; it is emptied and readable
// by its owner alone. Returns what went wrong, for the program to say (empty: all is well).
std::string open(const char* path);
// Writes what is still queued (waiting a fifth of a second at most) and ends the trace. Returns
// what went wrong meanwhile, such as a write that failed (empty: all is well).
std::string close();

inline bool on() {
  return detail::gOn.load(std::memory_order_relaxed);
}

// Bytes as they appear in the trace: printable ASCII as itself, the control bytes as ^@ to ^_
// and ^?, the bytes above 127 as \xNN, and \ and ^ as \\ and \^.
std::string escaped(std::string_view bytes);

// The hooks.
inline void bytesRead(const std::uint8_t* bytes, std::size_t count) {
  if (on()) detail::bytesRead(bytes, count);
}
// `written` of `queued` bytes went to the terminal at one flush.
inline void bytesWritten(std::string_view written, std::size_t queued) {
  if (on() && queued > 0) detail::bytesWritten(written, queued);
}
// Returns the events, so that the place that takes them can trace them in passing.
inline unsigned eventsTaken(unsigned events) {
  if (on() && events != 0) detail::eventsTaken(events);
  return events;
}

// The sink the key decoder hands its keys to, tracing each on the way to the real one.
class TracedKeys : public console::InputSink {
 public:
  explicit TracedKeys(console::InputSink& to) : to_(to) {}
  void keyTyped(console::Key key) override {
    if (on()) detail::key(key);
    to_.keyTyped(key);
  }
  void breakRequested() override { pass("break", &console::InputSink::breakRequested); }
  void endRequested() override { pass("end", &console::InputSink::endRequested); }
  void pauseRequested() override { pass("pause", &console::InputSink::pauseRequested); }
  void printerEchoToggled() override {
    pass("printer echo", &console::InputSink::printerEchoToggled);
  }
  void hangUp() override { pass("hang-up", &console::InputSink::hangUp); }
  void printerFailed() override { pass("printer failed", &console::InputSink::printerFailed); }

 private:
  void pass(std::string_view what, void (console::InputSink::*request)()) {
    if (on()) detail::key(what);
    (to_.*request)();
  }
  console::InputSink& to_;
};

}  // namespace platform::trace
