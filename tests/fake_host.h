// A host for tests: a scripted keyboard, a fake clock that moves only when the program waits,
// and a record of beeps and printed bytes.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/error_code.h"

namespace testing_support {

using console::Key;
using console::KeyKind;

// One scripted input: a key, or one of the requests the keyboard makes beside keys.
struct Input {
  enum class Type { Key, Break, End, Pause, PrinterToggle, HangUp, PrinterFailed } type = Type::Key;
  Key key{};
};

inline Input key(KeyKind kind) {
  return Input{Input::Type::Key, Key::of(kind)};
}
inline Input ch(char c) {
  return Input{Input::Type::Key, Key::character(static_cast<std::uint8_t>(c))};
}
inline Input ctrl(char letter) {
  return Input{Input::Type::Key, Key::character(static_cast<std::uint8_t>(letter & 0x1F))};
}
inline Input breakKey() {
  return Input{Input::Type::Break, {}};
}
inline Input endRequest() {  // SIGTERM
  return Input{Input::Type::End, {}};
}
inline Input pauseKey() {
  return Input{Input::Type::Pause, {}};
}
inline Input printerKey() {
  return Input{Input::Type::PrinterToggle, {}};
}
inline Input printerFailure() {  // the printer has failed between two bytes
  return Input{Input::Type::PrinterFailed, {}};
}
inline Input hangUp() {
  return Input{Input::Type::HangUp, {}};
}
inline Input enter() {
  return ch('\r');
}

class FakeHost : public console::Host {
 public:
  // Queues the characters of a text, then ENTER.
  FakeHost& type(std::string_view text) {
    for (char c : text) pending_.push_back(ch(c));
    return *this;
  }
  FakeHost& line(std::string_view text) {
    type(text);
    pending_.push_back(enter());
    return *this;
  }
  FakeHost& press(Input input) {
    pending_.push_back(input);
    return *this;
  }

  // Keys are handed over only when the program waits, one wait at a time, as a person types;
  // with `typeAhead` everything scripted arrives at the first poll.
  bool typeAhead = false;
  // Called at every wait that gets no key; a test can advance a simulated sound clock here.
  std::function<void()> onIdleWait;
  // Called at the start of every wait for input, deep inside the screen that waits.
  std::function<void()> onEveryWait;
  // What to do when the program waits with nothing left to type: by default end the run.
  bool endWhenIdle = true;

  void present(const console::Screen&, console::CursorShape shape) override { cursor = shape; }
  void beep() override { ++beeps; }
  void pollInput(console::InputSink& sink) override {
    if (typeAhead) deliverAll(sink);
  }
  void waitInput(console::InputSink& sink,
                 std::optional<std::chrono::microseconds> timeout) override {
    if (onEveryWait) onEveryWait();
    if (woken_) {
      woken_ = false;
      return;
    }
    if (!pending_.empty()) {
      deliver(sink, pending_.front());
      pending_.pop_front();
      return;
    }
    if (timeout) {
      now += *timeout;
      return;
    }
    if (onIdleWait) {
      onIdleWait();
      return;
    }
    if (endWhenIdle) throw OutOfInput{};
  }
  void wake() override { woken_ = true; }
  std::chrono::microseconds timeOfDay() override { return now; }
  console::ErrorCode printByte(std::uint8_t c) override {
    if (printerFailures > 0) {
      --printerFailures;
      return printerErrorCode;
    }
    printed.push_back(static_cast<char>(c));
    return console::kNoError;
  }

  struct OutOfInput {};

  std::chrono::microseconds now{0};
  console::CursorShape cursor = console::CursorShape::Hidden;  // as last presented
  int beeps = 0;
  std::string printed;
  int printerFailures = 0;
  console::ErrorCode printerErrorCode = console::kOutOfPaper;

 private:
  void deliverAll(console::InputSink& sink) {
    while (!pending_.empty()) {
      deliver(sink, pending_.front());
      pending_.pop_front();
    }
  }
  static void deliver(console::InputSink& sink, const Input& input) {
    switch (input.type) {
      case Input::Type::Key:
        sink.keyTyped(input.key);
        break;
      case Input::Type::Break:
        sink.breakRequested();
        break;
      case Input::Type::End:
        sink.endRequested();
        break;
      case Input::Type::Pause:
        sink.pauseRequested();
        break;
      case Input::Type::PrinterToggle:
        sink.printerEchoToggled();
        break;
      case Input::Type::HangUp:
        sink.hangUp();
        break;
      case Input::Type::PrinterFailed:
        sink.printerFailed();
        break;
    }
  }

  std::deque<Input> pending_;
  bool woken_ = false;
};

}  // namespace testing_support
