// What a key decoder reports, written down as short strings ("ch65", "Left", "break") so that a
// table of cases can say what a sequence of bytes must give, and a failing row reads as keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/keys.h"
#include "platform/terminal/key_decoder.h"

namespace input_recorder {

inline std::string k(console::KeyKind kind) {
  using console::KeyKind;
  switch (kind) {
    case KeyKind::Character:
      return "Character";
    case KeyKind::Backspace:
      return "Backspace";
    case KeyKind::Delete:
      return "Delete";
    case KeyKind::Left:
      return "Left";
    case KeyKind::Right:
      return "Right";
    case KeyKind::CtrlLeft:
      return "CtrlLeft";
    case KeyKind::CtrlRight:
      return "CtrlRight";
    case KeyKind::Home:
      return "Home";
    case KeyKind::End:
      return "End";
    case KeyKind::Insert:
      return "Insert";
    case KeyKind::Escape:
      return "Escape";
    case KeyKind::CtrlEnd:
      return "CtrlEnd";
    case KeyKind::Unusable:
      return "Unusable";
    case KeyKind::Ignored:
      return "Ignored";
  }
  return std::string("KeyKind").append(
      std::to_string(static_cast<int>(kind)));  // a kind added since
}
inline std::string ch(int code) {
  return std::string("ch").append(std::to_string(code));
}

struct Recorder : console::InputSink {
  std::vector<std::string> events;
  void keyTyped(console::Key key) override {
    events.push_back(key.kind == console::KeyKind::Character ? ch(key.code) : k(key.kind));
  }
  void breakRequested() override { events.push_back("break"); }
  void pauseRequested() override { events.push_back("pause"); }
  void printerEchoToggled() override { events.push_back("printer"); }
  void hangUp() override { events.push_back("hangup"); }
};

// The events of bytes that arrive in one read, then (unless told otherwise) the Esc time-out.
inline std::vector<std::string> decode(const std::string& bytes, bool thenTimeout = true) {
  platform::KeyDecoder decoder;
  Recorder sink;
  decoder.feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), sink);
  if (thenTimeout) decoder.timeout(sink);
  return sink.events;
}

}  // namespace input_recorder
