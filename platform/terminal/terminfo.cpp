/*
 * Looks up terminfo capabilities by name and turns them into strings ready to send. Fixed ones go
 * straight through padded, while those with arguments pass through tparm in withParameters first.
 * terminfoCodes builds its table from both, and its lambdas keep the pointers that tigetstr
 * returned, so the loaded description must outlive them. padded works through the shared
 * tputsTarget, so two threads must not run it at once.
 */
#include "platform/terminal/terminfo.h"

#include <term.h>

namespace platform {

using console::CursorShape;

namespace {

// tputs hands its output one byte at a time to a function without a context: the string that
// padded() is filling.
std::string* tputsTarget = nullptr;
int appendToTarget(int c) {
  tputsTarget->push_back(static_cast<char>(c));
  return c;
}

}  // namespace

const char* capability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  // tigetstr returns -1 as a pointer for a name that is no string capability, and null for one the
  // terminal lacks.
  return value == nullptr || value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

std::string padded(const char* value) {
  std::string out;
  if (!value) return out;
  // tputs turns the padding ("$<5>") into the delay it asks for, never into text on the screen.
  tputsTarget = &out;
  tputs(value, 1, appendToTarget);
  tputsTarget = nullptr;
  return out;
}

std::string withParameters(const char* value, int first, int second) {
  if (!value) return {};
  return padded(tparm(const_cast<char*>(value), first, second, 0, 0, 0, 0, 0, 0, 0));
}

std::string capabilities(std::initializer_list<const char*> names) {
  std::string out;
  for (const char* name : names) out += padded(capability(name));
  return out;
}

TerminalCodes terminfoCodes() {
  TerminalCodes codes;
  codes.moveTo = [cup = capability("cup")](int row, int column) {
    // Rows and columns count from 1 here but from 0 in cup: moveTo(1, 1) passes 0, 0.
    return withParameters(cup, row - 1, column - 1);
  };
  if (const char* cuf = capability("cuf"))
    codes.right = [cuf](int n) { return withParameters(cuf, n); };
  if (const char* hpa = capability("hpa"))
    codes.toColumn = [hpa](int column) { return withParameters(hpa, column - 1); };
  if (const char* ss = capability("Ss")) {
    // A blinking underline for overwrite, a blinking block for insert.
    codes.shape = [ss](CursorShape shape) {
      return withParameters(ss, shape == CursorShape::Underline ? 3 : 1);
    };
  }
  codes.right1 = padded(capability("cuf1"));
  codes.left1 = padded(capability("cub1"));
  codes.carriageReturn = padded(capability("cr"));
  codes.down1 = padded(capability("cud1"));
  codes.eraseLine = padded(capability("el"));
  if (const char* clear = capability("clear")) {
    codes.eraseDisplay = padded(clear);
  } else if (const char* ed = capability("ed")) {
    // ed erases only from the cursor onwards, so the cursor goes to the top left first.
    codes.eraseDisplay = codes.moveTo(1, 1) + padded(ed);
  }
  codes.hideCursor = padded(capability("civis"));
  codes.showCursor = padded(capability("cnorm"));
  codes.reset = padded(capability("sgr0"));
  const bool coloured = tigetnum(const_cast<char*>("colors")) >= 8;
  if (coloured) {
    // sgr0 returns to the terminal's default colours, so white (7) on black (0) is set after it.
    codes.reset += withParameters(capability("setaf"), 7);
    codes.reset += withParameters(capability("setab"), 0);
  }
  // Without bce, erasing need not use the current background, so erased cells may differ from
  // black blanks.
  codes.erasedIsBlank = !coloured || tigetflag(const_cast<char*>("bce")) > 0;
  codes.bottomRightScrolls =
      tigetflag(const_cast<char*>("am")) > 0 && tigetflag(const_cast<char*>("xenl")) <= 0;
  if (codes.bottomRightScrolls) {
    if (const char* ich1 = capability("ich1")) {
      codes.insertBlank = padded(ich1);
    } else if (const char* ich = capability("ich")) {
      codes.insertBlank = withParameters(ich, 1);
    } else if (capability("smir") && capability("rmir")) {
      // Insert mode is used only when it can also be switched off.
      codes.insertModeOn = padded(capability("smir"));
      codes.insertModeOff = padded(capability("rmir"));
    }
  }
  return codes;
}

}  // namespace platform
