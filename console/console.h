// The text console: the screen model, the keyboard buffer, the interrupt keys and line input.
// Every operation first takes the pending interrupt requests (the "check"), so the program ends,
// pauses or switches the printer echo between two steps, never half-way through one.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "console/host.h"
#include "console/keys.h"
#include "console/screen.h"

namespace console {

constexpr std::size_t kMaxLineLength = 255;
// The bottom row, where AskOnPromptLine puts its prompt in a window of its own.
constexpr int kPromptLine = kRows;

class Console : private InputSink, private ScreenEffects {
 public:
  explicit Console(Host& host);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void setFailureHandler(FailureHandler* handler) { failures_ = handler; }

  void SetTextWindow(int top, int bottom);
  void ClearScreen();
  void ClearTextWindow();
  void MoveCursor(int row, int column);
  void PrintText(std::string_view text);
  void PrintLine(std::string_view text = {});
  std::string ReadLine(std::string_view prompt);
  std::string AskOnPromptLine(std::string_view prompt);

  // Takes the pending interrupt requests: a break ends the program, a pause halts it until a key.
  void check();
  // Waits, checking the interrupt keys, until done() holds. Wakes on input and on Host::wake().
  void waitUntil(const std::function<bool()>& done);
  // Waits at most the given time (less if input arrives), checking the interrupt keys.
  void waitAtMost(std::chrono::microseconds timeout);

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  // Whether the program was broken off (Ctrl-Break, or Ctrl-C at a prompt) rather than ended.
  bool endedWithBreak() const { return endedWithBreak_; }
  Host& host() { return host_; }
  std::size_t keysBuffered() const { return buffer_.size(); }

 private:
  // InputSink
  void keyTyped(Key key) override;
  void breakRequested() override;
  void endRequested() override;
  void pauseRequested() override;
  void printerEchoToggled() override;
  void hangUp() override;
  void printerFailed() override;
  // ScreenEffects
  void beep() override;
  void echoToPrinter(std::uint8_t ch) override;

  void takeRequests();
  void pauseUntilKey();
  [[noreturn]] void endWithBreak();
  Key nextKey(CursorShape shape);

  class LineEditor;

  Host& host_;
  FailureHandler* failures_ = nullptr;
  Screen screen_;
  std::deque<Key> buffer_;
  bool breakPending_ = false;
  bool pausePending_ = false;
  bool paused_ = false;
  bool printerTogglePending_ = false;
  bool printerFailed_ = false;
  bool hungUp_ = false;
  bool endedWithBreak_ = false;
};

}  // namespace console
