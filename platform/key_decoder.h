// Turns the bytes a terminal sends into the PC's keys and their modifiers (console/pc_keys.h says
// what each is to the program): escape sequences of xterm, VTE, the Linux console, rxvt and tmux;
// UTF-8 characters; and the control bytes, which are Ctrl with a key (Ctrl-\, the stand-in for
// Ctrl-Break, among them).
#pragma once

#include <cstdint>
#include <string>

#include "console/keys.h"
#include "hostcommon/utf8.h"

namespace platform {

class KeyDecoder {
 public:
  void feed(const std::uint8_t* bytes, std::size_t count, console::InputSink& sink);
  // True while an escape sequence has begun and may still go on.
  bool pending() const { return !sequence_.empty() || utf8_.pending(); }
  // Called when no further byte came within the escape timeout: a lone Esc is the Esc key.
  void timeout(console::InputSink& sink);

 private:
  void byte(std::uint8_t b, console::InputSink& sink);
  void plain(std::uint8_t b, console::InputSink& sink);
  void finishCsi(console::InputSink& sink);
  void finishSs3(std::uint8_t final, console::InputSink& sink);

  std::string sequence_;  // the escape sequence so far, from its ESC
  hostcommon::Utf8Decoder utf8_;
};

}  // namespace platform
