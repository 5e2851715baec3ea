// The kernel's word that terminal input has arrived (SIGIO), as the keyboard's interrupt gave
// it: the console checks for the interrupt keys before every step, and with this a check reads
// the terminal only when something has come, instead of asking the kernel every time.
#pragma once

namespace platform::input_arrival {

// Asks for SIGIO on input at the descriptor. Without it (a terminal that cannot announce
// input) every check reads, as before.
void arm(int fd);
// Gives the descriptor back its flags and its owner, and SIGIO its handling, as found.
void disarm();
// True when input may have arrived since the last call, and always while not armed.
bool take();

// For the signal handlers, async-signal-safe: the descriptor's flags and owner as found, while
// the program is stopped or on its way out by a signal; and as armed again after a stop.
void giveBackOnTheSpot();
void retakeOnTheSpot();

}  // namespace platform::input_arrival
