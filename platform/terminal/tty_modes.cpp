#include "platform/terminal/tty_modes.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace platform {

namespace {

// tcsetattr, tried again when a signal interrupts it (TCSAFLUSH waits for the output to drain,
// and the program's handlers do not restart what they interrupt).
bool setModes(int fd, int when, const termios& modes) {
  while (::tcsetattr(fd, when, &modes) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

TtyModes::TtyModes(int fd) : fd_(fd) {
  if (::tcgetattr(fd_, &found_) != 0) throw std::runtime_error("cannot read the terminal's modes");
  rawModes_ = found_;
  rawModes_.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  rawModes_.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  rawModes_.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  rawModes_.c_cflag |= CS8;
  rawModes_.c_cc[VMIN] = 1;
  rawModes_.c_cc[VTIME] = 0;
}

void TtyModes::setRaw() {
  if (!setModes(fd_, TCSAFLUSH, rawModes_)) {
    throw std::runtime_error(std::string("cannot set the terminal's modes (") +
                             std::strerror(errno) + ")");
  }
  raw_ = true;
}

void TtyModes::restore() {
  if (!raw_) return;
  ::tcflush(fd_, TCIFLUSH);
  setModes(fd_, TCSANOW, found_);
  raw_ = false;
}

}  // namespace platform
