// What a key decoder reports, written down as short strings ("ch65", "k3", "break") so that a
// table of cases can say what a sequence of bytes must give.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/keys.h"
#include "platform/key_decoder.h"

namespace input_recorder {

inline std::string k(console::KeyKind kind) {
  return std::string("k").append(std::to_string(static_cast<int>(kind)));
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
