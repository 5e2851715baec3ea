// Keys as the program sees them, after the terminal layer has decoded what the terminal sent.
#pragma once

#include <cstdint>

namespace console {

enum class KeyKind : std::uint8_t {
  Character,  // a code 0 to 255; codes 1 to 31 are the Ctrl-letters and act as the editor says
  Backspace,
  Delete,
  Left,
  Right,
  CtrlLeft,
  CtrlRight,
  Home,
  End,
  Insert,
  Escape,
  CtrlEnd,
  // Up, Down, PgUp, PgDn, Ctrl-Home, Ctrl-PgDn, Shift-Tab, Alt combinations, function keys with
  // Shift, Ctrl or Alt, and the printer-echo key: keys without a use at a prompt, which beep.
  Unusable,
  // F1 to F12 without modifiers: nothing happens.
  Ignored,
};

struct Key {
  KeyKind kind = KeyKind::Character;
  std::uint8_t code = 0;  // for KeyKind::Character

  static constexpr Key character(std::uint8_t c) { return Key{KeyKind::Character, c}; }
  static constexpr Key of(KeyKind k) { return Key{k, 0}; }
  bool operator==(const Key&) const = default;
};

// What the keyboard hands over beside typed keys: requests recognised the moment they are pressed.
class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void keyTyped(Key key) = 0;
  virtual void breakRequested() = 0;  // Ctrl-Break, or an interrupt signal
  // The system asks the program to end: a break that a pause does not swallow.
  virtual void endRequested() { breakRequested(); }
  virtual void pauseRequested() = 0;      // Ctrl-NumLock
  virtual void printerEchoToggled() = 0;  // Ctrl-PrtSc (its key goes to the buffer as well)
  virtual void hangUp() = 0;              // the terminal has gone: end quietly
  // The printer has failed between two bytes (what it had taken is lost): a device fault that
  // the console hands to its failure handler at its next check.
  virtual void printerFailed() {}
};

}  // namespace console
