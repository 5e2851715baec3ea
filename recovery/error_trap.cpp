#include "recovery/error_trap.h"

#include <string>

#include "console/error_code.h"

namespace recovery {

TrapCase caseOf(console::ErrorCode code) {
  switch (code) {
    case console::kDeviceFault:
    case console::kOutOfPaper:
      return TrapCase::CheckPrinter;
    case console::kDiskNotReady:
      return TrapCase::CheckDisk;
    case console::kDiskMediaError:
      return TrapCase::MediaFault;
    case console::kDeviceIoError:
      return TrapCase::DeviceError;
    case console::kFileNotFound:
    case console::kBadFileName:
    case console::kPathFileAccessError:
    case console::kPathNotFound:
      return TrapCase::InsertDisk;
    default:
      return TrapCase::Unknown;
  }
}

void ErrorTrap::handle(console::ErrorCode code) {
  // A failure of the trap's own console work (a printer echo, say) ends the program.
  if (handling_) throw console::ProgramExit{0};
  handling_ = true;
  errorCode_ = code;
  // The trap's own prompts and messages are not copied to the printer: with a printer that has
  // failed, copying the prompt would fail too and end the program before the user could mend it.
  console_.screen().suspendPrinterEcho(true);
  switch (caseOf(code)) {
    case TrapCase::CheckPrinter:
      console_.PrintLine();
      awaitEnter("CHECK printer/paper, and then Press ENTER to resume:  ");
      return retry();
    case TrapCase::CheckDisk:
      console_.PrintLine();
      awaitEnter("CHECK disk/drive, and then Press ENTER to resume:  ");
      console_.ClearScreen();
      return retry();
    case TrapCase::MediaFault:
      endWith("Hardware or media fault.");
    case TrapCase::DeviceError:
      endWith("Device I/O Error:  Chkdsk, etc.");
    case TrapCase::Unknown:
      endWith("Unknown source of error:  Chkdsk, etc.");
    case TrapCase::InsertDisk:
      awaitEnter("INSERT proper disk, and then Press ENTER to resume:  ");
      console_.ClearScreen();
      return retry();
  }
}

void ErrorTrap::awaitEnter(const char* prompt) {
  const std::string scratchAnswer = console_.ReadLine(prompt);
  static_cast<void>(scratchAnswer);  // whatever was typed, the failed operation is tried again
}

void ErrorTrap::retry() {
  console_.screen().suspendPrinterEcho(false);
  handling_ = false;
  errorCode_ = console::kNoError;
}

void ErrorTrap::endWith(const char* message) {
  console_.ClearScreen();
  console_.PrintLine(message);
  throw console::ProgramExit{0};
}

}  // namespace recovery
