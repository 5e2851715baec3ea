// The PC's keyboard as both hosts hand it over: a key and the modifiers held with it. The hosts
// only say which key was pressed (from a terminal's bytes, or a browser's key events); this one
// table says what each key with each modifier is to the line editor, and which keys are the
// keyboard's interrupts. A host without the PC's own interrupt keys uses these stand-ins:
//   Ctrl-\  Ctrl-Break (end the program)
//   Ctrl-]  Ctrl-NumLock (pause)
//   Ctrl-T  Ctrl-PrtSc (printer echo on or off)
#pragma once

#include <cstdint>
#include <optional>

#include "console/keys.h"

namespace console {

enum class PcKey : std::uint8_t {
  Character,  // a key that makes a character: `code` says which
  Enter,
  Tab,
  Backspace,
  Escape,
  Insert,
  Delete,
  Home,
  End,
  Left,
  Right,
  Up,
  Down,
  PageUp,
  PageDown,
  Function,  // F1 to F12
  Break,     // the Break key (Ctrl with Pause)
  Pause,
  PrintScreen,
};

// The modifiers held with a key, as bits.
constexpr unsigned kPcShift = 1;
constexpr unsigned kPcCtrl = 2;
constexpr unsigned kPcAlt = 4;

struct PcKeyPress {
  PcKey key = PcKey::Character;
  unsigned modifiers = 0;
  // For PcKey::Character: the character's code in the screen's code page, or none where the code
  // page has no glyph for it. With Ctrl, a letter in either case.
  std::optional<std::uint8_t> code;

  static constexpr PcKeyPress of(PcKey key, unsigned modifiers = 0) {
    return {key, modifiers, std::nullopt};
  }
  static constexpr PcKeyPress character(std::optional<std::uint8_t> code, unsigned modifiers = 0) {
    return {PcKey::Character, modifiers, code};
  }
};

// Hands a pressed key on to the keyboard's buffer or its interrupt: what the table says it is.
void pressKey(const PcKeyPress& press, InputSink& sink);

}  // namespace console
