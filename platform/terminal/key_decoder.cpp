// The decoder reads one byte at a time in the state the bytes before it left, as a terminal's own
// parser reads what a program writes:
//
//   Ground --ESC--> Escape --[--> CsiEntry --parameter--> CsiParameters --final--> Ground: a key
//                     |              |  \----final---------------------------------> Ground: a key
//                     |              \----[--> LinuxFunction --any----------------> Ground: F1-F5
//                     |---O--> Ss3 --any--------------------------------------------> Ground: a key
//                     |---ESC--> Escape, after the Esc key
//                     \---any other--> Ground: Alt with the key, or Esc and a control key
//
// A control byte cuts any sequence short and counts as a key of its own. The escape timeout ends
// Escape as the Esc key, Ss3 and CsiEntry as Alt-O and Alt-[, and drops any other sequence.
#include "platform/terminal/key_decoder.h"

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

// The ranges of bytes that the states tell apart.
enum class Range : std::uint8_t {
  Control,  // 00 to 1F: a key of its own, which cuts any sequence short
  Final,    // 40 to 7E: the byte that ends a sequence
  Other,    // 20 to 3F (a sequence's parameters), DEL and the bytes above ASCII
};

constexpr Range rangeOf(std::uint8_t b) {
  return b < 0x20 ? Range::Control : b >= 0x40 && b <= 0x7E ? Range::Final : Range::Other;
}

// A CSI sequence with more bytes between ESC [ and its final byte is no key: it is dropped.
constexpr std::size_t kLongestParameters = 30;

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
  switch (state_) {
    case State::Escape:
      press(sink, PcKey::Escape);
      break;
    case State::Ss3:
    case State::CsiEntry:
      altCharacter(sink);  // Alt-O or Alt-[ typed alone
      break;
    default:
      break;  // a sequence cut short is dropped
  }
  state_ = State::Ground;
  utf8_.reset();
}

void KeyDecoder::byte(std::uint8_t b, InputSink& sink) {
  switch (state_) {
    case State::Ground:
      return ground(b, sink);
    case State::Escape:
      return escape(b, sink);
    case State::Ss3:
      return ss3(b, sink);
    case State::CsiEntry:
      return csiEntry(b, sink);
    case State::CsiParameters:
      return csiParameters(b, sink);
    case State::LinuxFunction:
      return linuxFunction(b, sink);
  }
}

void KeyDecoder::ground(std::uint8_t b, InputSink& sink) {
  if (b == kEsc) {
    utf8_.reset();
    state_ = State::Escape;
    return;
  }
  plain(b, sink);
}

void KeyDecoder::escape(std::uint8_t b, InputSink& sink) {
  state_ = State::Ground;
  switch (b) {
    case '[':
      parameters_.clear();
      state_ = State::CsiEntry;
      return;
    case 'O':
      state_ = State::Ss3;
      return;
    case kEsc:  // Esc pressed twice: the first is the Esc key, the second may begin more
      press(sink, PcKey::Escape);
      state_ = State::Escape;
      return;
    // Alt with ENTER, Tab or Backspace, which a terminal sends as Esc and the key in one burst:
    // one Alt combination, as the PC's keyboard gave it.
    case '\r':
      return press(sink, PcKey::Enter, console::kPcAlt);
    case '\t':
      return press(sink, PcKey::Tab, console::kPcAlt);
    case '\b':
    case 0x7F:
      return press(sink, PcKey::Backspace, console::kPcAlt);
    default:
      break;
  }
  switch (rangeOf(b)) {
    case Range::Control:  // Esc, then a control key (Ctrl-C, a break key): two keys, so it acts
      press(sink, PcKey::Escape);
      return ground(b, sink);
    case Range::Final:
    case Range::Other:
      return altCharacter(sink);  // an Alt combination
  }
}

void KeyDecoder::ss3(std::uint8_t b, InputSink& sink) {
  switch (rangeOf(b)) {
    case Range::Control:
      altCharacter(sink);  // ESC O alone: Alt-O
      return cutShort(b, sink);
    case Range::Final:
    case Range::Other: {
      state_ = State::Ground;
      const FinalByte* f = finalByte(static_cast<char>(b));
      if (f && f->ss3) pressKey(*f->ss3, sink);
      return;
    }
  }
}

void KeyDecoder::csiEntry(std::uint8_t b, InputSink& sink) {
  switch (rangeOf(b)) {
    case Range::Control:
      altCharacter(sink);  // ESC [ alone: Alt-[
      return cutShort(b, sink);
    case Range::Final:
      if (b == '[') {  // the Linux console's function keys are ESC [ [ A to ESC [ [ E
        state_ = State::LinuxFunction;
        return;
      }
      return finishCsi(b, sink);
    case Range::Other:
      state_ = State::CsiParameters;
      return csiParameters(b, sink);
  }
}

void KeyDecoder::csiParameters(std::uint8_t b, InputSink& sink) {
  switch (rangeOf(b)) {
    case Range::Control:
      return cutShort(b, sink);
    case Range::Final:
      return finishCsi(b, sink);
    case Range::Other:
      if (b == '$') return finishCsi(b, sink);  // rxvt ends its Shift forms in "$"
      parameters_.push_back(static_cast<char>(b));
      if (parameters_.size() > kLongestParameters) state_ = State::Ground;  // no key: dropped
      return;
  }
}

void KeyDecoder::linuxFunction(std::uint8_t b, InputSink& sink) {
  switch (rangeOf(b)) {
    case Range::Control:
      return cutShort(b, sink);
    case Range::Final:
    case Range::Other:
      state_ = State::Ground;
      return press(sink, PcKey::Function);
  }
}

// A control key cuts a sequence short: what came before it is dropped, the key itself counts.
void KeyDecoder::cutShort(std::uint8_t b, InputSink& sink) {
  state_ = State::Ground;
  ground(b, sink);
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

// ESC [, its parameters and `final`: a numbered key, or a key by its final byte.
void KeyDecoder::finishCsi(std::uint8_t final, InputSink& sink) {
  state_ = State::Ground;
  std::vector<int> params;
  int value = -1;
  for (const char c : parameters_) {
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
  const FinalByte* f = finalByte(static_cast<char>(final));
  if (f && f->csi)
    press(sink, f->csi->key, f->csi->ownModifiers ? f->csi->modifiers : m | f->csi->modifiers);
}

}  // namespace platform
