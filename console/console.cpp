#include "console/console.h"

#include "console/error_code.h"

namespace console {

namespace {
// Keys typed ahead beyond this are dropped with a beep, as a full keyboard buffer does.
constexpr std::size_t kKeyBufferLimit = 4096;
}  // namespace

Console::Console(Host& host) : host_(host), screen_(this) {}

// ---- interrupt keys ----------------------------------------------------------------------------

void Console::keyTyped(Key key) {
  if (paused_) {
    // The key that ends a pause is not typed; Ins does not end it.
    if (key.kind != KeyKind::Insert) paused_ = false;
    return;
  }
  if (buffer_.size() >= kKeyBufferLimit) {
    host_.beep();
    return;
  }
  buffer_.push_back(key);
}

void Console::breakRequested() {
  if (paused_) {
    paused_ = false;  // during a pause Ctrl-Break only ends the pause
    return;
  }
  breakPending_ = true;
}

void Console::endRequested() {
  paused_ = false;
  breakPending_ = true;
}

void Console::pauseRequested() {
  if (!paused_) pausePending_ = true;
}

void Console::printerEchoToggled() {
  printerTogglePending_ = true;
}

void Console::printerFailed() {
  printerFailed_ = true;
}

void Console::hangUp() {
  hungUp_ = true;
}

void Console::beep() {
  host_.beep();
}

void Console::echoToPrinter(std::uint8_t ch) {
  if (failures_) {
    // Switching the echo off at the recovery prompt lets the program go on without the printer.
    retryUntilDone(*failures_,
                   [&] { return screen_.printerEcho() ? host_.printByte(ch) : kNoError; });
  } else if (host_.printByte(ch) != kNoError) {
    throw ProgramExit{0};
  }
}

void Console::check() {
  host_.pollInput(*this);
  takeRequests();
}

void Console::takeRequests() {
  if (hungUp_) throw ProgramExit{0};
  if (printerTogglePending_) {
    printerTogglePending_ = false;
    screen_.setPrinterEcho(!screen_.printerEcho());
  }
  if (breakPending_) endWithBreak();
  if (printerFailed_) {
    printerFailed_ = false;
    // Nothing is to be sent again: the retry goes on with a new print job at the next byte.
    if (!failures_) throw ProgramExit{0};
    failures_->handle(kDeviceFault);
  }
  if (pausePending_) {
    pausePending_ = false;
    pauseUntilKey();
  }
}

void Console::pauseUntilKey() {
  paused_ = true;
  host_.present(screen_, CursorShape::Hidden);
  while (paused_) {
    host_.waitInput(*this, std::nullopt);
    if (hungUp_) throw ProgramExit{0};
  }
  // Requests made while paused (a Ctrl-PrtSc, say) are taken now.
  takeRequests();
}

void Console::endWithBreak() {
  breakPending_ = false;
  endedWithBreak_ = true;
  buffer_.clear();
  // The program ends now: a printer that has failed or takes nothing may not hold it up.
  screen_.suspendPrinterEcho(true);
  for (char c : std::string_view("*Break*")) screen_.writeChar(static_cast<std::uint8_t>(c));
  host_.present(screen_, CursorShape::Hidden);
  throw ProgramExit{0};
}

void Console::waitUntil(const std::function<bool()>& done) {
  for (;;) {
    check();
    if (done()) return;
    host_.present(screen_, CursorShape::Hidden);
    host_.waitInput(*this, std::nullopt);
  }
}

void Console::waitAtMost(std::chrono::microseconds timeout) {
  check();
  host_.present(screen_, CursorShape::Hidden);
  host_.waitInput(*this, timeout);
  takeRequests();
}

Key Console::nextKey(CursorShape shape) {
  for (;;) {
    check();
    if (!buffer_.empty()) {
      Key key = buffer_.front();
      buffer_.pop_front();
      return key;
    }
    host_.present(screen_, shape);
    host_.waitInput(*this, std::nullopt);
  }
}

// ---- screen operations -------------------------------------------------------------------------

void Console::SetTextWindow(int top, int bottom) {
  check();
  screen_.setTextWindow(top, bottom);
}

void Console::ClearScreen() {
  check();
  screen_.clearScreen();
}

void Console::ClearTextWindow() {
  check();
  screen_.clearTextWindow();
}

void Console::MoveCursor(int row, int column) {
  check();
  screen_.moveCursor(row, column);
}

void Console::PrintText(std::string_view text) {
  check();
  screen_.printText(text);
}

void Console::PrintLine(std::string_view text) {
  check();
  screen_.printLine(text);
}

std::string Console::AskOnPromptLine(std::string_view prompt) {
  SetTextWindow(kPromptLine, kPromptLine);
  PrintText(kPromptMarker);
  return ReadLine(prompt);
}

}  // namespace console
