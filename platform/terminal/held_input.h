// Input read outside a wait for input (while the window is too small, or while the printer
// waits): kept in its order and handed to the console's sink at its next check.
#pragma once

#include <vector>

#include "console/keys.h"

namespace platform {

class HeldInput : public console::InputSink {
 public:
  void keyTyped(console::Key key) override { items_.push_back({Kind::Key, key}); }
  void breakRequested() override { hold(Kind::Break); }
  void endRequested() override { hold(Kind::End); }
  void pauseRequested() override { items_.push_back({Kind::Pause, {}}); }
  void printerEchoToggled() override { items_.push_back({Kind::PrinterEcho, {}}); }
  void hangUp() override { hold(Kind::HangUp); }

  bool empty() const { return items_.empty(); }

  // True when a break, an end or a hang-up has come since the last call.
  bool takeEndSeen() {
    const bool seen = endSeen_;
    endSeen_ = false;
    return seen;
  }

  // Hands everything held to the sink, in the order it came, and holds nothing more.
  void handTo(console::InputSink& sink) {
    for (const Item& item : items_) {
      switch (item.kind) {
        case Kind::Key:
          sink.keyTyped(item.key);
          break;
        case Kind::Break:
          sink.breakRequested();
          break;
        case Kind::End:
          sink.endRequested();
          break;
        case Kind::Pause:
          sink.pauseRequested();
          break;
        case Kind::PrinterEcho:
          sink.printerEchoToggled();
          break;
        case Kind::HangUp:
          sink.hangUp();
          break;
      }
    }
    items_.clear();
  }

 private:
  enum class Kind { Key, Break, End, Pause, PrinterEcho, HangUp };
  struct Item {
    Kind kind;
    console::Key key;
  };
  void hold(Kind kind) {
    items_.push_back({kind, {}});
    endSeen_ = true;
  }

  std::vector<Item> items_;
  bool endSeen_ = false;
};

}  // namespace platform
