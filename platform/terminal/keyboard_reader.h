// The keyboard: raw bytes read from the terminal and decoded into keys, an Esc held back for the
// rest of its escape sequence until its deadline.
#pragma once

#include <chrono>

#include "console/keys.h"
#include "platform/terminal/key_decoder.h"

namespace platform {

class KeyboardReader {
 public:
  explicit KeyboardReader(int fd) : fd_(fd) {}
  int fd() const { return fd_; }

  // Reads everything waiting now (at least one read, which may block) and hands the keys to the
  // sink; a terminal that has gone is a hang-up.
  void read(console::InputSink& sink);
  // Reads only if something is waiting.
  void readIfWaiting(console::InputSink& sink);

  // An Esc waits for the rest of its sequence until escapeDeadline().
  bool escapePending() const { return decoder_.pending(); }
  std::chrono::steady_clock::time_point escapeDeadline() const { return escapeDeadline_; }
  // An Esc whose time is up is the Esc key.
  void finishEscapeIfDue(console::InputSink& sink);

 private:
  int fd_;
  KeyDecoder decoder_;
  std::chrono::steady_clock::time_point escapeDeadline_{};
};

}  // namespace platform
