// The one handler of run-time failures. It sorts a failure's error code into its case: the ones
// the user can mend are asked to be mended and the failed operation is tried again; the others
// end the program with a message.
#pragma once

#include "console/console.h"
#include "console/error_code.h"

namespace recovery {

enum class TrapCase {
  CheckPrinter = 1,  // 25, 27: retry after ENTER
  CheckDisk = 2,     // 71: retry after ENTER, then clear
  MediaFault = 3,    // 72: end
  DeviceError = 4,   // 57: end
  Unknown = 5,       // everything not named elsewhere: end
  InsertDisk = 6,    // 53, 64, 75, 76: retry after ENTER, then clear
};

TrapCase caseOf(console::ErrorCode errorCode);

class ErrorTrap : public console::FailureHandler {
 public:
  explicit ErrorTrap(console::Console& console) : console_(console) {}

  // Returns when the failed operation is to be tried again; otherwise ends the program.
  void handle(console::ErrorCode errorCode) override;

  console::ErrorCode errorCode() const { return errorCode_; }
  bool handling() const { return handling_; }

 private:
  [[noreturn]] void endWith(const char* message);
  // The recovery prompt: the line typed is not examined.
  void awaitEnter(const char* prompt);
  void retry();

  console::Console& console_;
  console::ErrorCode errorCode_ = console::kNoError;
  bool handling_ = false;
};

}  // namespace recovery
