// Turns the bytes a terminal sends into keys and requests: escape sequences of xterm, VTE, the
// Linux console, rxvt and tmux; UTF-8 characters; and the keys chosen for the PC's interrupt keys:
//   Ctrl-\  Ctrl-Break (end the program)
//   Ctrl-]  Ctrl-NumLock (pause)
//   Ctrl-T  Ctrl-PrtSc (printer echo on or off)
#pragma once

#include <cstdint>
#include <string>

#include "console/keys.h"

namespace platform {

class KeyDecoder {
 public:
  void feed(const std::uint8_t* bytes, std::size_t count, console::InputSink& sink);
  // True while an escape sequence has begun and may still go on.
  bool pending() const { return !sequence_.empty() || utf8Remaining_ > 0; }
  // Called when no further byte came within the escape timeout: a lone Esc is the Esc key.
  void timeout(console::InputSink& sink);

 private:
  void byte(std::uint8_t b, console::InputSink& sink);
  void plain(std::uint8_t b, console::InputSink& sink);
  void finishCsi(console::InputSink& sink);
  void finishSs3(std::uint8_t final, console::InputSink& sink);

  std::string sequence_;  // the escape sequence so far, from its ESC
  char32_t utf8Char_ = 0;
  int utf8Remaining_ = 0;
  int utf8Length_ = 0;  // the bytes of the character begun
};

}  // namespace platform
