#include "platform/key_decoder.h"

#include <optional>
#include <vector>

#include "console/pc_keys.h"
#include "hostcommon/cp437.h"

namespace platform {

using console::InputSink;

namespace {

using console::PcKey;
using console::PcKeyPress;
using console::pressKey;

constexpr std::uint8_t kEsc = 0x1B;

void press(InputSink& sink, PcKey key, unsigned modifiers = 0) {
  pressKey(PcKeyPress::of(key, modifiers), sink);
}

// An Alt combination that names no key: Esc with a character the terminal sent in one burst.
void altCharacter(InputSink& sink) {
  pressKey(PcKeyPress::character(std::nullopt, console::kPcAlt), sink);
}

// The modifier of a CSI sequence's second parameter: 2 Shift, 3 Alt, 5 Ctrl, and sums of them.
unsigned modifiersOf(int param) {
  if (param < 2) return 0;
  const int bits = param - 1;
  return (bits & 1 ? console::kPcShift : 0) | (bits & 2 ? console::kPcAlt : 0) |
         (bits & 4 ? console::kPcCtrl : 0);
}

// A key as a terminal's sequence names it: the PC key, and modifiers the sequence itself implies
// (rxvt's Shift and Ctrl forms); `ownModifiers` when those replace the sequence's parameter.
struct Named {
  PcKey key;
  unsigned modifiers = 0;
  bool ownModifiers = false;
};

// The final bytes of the sequences ESC O x (SS3) and ESC [ ... x (CSI) that are keys.
struct FinalByte {
  char byte;
  std::optional<PcKeyPress> ss3;
  std::optional<Named> csi;
};

// A key of the keypad in application mode: the character it types.
constexpr PcKeyPress keypad(char c) {
  return PcKeyPress::character(static_cast<std::uint8_t>(c));
}

constexpr unsigned kShift = console::kPcShift, kCtrl = console::kPcCtrl;

const FinalByte kFinalBytes[] = {
    {'A', PcKeyPress::of(PcKey::Up), Named{PcKey::Up}},
    {'B', PcKeyPress::of(PcKey::Down), Named{PcKey::Down}},
    {'C', PcKeyPress::of(PcKey::Right), Named{PcKey::Right}},
    {'D', PcKeyPress::of(PcKey::Left), Named{PcKey::Left}},
    {'H', PcKeyPress::of(PcKey::Home), Named{PcKey::Home}},
    {'F', PcKeyPress::of(PcKey::End), Named{PcKey::End}},
    {'P', PcKeyPress::of(PcKey::Function), Named{PcKey::Function}},  // F1 to F4
    {'Q', PcKeyPress::of(PcKey::Function), Named{PcKey::Function}},
    {'R', PcKeyPress::of(PcKey::Function), Named{PcKey::Function}},
    {'S', PcKeyPress::of(PcKey::Function), Named{PcKey::Function}},
    {'Z', std::nullopt, Named{PcKey::Tab, kShift}},   // Shift-Tab
    {'a', std::nullopt, Named{PcKey::Up, kShift}},    // rxvt: Shift-Up
    {'b', std::nullopt, Named{PcKey::Down, kShift}},  // Shift-Down
    // rxvt: ESC O c is Ctrl-Right, ESC [ c Shift-Right whatever its parameter; d the same leftward.
    {'c', PcKeyPress::of(PcKey::Right, kCtrl), Named{PcKey::Right, kShift, true}},
    {'d', PcKeyPress::of(PcKey::Left, kCtrl), Named{PcKey::Left, kShift, true}},
    // The keypad in application mode.
    {'M', PcKeyPress::of(PcKey::Enter), std::nullopt},
    {'j', keypad('*'), std::nullopt},
    {'k', keypad('+'), std::nullopt},
    {'l', keypad(','), std::nullopt},
    {'m', keypad('-'), std::nullopt},
    {'n', keypad('.'), std::nullopt},
    {'o', keypad('/'), std::nullopt},
    {'p', keypad('0'), std::nullopt},
    {'q', keypad('1'), std::nullopt},
    {'r', keypad('2'), std::nullopt},
    {'s', keypad('3'), std::nullopt},
    {'t', keypad('4'), std::nullopt},
    {'u', keypad('5'), std::nullopt},
    {'v', keypad('6'), std::nullopt},
    {'w', keypad('7'), std::nullopt},
    {'x', keypad('8'), std::nullopt},
    {'y', keypad('9'), std::nullopt},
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
  PcKey key;
  unsigned modifiers = 0;
};

constexpr NumberedKey kNumberedKeys[] = {
    {1, PcKey::Home},
    {7, PcKey::Home},
    {4, PcKey::End},
    {8, PcKey::End},
    {2, PcKey::Insert},
    {3, PcKey::Delete},
    {5, PcKey::PageUp},
    {6, PcKey::PageDown},
    // F1 to F12
    {11, PcKey::Function},
    {12, PcKey::Function},
    {13, PcKey::Function},
    {14, PcKey::Function},
    {15, PcKey::Function},
    {17, PcKey::Function},
    {18, PcKey::Function},
    {19, PcKey::Function},
    {20, PcKey::Function},
    {21, PcKey::Function},
    {23, PcKey::Function},
    {24, PcKey::Function},
    // Shift-F1 to Shift-F10 on the Linux console and rxvt
    {25, PcKey::Function, kShift},
    {26, PcKey::Function, kShift},
    {28, PcKey::Function, kShift},
    {29, PcKey::Function, kShift},
    {31, PcKey::Function, kShift},
    {32, PcKey::Function, kShift},
    {33, PcKey::Function, kShift},
    {34, PcKey::Function, kShift},
};

}  // namespace

void KeyDecoder::feed(const std::uint8_t* bytes, std::size_t count, InputSink& sink) {
  for (std::size_t i = 0; i < count; ++i) byte(bytes[i], sink);
}

void KeyDecoder::timeout(InputSink& sink) {
  if (sequence_ == "\x1B") {
    press(sink, PcKey::Escape);
  } else if (sequence_.size() == 2) {
    altCharacter(sink);  // Alt-[ or Alt-O typed alone
  }
  sequence_.clear();
  utf8_.reset();
}

void KeyDecoder::byte(std::uint8_t b, InputSink& sink) {
  if (sequence_.empty()) {
    if (b == kEsc) {
      utf8_.reset();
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
      press(sink, PcKey::Escape);
      sequence_.push_back(static_cast<char>(kEsc));
      return;
    }
    // Alt with ENTER, Tab or Backspace, which a terminal sends as Esc and the key in one burst:
    // one Alt combination, as the PC's keyboard gave it.
    if (b == '\r') return press(sink, PcKey::Enter, console::kPcAlt);
    if (b == '\t') return press(sink, PcKey::Tab, console::kPcAlt);
    if (b == '\b' || b == 0x7F) return press(sink, PcKey::Backspace, console::kPcAlt);
    if (b < 0x20) {  // Esc, then a control key (Ctrl-C, a break key): two keys, so that it acts
      press(sink, PcKey::Escape);
      plain(b, sink);
      return;
    }
    altCharacter(sink);  // an Alt combination
    return;
  }
  if (b < 0x20) {
    // A control key cuts a sequence short: what came before it is dropped (ESC [ or ESC O alone
    // is an Alt combination), the key itself counts.
    if (sequence_.size() == 3) altCharacter(sink);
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
    press(sink, PcKey::Function);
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
  using Step = hostcommon::Utf8Decoder::Step;
  switch (utf8_.feed(b)) {
    case Step::Complete:
      pressKey(PcKeyPress::character(hostcommon::codeOfGlyph(utf8_.character())), sink);
      return;
    case Step::Consumed:
      return;
    case Step::NotMine:
      break;
  }
  switch (b) {
    case '\r':
      return press(sink, PcKey::Enter);
    case '\t':
      return press(sink, PcKey::Tab);
    case 0x7F:
      return press(sink, PcKey::Backspace);
    default:
      break;
  }
  if (b < 0x20) {
    // The other control bytes are Ctrl with the key whose code is 64 above them: Ctrl-C is 3,
    // Ctrl-\ (the stand-in for Ctrl-Break) 28, Ctrl-Space 0.
    const auto key = static_cast<std::uint8_t>(b == 0 ? ' ' : b >= 0x1B ? b + 0x40 : b + 0x60);
    pressKey(PcKeyPress::character(key, console::kPcCtrl), sink);
    return;
  }
  pressKey(PcKeyPress::character(b), sink);
}

void KeyDecoder::finishSs3(std::uint8_t final, InputSink& sink) {
  const FinalByte* f = finalByte(static_cast<char>(final));
  if (f && f->ss3) pressKey(*f->ss3, sink);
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
  unsigned m = modifiersOf(params.size() > 1 ? params[1] : 1);
  if (final == '~' || final == '^' || final == '$') {
    if (final == '^') m |= kCtrl;
    if (final == '$') m |= kShift;
    for (const NumberedKey& key : kNumberedKeys) {
      if (key.number == first) press(sink, key.key, m | key.modifiers);
    }
    return;
  }
  const FinalByte* f = finalByte(final);
  if (f && f->csi)
    press(sink, f->csi->key, f->csi->ownModifiers ? f->csi->modifiers : m | f->csi->modifiers);
}

}  // namespace platform
