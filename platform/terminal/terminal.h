// The user's terminal as the console's host. A thin host over the terminal's jobs: its modes
// (tty_modes.h), its control strings (terminfo.h), what the program writes (terminal_writer.h),
// the window's size (terminal_size.h), the keyboard (keyboard_reader.h), the signals and
// wake-ups (events.h) and the printer (printer.h). Here: the screen model drawn with only the
// changed cells sent (terminal_output.cpp), the waits and the checks for input
// (terminal_input.cpp), the events turned into their actions (terminal_events.cpp), the printer
// echo's bytes (terminal_printing.cpp), and the time of day.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "console/host.h"
#include "platform/terminal/held_input.h"
#include "platform/terminal/keyboard_reader.h"
#include "platform/terminal/printer.h"
#include "platform/terminal/screen_update.h"
#include "platform/terminal/terminal_size.h"
#include "platform/terminal/terminal_writer.h"
#include "platform/terminal/tty_modes.h"

namespace platform {

class Terminal : public console::Host {
 public:
  // Takes over the terminal on the given descriptors (raw input, no echo). Throws
  // std::runtime_error when they are not a usable terminal.
  Terminal(int inputFd = 0, int outputFd = 1);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void present(const console::Screen& screen, console::CursorShape cursor) override;
  void beep() override;
  void pollInput(console::InputSink& sink) override;
  void waitInput(console::InputSink& sink,
                 std::optional<std::chrono::microseconds> timeout) override;
  void wake() override;
  std::chrono::microseconds timeOfDay() override;
  console::ErrorCode printByte(std::uint8_t ch) override;

  // Leaves the last screen visible with the terminal's cursor below what was written, and gives
  // the terminal back in the modes it was found in.
  void finish(const console::Screen& screen);

 private:
  // Takes over the terminal: the rest of the constructor, which gives back on a failure.
  void takeOver();
  void restoreModes();
  // Gives back everything the terminal layer has taken: modes, descriptors, terminfo.
  void release();
  // Takes the pending events among `mask` (events.h) and acts on each: the one place where the
  // terminal takes them. The requests and the input go to the sink. Returns the events taken.
  unsigned actOnEvents(unsigned mask, console::InputSink& sink);
  // Waits while the window is too small, reading keys; false once a break or hang-up has come.
  bool waitForResize();
  bool waitReadable(std::optional<std::chrono::microseconds> timeout, console::InputSink& sink);
  void updateSize();
  void drawTooSmallNotice();
  void emit(const std::string& bytes);
  void put(const char* capability);

  int in_, out_;
  bool utf8_ = true;
  std::optional<TtyModes> modes_;
  TerminalWriter writer_;
  TerminalSize size_;
  KeyboardReader keyboard_;
  Printer printer_;
  std::optional<ScreenUpdate> update_;
  // A request to end the program has been acted on, or the terminal has stopped reading: the
  // program is on its way out.
  bool ending_ = false;
  // A request to end the program ended the wait for a larger window: no other wait follows.
  bool endedWhileTooSmall_ = false;
  // Read outside a wait for input (while the window is too small, while the printer waits),
  // for the next check.
  HeldInput heldInput_;
};

}  // namespace platform
