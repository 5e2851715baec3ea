// The signals while the program holds the terminal.
//
// Taken as requests, by handlers that only set flags and write a byte to a pipe that every wait
// of the terminal watches: SIGINT and SIGQUIT are break requests (like the break keys, they only
// end a pause); SIGTERM ends the program, paused or not; SIGHUP ends it quietly; SIGWINCH
// redraws.
//
// Handled on the spot, with async-signal-safe calls only: SIGTSTP gives the terminal back in the
// modes it was found in and stops; SIGCONT takes it over again and asks for a redraw. Every other
// signal that ends a program (SIGUSR1, SIGALRM, SIGSEGV, SIGABRT, ...) gives the terminal back and
// then ends the program as that signal does.
#pragma once

#include <termios.h>

#include <atomic>
#include <string_view>

namespace platform::signals {

extern std::atomic<bool> breakRequested;
extern std::atomic<bool> endRequested;
extern std::atomic<bool> hangUpRequested;
extern std::atomic<bool> resized;
extern std::atomic<bool> continued;

// Installs the handlers (once) and makes the wake pipe.
void install();
// The read end of the wake pipe, readable after a signal or notify().
int wakeFd();
// Makes the wake pipe readable; safe in a signal handler and from any thread.
void notify();
// Empties the wake pipe.
void drainWakePipe();
// True while a request to end the program (a break, SIGTERM or SIGHUP) waits to be taken.
bool endPending();

// What the handlers that act on the spot need: the terminal's descriptors (one for its modes, a
// non-blocking one to write on), its modes as found and as the program sets them, the bytes that
// undo the program's display modes and those that set them again (each at most 255).
void setTerminal(int modesFd, int writeFd, const termios& found, const termios& raw,
                 std::string_view resetBytes, std::string_view retakeBytes);
// The terminal has been given back: the handlers leave it alone from now on.
void releaseTerminal();

}  // namespace platform::signals
