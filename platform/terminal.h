// The user's terminal as the console's host: the screen model drawn through terminfo with only
// the changed cells sent (terminal_output.cpp), the keyboard decoded from raw input and signals
// taken as the keyboard's requests (terminal_input.cpp), and the time of day.
#pragma once

#include <termios.h>

#include <array>
#include <chrono>
#include <optional>
#include <string>

#include "console/host.h"
#include "platform/key_decoder.h"
#include "platform/printer.h"
#include "platform/screen_update.h"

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
  int printByte(std::uint8_t ch) override;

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
  void restoreModes();
  // Gives back everything the terminal layer has taken: modes, descriptors, terminfo.
  void release();
  void readInput(console::InputSink& sink);
  // Takes every pending event into held_: the one place where the terminal takes them.
  void takeEvents();
  // Hands the requests taken (and any pending) to the sink.
  void deliverRequests(console::InputSink& sink);
  // True while a request to end the program (a break, SIGTERM or SIGHUP) waits to be acted on.
  bool endPending() const;
  bool tooSmall() const { return rows_ < console::kRows || columns_ < console::kColumns; }
  // Waits while the window is too small, reading keys; false once a break or hang-up has come.
  bool waitForResize();
  // Writes everything to the terminal, waiting while it does not take more; gives up for good
  // shortly after a request to end the program, so that a terminal that has stopped reading
  // cannot hold the program.
  void writeOut(const std::string& bytes);
  bool waitWritable(std::optional<std::chrono::steady_clock::time_point>& giveUpAt);
  void finishEscapeIfDue(console::InputSink& sink);
  bool waitReadable(std::optional<std::chrono::microseconds> timeout, console::InputSink& sink);
  void updateSize();
  void drawTooSmallNotice();
  void emit(const std::string& bytes);
  void put(const char* capability);

  int in_, out_;
  int writeFd_ = -1;  // the terminal opened again, non-blocking, for the program's own writes
  bool outputAbandoned_ = false;
  // SIGTERM or SIGHUP has been taken, or a break typed while the printer waited: the program is
  // on its way out.
  bool ending_ = false;
  console::InputSink* sink_ = nullptr;  // where keys read outside a wait for input go
  termios saved_{};
  bool modesSaved_ = false;
  bool utf8_ = true;
  int rows_ = 0, columns_ = 0;
  std::optional<ScreenUpdate> update_;
  // The events taken and not yet acted on (platform/events.h).
  unsigned held_ = 0;
  // A request to end the program ended the wait for a larger window: no other wait follows.
  bool endedWhileTooSmall_ = false;
  KeyDecoder decoder_;
  std::chrono::steady_clock::time_point escapeDeadline_{};
  Printer printer_;
  std::string pendingOutput_;
};

// The terminfo description of a terminal type, read without a terminal: lets the drawing be
// checked and measured for a type without the terminal itself.
class TerminalDescription {
 public:
  explicit TerminalDescription(const char* type);
  ~TerminalDescription();
  TerminalDescription(const TerminalDescription&) = delete;
  TerminalDescription& operator=(const TerminalDescription&) = delete;
  bool loaded() const { return loaded_; }

 private:
  bool loaded_ = false;
};

}  // namespace platform
