#include "platform/key_decoder.h"

#include <optional>
#include <vector>

#include "hostcommon/cp437.h"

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

// What a key of a CSI sequence means alone and with each modifier; Alt wins over Ctrl, and Ctrl
// over Shift.
struct Meaning {
  KeyKind plain, shift, ctrl, alt;
  KeyKind with(Modifiers m) const { return m.alt ? alt : m.ctrl ? ctrl : m.shift ? shift : plain; }
};

constexpr KeyKind U = KeyKind::Unusable;
constexpr Meaning kUnusable{U, U, U, U};
constexpr Meaning kFunctionKey{KeyKind::Ignored, U, U, U};  // F1 to F12: modified, no use
constexpr Meaning same(KeyKind k) {
  return {k, k, k, k};
}

// The final bytes of the sequences ESC O x (SS3) and ESC [ ... x (CSI) that are keys.
struct FinalByte {
  char byte;
  std::optional<Key> ss3;
  std::optional<Meaning> csi;
};

constexpr Key kind(KeyKind k) {
  return Key::of(k);
}

constexpr FinalByte kFinalBytes[] = {
    {'A', kind(U), kUnusable},  // Up
    {'B', kind(U), kUnusable},  // Down
    {'C', kind(KeyKind::Right), Meaning{KeyKind::Right, KeyKind::Right, KeyKind::CtrlRight, U}},
    {'D', kind(KeyKind::Left), Meaning{KeyKind::Left, KeyKind::Left, KeyKind::CtrlLeft, U}},
    {'H', kind(KeyKind::Home), Meaning{KeyKind::Home, KeyKind::Home, U, U}},
    {'F', kind(KeyKind::End), Meaning{KeyKind::End, KeyKind::End, KeyKind::CtrlEnd, U}},
    {'P', kind(KeyKind::Ignored), kFunctionKey},  // F1 to F4
    {'Q', kind(KeyKind::Ignored), kFunctionKey},
    {'R', kind(KeyKind::Ignored), kFunctionKey},
    {'S', kind(KeyKind::Ignored), kFunctionKey},
    {'Z', std::nullopt, kUnusable},                         // Shift-Tab
    {'a', std::nullopt, kUnusable},                         // rxvt: Shift-Up
    {'b', std::nullopt, kUnusable},                         // Shift-Down
    {'c', kind(KeyKind::CtrlRight), same(KeyKind::Right)},  // rxvt: Ctrl-Right, Shift-Right
    {'d', kind(KeyKind::CtrlLeft), same(KeyKind::Left)},
    // The keypad in application mode.
    {'M', Key::character('\r'), std::nullopt},  // ENTER
    {'j', Key::character('*'), std::nullopt},
    {'k', Key::character('+'), std::nullopt},
    {'l', Key::character(','), std::nullopt},
    {'m', Key::character('-'), std::nullopt},
    {'n', Key::character('.'), std::nullopt},
    {'o', Key::character('/'), std::nullopt},
    {'p', Key::character('0'), std::nullopt},
    {'q', Key::character('1'), std::nullopt},
    {'r', Key::character('2'), std::nullopt},
    {'s', Key::character('3'), std::nullopt},
    {'t', Key::character('4'), std::nullopt},
    {'u', Key::character('5'), std::nullopt},
    {'v', Key::character('6'), std::nullopt},
    {'w', Key::character('7'), std::nullopt},
    {'x', Key::character('8'), std::nullopt},
    {'y', Key::character('9'), std::nullopt},
};

const FinalByte* finalByte(char byte) {
  for (const FinalByte& f : kFinalBytes) {
    if (f.byte == byte) return &f;
  }
  return nullptr;
}

// The keys of ESC [ n ~ by their number n (rxvt ends them in ^ for Ctrl and $ for Shift).
struct NumberedKey {
  int number;
  Meaning meaning;
};

