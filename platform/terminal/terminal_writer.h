// What the program writes to the terminal: queued, then written on a descriptor of its own that
// does not block, waiting while the terminal takes no more. Once a request to end the program
// has come, a terminal that has stopped reading gets a short grace and is then given up for good
// (abandoned), so that it cannot hold the program.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class TerminalWriter {
 public:
  explicit TerminalWriter(int fd) : fd_(fd) {}
  ~TerminalWriter();
  TerminalWriter(const TerminalWriter&) = delete;
  TerminalWriter& operator=(const TerminalWriter&) = delete;

  // Opens the terminal once more, non-blocking, for the program's own writes; without that (no
  // descriptor left, say) the writes go to the shared descriptor, which blocks.
  void openOwnDescriptor();
  // The descriptor written on.
  int fd() const { return own_ >= 0 ? own_ : fd_; }

  void queue(std::string_view bytes) { queued_ += bytes; }
  // Writes everything queued. `ending`: a request to end the program has been taken already
  // (one that is still pending among the events counts as well).
  void flush(bool ending);

  // Before the last words (the resets when the terminal is given back): what an abandoned
  // terminal has not taken is dropped, and a CAN goes first to end a sequence cut short. True
  // when the terminal had been abandoned.
  bool dropUnwritten();

 private:
  bool waitWritable(std::optional<std::chrono::steady_clock::time_point>& giveUpAt, bool ending);

  int fd_;
  int own_ = -1;
  bool abandoned_ = false;
  std::string queued_;
};

}  // namespace platform
