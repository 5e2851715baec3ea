// The browser page as the console's host: the screen model drawn into the page's 25 rows of text
// (site/terminal.js), the keys the page collects, the time of day and a printer that collects
// its output for the page to print or save. Waits sleep through Asyncify, so the page is idle
// while the program waits for a key.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/host.h"

namespace web {

class BrowserHost : public console::Host {
 public:
  void present(const console::Screen& screen, console::CursorShape cursor) override;
  void beep() override;
  void pollInput(console::InputSink& sink) override;
  void waitInput(console::InputSink& sink,
                 std::optional<std::chrono::microseconds> timeout) override;
  void wake() override;
  std::chrono::microseconds timeOfDay() override;
  console::ErrorCode printByte(std::uint8_t ch) override;

  // Shows the offer to start again under the last screen and waits until it is taken.
  void offerRestart(const console::Screen& screen, bool endedWithBreak);

 private:
  std::array<std::string, console::kRows> shownRows_{};
  int shownRow_ = 0, shownColumn_ = 0;
  console::CursorShape shownShape_ = console::CursorShape::Hidden;
  bool shownEcho_ = false;
};

}  // namespace web
