// The signals while the program runs, each with what it does, in one table
// (terminal_signals.cpp):
//
// - requests, posted as events (events.h) for the program to act on between two steps: SIGINT and
//   SIGQUIT (a break), SIGTERM (the end), SIGHUP (the end, quietly), SIGWINCH (a redraw); and
//   SIGIO, the kernel's word that terminal input has come, while the terminal announces it;
// - handled on the spot, with async-signal-safe calls only: SIGTSTP gives the terminal back in
//   the modes it was found in and stops; SIGCONT takes it over again and asks for a redraw;
// - every other signal that ends a program (SIGUSR1, SIGALRM, SIGSEGV, SIGABRT, the real-time
//   signals, ...) gives the terminal back and then ends the program as that signal does;
// - SIGPIPE is ignored: a reader that has gone (the print spooler) is a failed write.
#pragma once

#include <termios.h>

#include <string_view>

namespace platform::signals {

// Makes the events' pipe (once) and gives every signal of the table its handling, SIGIO's
// excepted (armInput). Throws std::runtime_error when the events cannot be set up.
void install();

// What the handlers that act on the spot need: the terminal's descriptors (one for its modes, a
// non-blocking one to write on), its modes as found and as the program sets them, the bytes that
// undo the program's display modes and those that set them again (each at most 255).
void setTerminal(int modesFd, int writeFd, const termios& found, const termios& raw,
                 std::string_view resetBytes, std::string_view retakeBytes);
// The terminal has been given back: the handlers leave it alone from now on.
void releaseTerminal();

// Asks for SIGIO on input at the descriptor, noted as kInputArrived. Without it (a terminal that
// cannot announce input) every check reads, as before.
void armInput(int fd);
// Gives the descriptor back its flags and its owner, and SIGIO its handling, as found.
void disarmInput();
// True while input arrival is announced: kInputArrived is then worth looking at.
bool inputArmed();

}  // namespace platform::signals
