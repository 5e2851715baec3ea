#include "platform/key_decoder.h"

#include <vector>

#include "platform/cp437.h"

namespace platform {

using console::InputSink;
using console::Key;
using console::KeyKind;

namespace {

constexpr std::uint8_t kEsc = 0x1B;

void send(InputSink& sink, KeyKind kind) {
  sink.keyTyped(Key::of(kind));
}

// The modifier of a CSI sequence's second parameter: 2 Shift, 3 Alt, 5 Ctrl, and sums of them.
struct Modifiers {
  bool shift = false, alt = false, ctrl = false;
  bool any() const { return shift || alt || ctrl; }
};

Modifiers modifiersOf(int param) {
  Modifiers m;
  if (param >= 2) {
    const int bits = param - 1;
    m.shift = bits & 1;
    m.alt = bits & 2;
    m.ctrl = bits & 4;
  }
  return m;
}

// Keys whose Ctrl form means something else at a prompt.
KeyKind withModifiers(KeyKind plain, KeyKind ctrlForm, Modifiers m) {
  if (m.alt) return KeyKind::Unusable;
  if (m.ctrl) return ctrlForm;
  return plain;
}

KeyKind functionKey(Modifiers m) {
  return m.any() ? KeyKind::Unusable : KeyKind::Ignored;
}

}  // namespace

void KeyDecoder::feed(const std::uint8_t* bytes, std::size_t count, InputSink& sink) {
  for (std::size_t i = 0; i < count; ++i) byte(bytes[i], sink);
}

void KeyDecoder::timeout(InputSink& sink) {
  if (sequence_ == "\x1B") {
    send(sink, KeyKind::Escape);
  } else if (sequence_.size() == 2) {
    send(sink, KeyKind::Unusable);  // Alt-[ or Alt-O typed alone
  }
  sequence_.clear();
  utf8Remaining_ = 0;
}

void KeyDecoder::byte(std::uint8_t b, InputSink& sink) {
  if (sequence_.empty()) {
    if (b == kEsc) {
      utf8Remaining_ = 0;
      sequence_.push_back(static_cast<char>(b));
      return;
    }
    plain(b, sink);
    return;
  }
  sequence_.push_back(static_cast<char>(b));
  const char introducer = sequence_[1];
  if (sequence_.size() == 2) {
    if (b == '[' || b == 'O') return;
    sequence_.clear();
    if (b == kEsc) {  // Esc pressed twice: the first is the Esc key, the second may begin more
      send(sink, KeyKind::Escape);
      sequence_.push_back(static_cast<char>(kEsc));
      return;
    }
    send(sink, KeyKind::Unusable);  // an Alt combination
    return;
  }
  if (introducer == 'O') {
    finishSs3(b, sink);
    sequence_.clear();
    return;
  }
  // CSI: the Linux console's function keys are ESC [ [ A to ESC [ [ E.
  if (sequence_.size() == 3 && b == '[') return;
  if (sequence_.size() == 4 && sequence_[2] == '[') {
    send(sink, KeyKind::Ignored);
    sequence_.clear();
    return;
  }
  if (b >= 0x40 && b <= 0x7E) {
    finishCsi(sink);
    sequence_.clear();
    return;
  }
  if (b < 0x20 || sequence_.size() > 32) {  // not a sequence after all: drop it
    sequence_.clear();
  }
}

void KeyDecoder::plain(std::uint8_t b, InputSink& sink) {
  if (utf8Remaining_ > 0) {
    if ((b & 0xC0) == 0x80) {
      utf8Char_ = (utf8Char_ << 6) | (b & 0x3F);
      if (--utf8Remaining_ == 0) {
        if (auto code = codeOfGlyph(utf8Char_)) sink.keyTyped(Key::character(*code));
      }
      return;
    }
    utf8Remaining_ = 0;  // a broken character is dropped
  }
  if (b >= 0x80) {
    if ((b & 0xE0) == 0xC0) {
      utf8Char_ = b & 0x1F;
      utf8Remaining_ = 1;
    } else if ((b & 0xF0) == 0xE0) {
      utf8Char_ = b & 0x0F;
      utf8Remaining_ = 2;
    } else if ((b & 0xF8) == 0xF0) {
      utf8Char_ = b & 0x07;
      utf8Remaining_ = 3;
    }
    return;
  }
  switch (b) {
    case 0x1C:
      sink.breakRequested();
      return;  // Ctrl-backslash
    case 0x1D:
      sink.pauseRequested();
      return;                     // Ctrl-]
    case 0x14:                    // Ctrl-T: the printer-echo key, which also
      sink.printerEchoToggled();  // reaches the prompt as a key without a use
      send(sink, KeyKind::Unusable);
      return;
    case 0x7F:
      send(sink, KeyKind::Backspace);
      return;
    case 0x00:
      send(sink, KeyKind::Ignored);
      return;  // Ctrl-Space
    default:
      sink.keyTyped(Key::character(b));
      return;
  }
}

void KeyDecoder::finishSs3(std::uint8_t final, InputSink& sink) {
  switch (final) {
    case 'A':
    case 'B':
      send(sink, KeyKind::Unusable);
      return;
    case 'C':
      send(sink, KeyKind::Right);
      return;
    case 'D':
      send(sink, KeyKind::Left);
      return;
    case 'c':
      send(sink, KeyKind::CtrlRight);
      return;  // rxvt
    case 'd':
      send(sink, KeyKind::CtrlLeft);
      return;
    case 'H':
      send(sink, KeyKind::Home);
      return;
    case 'F':
      send(sink, KeyKind::End);
      return;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      send(sink, KeyKind::Ignored);
      return;
    case 'M':
      sink.keyTyped(Key::character('\r'));
      return;  // keypad ENTER
    default:
      break;
  }
  // The keypad in application mode.
  static constexpr std::string_view kKeypad = "jklmnopqrstuvwxy";
  static constexpr std::string_view kKeypadChars = "*+,-./0123456789";
  const auto at = kKeypad.find(static_cast<char>(final));
  if (at != std::string_view::npos) sink.keyTyped(Key::character(kKeypadChars[at]));
}

void KeyDecoder::finishCsi(InputSink& sink) {
  const char final = sequence_.back();
  std::vector<int> params;
  int value = -1;
  for (std::size_t i = 2; i + 1 < sequence_.size(); ++i) {
    const char c = sequence_[i];
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 9999) value = 9999;
    } else if (c == ';') {
      params.push_back(value < 0 ? 1 : value);
      value = -1;
    } else {
      return;  // private sequences (focus, mouse, replies): not keys
    }
  }
  if (value >= 0) params.push_back(value);
  const int first = params.empty() ? 1 : params[0];
  Modifiers m = modifiersOf(params.size() > 1 ? params[1] : 1);

  switch (final) {
    case 'A':
    case 'B':
      send(sink, KeyKind::Unusable);
      return;
    case 'C':
      send(sink, withModifiers(KeyKind::Right, KeyKind::CtrlRight, m));
      return;
    case 'D':
      send(sink, withModifiers(KeyKind::Left, KeyKind::CtrlLeft, m));
      return;
    case 'a':
    case 'b':
      send(sink, KeyKind::Unusable);
      return;  // rxvt Shift-Up/Down
    case 'c':
      send(sink, KeyKind::Right);
      return;  // rxvt Shift-Right
    case 'd':
      send(sink, KeyKind::Left);
      return;
    case 'H':
      send(sink, withModifiers(KeyKind::Home, KeyKind::Unusable, m));
      return;
    case 'F':
      send(sink, withModifiers(KeyKind::End, KeyKind::CtrlEnd, m));
      return;
    case 'Z':
      send(sink, KeyKind::Unusable);
      return;  // Shift-Tab
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      send(sink, functionKey(m));
      return;
    case '^':
      m.ctrl = true;
      [[fallthrough]];  // rxvt marks Ctrl with ^ and Shift with $
    case '$':
    case '~':
      if (final == '$') m.shift = true;
      switch (first) {
        case 1:
        case 7:
          send(sink, withModifiers(KeyKind::Home, KeyKind::Unusable, m));
          return;
        case 4:
        case 8:
          send(sink, withModifiers(KeyKind::End, KeyKind::CtrlEnd, m));
          return;
        case 2:
          send(sink, m.any() ? KeyKind::Unusable : KeyKind::Insert);
          return;
        case 3:
          send(sink, m.alt || m.ctrl ? KeyKind::Unusable : KeyKind::Delete);
          return;
        case 5:
        case 6:
          send(sink, KeyKind::Unusable);
          return;  // PgUp, PgDn, with any modifier
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
        case 23:
        case 24:
          send(sink, functionKey(m));
          return;
        case 25:
        case 26:
        case 28:
        case 29:
        case 31:
        case 32:
        case 33:
        case 34:
          send(sink, KeyKind::Unusable);  // Shift-F1 to Shift-F10 on the Linux console and rxvt
          return;
        default:
          return;
      }
    default:
      return;
  }
}

}  // namespace platform
