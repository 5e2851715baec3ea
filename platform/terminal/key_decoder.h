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
  bool pending() const { return state_ != State::Ground || utf8_.pending(); }
  // Called when no further byte came within the escape timeout: a lone Esc is the Esc key.
  void timeout(console::InputSink& sink);

 private:
  // Where the decoder is in what the terminal sends; each state has a function of its own that
  // takes the next byte (key_decoder.cpp draws their transitions).
  enum class State : std::uint8_t {
    Ground,         // between keys: characters and control bytes
    Escape,         // after ESC
    Ss3,            // after ESC O: one byte names the key
    CsiEntry,       // after ESC [
    CsiParameters,  // after ESC [ and a byte of its parameters, until the final byte
    LinuxFunction,  // after ESC [ [: the Linux console's F1 to F5
  };

  void byte(std::uint8_t b, console::InputSink& sink);
  void ground(std::uint8_t b, console::InputSink& sink);
  void escape(std::uint8_t b, console::InputSink& sink);
  void ss3(std::uint8_t b, console::InputSink& sink);
  void csiEntry(std::uint8_t b, console::InputSink& sink);
  void csiParameters(std::uint8_t b, console::InputSink& sink);
  void linuxFunction(std::uint8_t b, console::InputSink& sink);
  void cutShort(std::uint8_t b, console::InputSink& sink);
  void plain(std::uint8_t b, console::InputSink& sink);
  void finishCsi(std::uint8_t final, console::InputSink& sink);

  State state_ = State::Ground;
  std::string parameters_;  // the bytes of a CSI sequence between ESC [ and its final byte
  hostcommon::Utf8Decoder utf8_;
};

}  // namespace platform
