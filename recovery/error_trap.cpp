#include "recovery/error_trap.h"

namespace recovery {

TrapCase caseOf(int code) {
  switch (code) {
    case 25:
    case 27:
      return TrapCase::CheckPrinter;
    case 71:
      return TrapCase::CheckDisk;
    case 72:
      return TrapCase::MediaFault;
    case 57:
      return TrapCase::DeviceError;
    case 53:
    case 64:
    case 75:
    case 76:
      return TrapCase::InsertDisk;
    default:
      return TrapCase::Unknown;
  }
}

void ErrorTrap::handle(int code) {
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
      scratchAnswer_ = console_.ReadLine("CHECK printer/paper, and then Press ENTER to resume:  ");
      return retry();
    case TrapCase::CheckDisk:
      console_.PrintLine();
      scratchAnswer_ = console_.ReadLine("CHECK disk/drive, and then Press ENTER to resume:  ");
      console_.ClearScreen();
      return retry();
    case TrapCase::MediaFault:
      endWith("Hardware or media fault.");
    case TrapCase::DeviceError:
      endWith("Device I/O Error:  Chkdsk, etc.");
    case TrapCase::Unknown:
      endWith("Unknown source of error:  Chkdsk, etc.");
    case TrapCase::InsertDisk:
      scratchAnswer_ = console_.ReadLine("INSERT proper disk, and then Press ENTER to resume:  ");
      console_.ClearScreen();
      return retry();
  }
}

void ErrorTrap::retry() {
  console_.screen().suspendPrinterEcho(false);
  handling_ = false;
  errorCode_ = 0;
}

void ErrorTrap::endWith(const char* message) {
  console_.ClearScreen();
  console_.PrintLine(message);
  throw console::ProgramExit{0};
}

}  // namespace recovery
