// The kernel's word that terminal input has arrived (SIGIO), as the keyboard's interrupt gave
// it: the console checks for the interrupt keys before every step, and with this a check reads
// the terminal only when something has come, instead of asking the kernel every time.
#pragma once

namespace platform::input_arrival {

// Asks for SIGIO on input at the descriptor. Without it (a terminal that cannot announce
// input) every check reads, as before.
void arm(int fd);
// Gives the descriptor back its flags.
void disarm();
// True when input may have arrived since the last call, and always while not armed.
bool take();

}  // namespace platform::input_arrival
