// The size of the terminal's window, as the kernel reports it (or terminfo, where it does not),
// and the notice shown while it is too small for the screen.
#pragma once

#include <string>

namespace platform {

class TerminalSize {
 public:
  explicit TerminalSize(int fd) : fd_(fd) {}
  // Reads the size again (after a resize, or a stop).
  void update();
  bool tooSmall() const;
  // What the too-small window shows, without the clearing.
  std::string notice() const;

 private:
  int fd_;
  int rows_ = 0, columns_ = 0;
};

}  // namespace platform
