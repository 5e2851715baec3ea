// The signals while the program holds the terminal.
//
// Taken as requests (SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGWINCH): events.h.
//
// Handled on the spot, with async-signal-safe calls only: SIGTSTP gives the terminal back in the
// modes it was found in and stops; SIGCONT takes it over again and asks for a redraw. Every other
// signal that ends a program (SIGUSR1, SIGALRM, SIGSEGV, SIGABRT, ...) gives the terminal back and
// then ends the program as that signal does.
#pragma once

#include <termios.h>

#include <string_view>

namespace platform::signals {

// Installs the handlers, those of the requests too (events.h). Throws std::runtime_error when
// the events cannot be set up.
void install();

// What the handlers that act on the spot need: the terminal's descriptors (one for its modes, a
// non-blocking one to write on), its modes as found and as the program sets them, the bytes that
// undo the program's display modes and those that set them again (each at most 255).
void setTerminal(int modesFd, int writeFd, const termios& found, const termios& raw,
                 std::string_view resetBytes, std::string_view retakeBytes);
// The terminal has been given back: the handlers leave it alone from now on.
void releaseTerminal();

}  // namespace platform::signals
