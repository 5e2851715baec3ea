#include "web/browser_keys.h"

#include "console/pc_keys.h"
#include "hostcommon/cp437.h"
#include "hostcommon/utf8.h"
#include "web/page_protocol.h"

namespace web {

using console::InputSink;
using console::PcKey;
using console::PcKeyPress;
using console::pressKey;

namespace {

// The PC's modifiers of the page's.
unsigned pcModifiers(unsigned page) {
  return (page & kPageShift ? console::kPcShift : 0) | (page & kPageCtrl ? console::kPcCtrl : 0) |
         (page & kPageAlt ? console::kPcAlt : 0);
}

// The PC key of a browser's name for a key that makes no character.
std::optional<PcKey> namedKey(std::string_view name) {
  struct Named {
    std::string_view name;
    PcKey key;
  };
  static constexpr Named kNamed[] = {
      {"Enter", PcKey::Enter},         {"Tab", PcKey::Tab},
      {"Backspace", PcKey::Backspace}, {"Escape", PcKey::Escape},
      {"Insert", PcKey::Insert},       {"Delete", PcKey::Delete},
      {"Home", PcKey::Home},           {"End", PcKey::End},
      {"ArrowLeft", PcKey::Left},      {"ArrowRight", PcKey::Right},
      {"ArrowUp", PcKey::Up},          {"ArrowDown", PcKey::Down},
      {"PageUp", PcKey::PageUp},       {"PageDown", PcKey::PageDown},
      {"Cancel", PcKey::Break},  // Ctrl-Break, where the browser reports it
      {"Pause", PcKey::Pause},         {"PrintScreen", PcKey::PrintScreen},
  };
  for (const Named& key : kNamed) {
    if (key.name == name) return key.key;
  }
  if (name.size() >= 2 && name[0] == 'F' &&
      name.substr(1).find_first_not_of("0123456789") == std::string_view::npos) {
    return PcKey::Function;
  }
  return std::nullopt;  // Shift, Control, CapsLock, NumLock, dead keys and the rest
}

void typeCharacter(char32_t c, InputSink& sink) {
  if (c == '\n' || c == '\r') {
    pressKey(PcKeyPress::of(PcKey::Enter), sink);
  } else if (c == '\t') {
    pressKey(PcKeyPress::of(PcKey::Tab), sink);
  } else if (auto code = hostcommon::codeOfGlyph(c)) {
    pressKey(PcKeyPress::character(code), sink);
  }
}

}  // namespace

void deliverKey(std::string_view name, unsigned modifiers, InputSink& sink) {
  if (modifiers & kPageMeta) return;  // the system's own shortcuts
  const unsigned pc = pcModifiers(modifiers);
  if (auto c = hostcommon::singleCharacter(name)) {
    return pressKey(PcKeyPress::character(hostcommon::codeOfGlyph(*c), pc), sink);
  }
  if (auto key = namedKey(name)) pressKey(PcKeyPress::of(*key, pc), sink);
}

void deliverText(std::string_view utf8, InputSink& sink) {
  for (std::size_t i = 0; i < utf8.size();) {
    const hostcommon::Utf8Character next = hostcommon::utf8At(utf8, i);
    // A CR LF pair is one line end.
    if (next.character && !(*next.character == '\n' && i > 0 && utf8[i - 1] == '\r')) {
      typeCharacter(*next.character, sink);
    }
    i += next.length;
  }
}

}  // namespace web
