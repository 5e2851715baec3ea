// The signals the terminal takes as requests: SIGINT, SIGTERM and SIGQUIT are break requests,
// SIGHUP ends quietly, SIGWINCH redraws. The handlers only set flags and write a byte to a pipe
// that every wait of the terminal watches.
#pragma once

#include <atomic>

namespace platform::signals {

extern std::atomic<bool> breakRequested;
extern std::atomic<bool> hangUpRequested;
extern std::atomic<bool> resized;

// Installs the handlers (once) and makes the wake pipe.
void install();
// The read end of the wake pipe, readable after a signal or notify().
int wakeFd();
// Makes the wake pipe readable; safe in a signal handler and from any thread.
void notify();
// Empties the wake pipe.
void drainWakePipe();

}  // namespace platform::signals
