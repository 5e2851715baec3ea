#include "web/browser_keys.h"

#include <optional>

#include "hostcommon/cp437.h"

namespace web {

using console::InputSink;
using console::Key;
using console::KeyKind;

namespace {

// The one character a string of UTF-8 holds, if it holds exactly one.
std::optional<char32_t> singleCharacter(std::string_view s) {
  if (s.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(s[0]);
  const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : 4;
  if (s.size() != length) return std::nullopt;
  if (length == 1) return lead;
  char32_t c = lead & (0x7F >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return c;
}

void send(InputSink& sink, KeyKind kind) {
  sink.keyTyped(Key::of(kind));
}

void typeCharacter(char32_t c, InputSink& sink) {
  if (c == '\n' || c == '\r') {
    sink.keyTyped(Key::character('\r'));
  } else if (c == '\t') {
    sink.keyTyped(Key::character('\t'));
  } else if (auto code = hostcommon::codeOfGlyph(c)) {
    sink.keyTyped(Key::character(*code));
  }
}

// Ctrl with a character key: the Ctrl-letters, and the stand-ins for the interrupt keys.
void ctrlCharacter(char32_t c, InputSink& sink) {
  if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
  switch (c) {
    case '\\':
      sink.breakRequested();
      return;
    case ']':
      sink.pauseRequested();
      return;
    case 't':
      sink.printerEchoToggled();
      send(sink, KeyKind::Unusable);
      return;
    case '[':
      send(sink, KeyKind::Escape);
      return;
    default:
      break;
  }
  if (c >= 'a' && c <= 'z') {
    sink.keyTyped(Key::character(static_cast<std::uint8_t>(c - 'a' + 1)));
  } else {
    send(sink, KeyKind::Ignored);  // Ctrl-Space, Ctrl-digits and the like
  }
}

}  // namespace

void deliverKey(std::string_view name, unsigned modifiers, InputSink& sink) {
  const bool shift = modifiers & kShift, ctrl = modifiers & kCtrl, alt = modifiers & kAlt;
  if (modifiers & kMeta) return;  // the system's own shortcuts
  // The PC's own interrupt keys, where the browser reports them: Ctrl-Break arrives as Cancel.
  if (name == "Cancel") return sink.breakRequested();
  if (name == "Pause") return ctrl ? sink.breakRequested() : sink.pauseRequested();
  if (name == "PrintScreen") {
    sink.printerEchoToggled();
    return send(sink, KeyKind::Unusable);
  }
  if (auto c = singleCharacter(name)) {
    // Ctrl with Alt is AltGr on many keyboards: the character it makes is typed.
    if (ctrl && alt) return typeCharacter(*c, sink);
    if (alt) return send(sink, KeyKind::Unusable);
    if (ctrl) return ctrlCharacter(*c, sink);
    if (*c >= 0x20) typeCharacter(*c, sink);
    return;
  }
  if (alt && name != "Enter") {
    return send(sink, KeyKind::Unusable);
  }
  struct Named {
    std::string_view name;
    KeyKind plain, withCtrl;
  };
  static constexpr Named kNamed[] = {
      {"Backspace", KeyKind::Backspace, KeyKind::Backspace},
      {"Delete", KeyKind::Delete, KeyKind::Delete},
      {"ArrowLeft", KeyKind::Left, KeyKind::CtrlLeft},
      {"ArrowRight", KeyKind::Right, KeyKind::CtrlRight},
      {"Home", KeyKind::Home, KeyKind::Unusable},
      {"End", KeyKind::End, KeyKind::CtrlEnd},
      {"Insert", KeyKind::Insert, KeyKind::Insert},
      {"Escape", KeyKind::Escape, KeyKind::Escape},
      {"ArrowUp", KeyKind::Unusable, KeyKind::Unusable},
      {"ArrowDown", KeyKind::Unusable, KeyKind::Unusable},
      {"PageUp", KeyKind::Unusable, KeyKind::Unusable},
      {"PageDown", KeyKind::Unusable, KeyKind::Unusable},
  };
  for (const Named& key : kNamed) {
    if (key.name == name) return send(sink, ctrl ? key.withCtrl : key.plain);
  }
  if (name == "Enter") {
    if (ctrl) return send(sink, KeyKind::Ignored);  // Ctrl-ENTER is Ctrl-J
    return alt ? send(sink, KeyKind::Unusable) : typeCharacter('\r', sink);
  }
  if (name == "Tab") return shift ? send(sink, KeyKind::Unusable) : typeCharacter('\t', sink);
  if (name.size() >= 2 && name[0] == 'F' &&
      name.substr(1).find_first_not_of("0123456789") == std::string_view::npos) {
    return send(sink, shift || ctrl ? KeyKind::Unusable : KeyKind::Ignored);
  }
  // Shift, Control, CapsLock, NumLock, dead keys and the rest: nothing.
}

void deliverText(std::string_view utf8, InputSink& sink) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80         ? 1
                               : (lead >> 5) == 6  ? 2
                               : (lead >> 4) == 14 ? 3
                               : (lead >> 3) == 30 ? 4
                                                   : 1;
    if (auto c = singleCharacter(utf8.substr(i, length))) {
      // A CR LF pair is one line end.
      if (!(*c == '\n' && i > 0 && utf8[i - 1] == '\r')) typeCharacter(*c, sink);
    }
    i += length;
  }
}

}  // namespace web
