#include "platform/tty_modes.h"

#include <stdexcept>

namespace platform {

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
  raw_ = true;
  ::tcsetattr(fd_, TCSAFLUSH, &rawModes_);
}

void TtyModes::restore() {
  if (!raw_) return;
  ::tcflush(fd_, TCIFLUSH);
  ::tcsetattr(fd_, TCSANOW, &found_);
  raw_ = false;
}

}  // namespace platform