constexpr NumberedKey kNumberedKeys[] = {
    {1, {KeyKind::Home, KeyKind::Home, U, U}},
    {7, {KeyKind::Home, KeyKind::Home, U, U}},
    {4, {KeyKind::End, KeyKind::End, KeyKind::CtrlEnd, U}},
    {8, {KeyKind::End, KeyKind::End, KeyKind::CtrlEnd, U}},
    {2, {KeyKind::Insert, U, U, U}},
    {3, {KeyKind::Delete, KeyKind::Delete, U, U}},
    {5, kUnusable},  // PgUp
    {6, kUnusable},  // PgDn
    // F1 to F12
    {11, kFunctionKey},
    {12, kFunctionKey},
    {13, kFunctionKey},
    {14, kFunctionKey},
    {15, kFunctionKey},
    {17, kFunctionKey},
    {18, kFunctionKey},
    {19, kFunctionKey},
    {20, kFunctionKey},
    {21, kFunctionKey},
    {23, kFunctionKey},
    {24, kFunctionKey},
    // Shift-F1 to Shift-F10 on the Linux console and rxvt
    {25, kUnusable},
    {26, kUnusable},
    {28, kUnusable},
    {29, kUnusable},
    {31, kUnusable},
    {32, kUnusable},
    {33, kUnusable},
    {34, kUnusable},
};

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
    if (b == '\r' || b == '\t' || b == '\b') {
      // Alt with ENTER, Tab or Backspace, which a terminal sends as Esc and the key in one
      // burst: one Alt combination, as the PC's keyboard gave it.
      send(sink, KeyKind::Unusable);
      return;
    }
    if (b < 0x20) {  // Esc, then a control key (Ctrl-C, a break key): two keys, so that it acts
      send(sink, KeyKind::Escape);
      plain(b, sink);
      return;
    }
    send(sink, KeyKind::Unusable);  // an Alt combination
    return;
  }
  if (b < 0x20) {
    // A control key cuts a sequence short: what came before it is dropped (ESC [ or ESC O alone
    // is an Alt combination), the key itself counts.
    if (sequence_.size() == 3) send(sink, KeyKind::Unusable);
    sequence_.clear();
    byte(b, sink);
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
  // rxvt ends its Shift forms in "$", which is no final byte elsewhere.
  if ((b >= 0x40 && b <= 0x7E) || b == '$') {
    finishCsi(sink);
    sequence_.clear();
    return;
  }
  if (sequence_.size() > 32) {  // not a sequence after all: drop it
    sequence_.clear();
  }
}

void KeyDecoder::plain(std::uint8_t b, InputSink& sink) {
  if (utf8Remaining_ > 0) {
    if ((b & 0xC0) == 0x80) {
      utf8Char_ = (utf8Char_ << 6) | (b & 0x3F);
      if (--utf8Remaining_ == 0) {
        // Only the shortest form of a character is one: an overlong form (C0 AF for "/"), a
        // surrogate or a value beyond Unicode's last is dropped.
        constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        const bool valid = utf8Char_ >= kLeast[utf8Length_] && utf8Char_ <= 0x10FFFF &&
                           !(utf8Char_ >= 0xD800 && utf8Char_ <= 0xDFFF);
        if (valid) {
          if (auto code = hostcommon::codeOfGlyph(utf8Char_)) sink.keyTyped(Key::character(*code));
        }
      }
      return;
    }
    utf8Remaining_ = 0;  // a broken character is dropped
  }
  if (b >= 0x80) {
    // A lead byte begins a character of two to four bytes; a byte that leads nothing (a stray
    // continuation, F8 to FF) is dropped.
    if ((b & 0xE0) == 0xC0) {
      utf8Char_ = b & 0x1F;
      utf8Length_ = 2;
    } else if ((b & 0xF0) == 0xE0) {
      utf8Char_ = b & 0x0F;
      utf8Length_ = 3;
    } else if ((b & 0xF8) == 0xF0) {
      utf8Char_ = b & 0x07;
      utf8Length_ = 4;
    } else {
      return;
    }
    utf8Remaining_ = utf8Length_ - 1;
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
  const FinalByte* f = finalByte(static_cast<char>(final));
  if (f && f->ss3) sink.keyTyped(*f->ss3);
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
  if (final == '~' || final == '^' || final == '$') {
    if (final == '^') m.ctrl = true;
    if (final == '$') m.shift = true;
    for (const NumberedKey& key : kNumberedKeys) {
      if (key.number == first) send(sink, key.meaning.with(m));
    }
    return;
  }
  const FinalByte* f = finalByte(final);
  if (f && f->csi) send(sink, f->csi->with(m));
}

}  // namespace platform
