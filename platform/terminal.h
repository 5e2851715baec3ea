// The user's terminal as the console's host. A thin host over the terminal's jobs: its modes
// (tty_modes.h), what the program writes (terminal_writer.h), the window's size
// (terminal_size.h), the keyboard (keyboard_reader.h), the signals and wake-ups (events.h) and
// the printer (printer.h). Here: the screen model drawn through terminfo with only the changed
// cells sent (terminal_output.cpp), the waits and the events taken as the keyboard's requests
// (terminal_input.cpp), and the time of day.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "console/host.h"
#include "platform/held_input.h"
#include "platform/keyboard_reader.h"
#include "platform/printer.h"
#include "platform/screen_update.h"
#include "platform/terminal_size.h"
#include "platform/terminal_writer.h"
#include "platform/tty_modes.h"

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

  // A capability's string ready to send, its padding applied by tputs (empty for null).
  static std::string padded(const char* value);
  // The control strings of the terminal that setupterm has read.
  static TerminalCodes terminfoCodes();

 private:
  // A terminfo string capability, or null where the terminal lacks it.
  static const char* capability(const char* name);
  // Takes over the terminal: the rest of the constructor, which gives back on a failure.
  void takeOver();
  void restoreModes();
  // Gives back everything the terminal layer has taken: modes, descriptors, terminfo.
  void release();
  // Takes every pending event into held_: the one place where the terminal takes them.
  void takeEvents();
  // Hands the input held and the requests taken (and any pending) to the sink.
  void deliverRequests(console::InputSink& sink);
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
  // The events taken and not yet acted on (platform/events.h).
  unsigned held_ = 0;
  // A request to end the program has been acted on, or the terminal has stopped reading: the
  // program is on its way out.
  bool ending_ = false;
  // A request to end the program ended the wait for a larger window: no other wait follows.
  bool endedWhileTooSmall_ = false;
  HeldInput heldInput_;       // read outside a wait for input, for the next check
  bool printerGone_ = false;  // the spooler has gone while the program waited: a failure to say
};

}  // namespace platform
