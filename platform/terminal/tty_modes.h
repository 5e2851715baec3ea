// The terminal's modes: as the program found them, and raw (no echo, no line editing, no signals
// from keys, 8-bit bytes) as it sets them while it holds the terminal.
#pragma once

#include <termios.h>

namespace platform {

class TtyModes {
 public:
  // Reads the modes as found. Throws std::runtime_error when they cannot be read.
  explicit TtyModes(int fd);

  // Sets the raw modes, dropping what was typed before. Throws std::runtime_error when the
  // terminal refuses them (the modes are then as found).
  void setRaw();
  // Gives the modes back as found, dropping what was typed meanwhile; nothing after the first.
  // A terminal that refuses them has gone: there is nothing left to give back to.
  void restore();
  bool raw() const { return raw_; }

  const termios& foundModes() const { return found_; }
  const termios& rawModes() const { return rawModes_; }

 private:
  int fd_;
  termios found_{};
  termios rawModes_{};
  bool raw_ = false;
};

}  // namespace platform
