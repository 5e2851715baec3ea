// The machine under the console: display, keyboard, clock, printer. The real terminal implements
// it in platform/, the tests with a scripted keyboard and a fake clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "console/error_code.h"
#include "console/keys.h"
#include "console/screen.h"

namespace console {

enum class CursorShape { Hidden, Underline, HalfBlock };

class Host {
 public:
  virtual ~Host() = default;

  // Brings the display up to date with the screen model.
  virtual void present(const Screen& screen, CursorShape cursor) = 0;
  virtual void beep() = 0;

  // Hands every input that has arrived to the sink without waiting.
  virtual void pollInput(InputSink& sink) = 0;
  // Blocks until input arrives (handing it to the sink), wake() is called, or the timeout passes
  // (no timeout: wait for input or wake() alone).
  virtual void waitInput(InputSink& sink, std::optional<std::chrono::microseconds> timeout) = 0;
  // May be called from any thread: ends a waitInput now or, if none is waiting, the next one.
  virtual void wake() = 0;

  // Local time of day since midnight.
  virtual std::chrono::microseconds timeOfDay() = 0;

  // Sends one byte to the printer; kNoError on success, otherwise the failure's error code.
  virtual ErrorCode printByte(std::uint8_t ch) = 0;
};

// Ends the program: thrown by the interrupt keys, the error trap and the ordinary end, and caught
// by the state loop, which returns the status. Open files close as the stack unwinds.
struct ProgramExit {
  int status = 0;
};

// The one handler of run-time failures. handle() returns when the failed operation is to be tried
// again; otherwise it ends the program by throwing ProgramExit.
class FailureHandler {
 public:
  virtual ~FailureHandler() = default;
  virtual void handle(ErrorCode errorCode) = 0;
};

// Runs an operation that returns an ErrorCode (kNoError for success) until it succeeds, handing
// every failure to the handler.
template <class Operation>
void retryUntilDone(FailureHandler& handler, Operation&& operation) {
  while (const ErrorCode code = operation()) handler.handle(code);
}

}  // namespace console
