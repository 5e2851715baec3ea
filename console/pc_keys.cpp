#include "console/pc_keys.h"

#include "console/ascii.h"

namespace console {

namespace {

// What a key means to the keyboard: a key for the buffer, or one of the interrupts.
struct Meaning {
  enum class Kind : std::uint8_t { Typed, Break, Pause, PrinterEcho } kind = Kind::Typed;
  Key key;
};

constexpr Meaning typed(KeyKind kind) {
  return {Meaning::Kind::Typed, Key::of(kind)};
}
constexpr Meaning code(std::uint8_t c) {
  return {Meaning::Kind::Typed, Key::character(c)};
}
constexpr Meaning kBreak{Meaning::Kind::Break, {}};
constexpr Meaning kPause{Meaning::Kind::Pause, {}};
// Ctrl-PrtSc switches the echo and reaches the buffer as a key without a use.
constexpr Meaning kPrinterEcho{Meaning::Kind::PrinterEcho, Key::of(KeyKind::Unusable)};
constexpr Meaning U = typed(KeyKind::Unusable);

// A key that makes no character, alone and with each modifier; Alt wins over Ctrl, and Ctrl over
// Shift.
struct KeyRow {
  PcKey key;
  Meaning plain, shift, ctrl, alt;
};

constexpr KeyRow kKeyRows[] = {
    {PcKey::Enter, code('\r'), code('\r'), code('\n'), U},  // Ctrl-ENTER is Ctrl-J
    {PcKey::Tab, code('\t'), U, U, U},
    {PcKey::Backspace, typed(KeyKind::Backspace), typed(KeyKind::Backspace),
     typed(KeyKind::Backspace), U},
    {PcKey::Escape, typed(KeyKind::Escape), typed(KeyKind::Escape), typed(KeyKind::Escape), U},
    {PcKey::Insert, typed(KeyKind::Insert), U, U, U},
    {PcKey::Delete, typed(KeyKind::Delete), typed(KeyKind::Delete), U, U},
    {PcKey::Home, typed(KeyKind::Home), typed(KeyKind::Home), U, U},
    {PcKey::End, typed(KeyKind::End), typed(KeyKind::End), typed(KeyKind::CtrlEnd), U},
    {PcKey::Left, typed(KeyKind::Left), typed(KeyKind::Left), typed(KeyKind::CtrlLeft), U},
    {PcKey::Right, typed(KeyKind::Right), typed(KeyKind::Right), typed(KeyKind::CtrlRight), U},
    {PcKey::Up, U, U, U, U},
    {PcKey::Down, U, U, U, U},
    {PcKey::PageUp, U, U, U, U},
    {PcKey::PageDown, U, U, U, U},
    {PcKey::Function, typed(KeyKind::Ignored), U, U, U},
    {PcKey::Break, kBreak, kBreak, kBreak, kBreak},
    {PcKey::Pause, kPause, kPause, kBreak, kPause},  // Ctrl with Pause is Ctrl-Break
    {PcKey::PrintScreen, kPrinterEcho, kPrinterEcho, kPrinterEcho, kPrinterEcho},
};

std::optional<Meaning> meaningOfCharacter(std::optional<std::uint8_t> c, unsigned modifiers) {
  const bool ctrl = modifiers & kPcCtrl, alt = modifiers & kPcAlt;
  // Ctrl with Alt is AltGr on many keyboards: the character it makes is typed.
  if (alt && !ctrl) return U;  // an Alt combination
  if (ctrl && !alt) {
    if (!c) return typed(KeyKind::Ignored);
    switch (lower(static_cast<int>(*c))) {
      case '\\':
        return kBreak;
      case ']':
        return kPause;
      case 't':
        return kPrinterEcho;
      case '[':
        return typed(KeyKind::Escape);
      default:
        break;
    }
    if (isLetter(*c)) return code(static_cast<std::uint8_t>(lower(static_cast<int>(*c)) - 'a' + 1));
    return typed(KeyKind::Ignored);  // Ctrl-Space, Ctrl-digits and the like
  }
  if (!c || *c < 0x20) return std::nullopt;  // nothing the screen can show
  return code(*c);
}

std::optional<Meaning> meaningOf(const PcKeyPress& press) {
  if (press.key == PcKey::Character) return meaningOfCharacter(press.code, press.modifiers);
  for (const KeyRow& row : kKeyRows) {
    if (row.key != press.key) continue;
    const unsigned m = press.modifiers;
    return m & kPcAlt ? row.alt : m & kPcCtrl ? row.ctrl : m & kPcShift ? row.shift : row.plain;
  }
  return std::nullopt;
}

}  // namespace

void pressKey(const PcKeyPress& press, InputSink& sink) {
  const std::optional<Meaning> meaning = meaningOf(press);
  if (!meaning) return;
  switch (meaning->kind) {
    case Meaning::Kind::Typed:
      sink.keyTyped(meaning->key);
      return;
    case Meaning::Kind::Break:
      sink.breakRequested();
      return;
    case Meaning::Kind::Pause:
      sink.pauseRequested();
      return;
    case Meaning::Kind::PrinterEcho:
      sink.printerEchoToggled();
      sink.keyTyped(meaning->key);
      return;
  }
}

}  // namespace console
