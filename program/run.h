// The state loop: the one place that knows every screen. It runs the start-up screens, then
// enters the screen of each state in turn until the program ends.
#pragma once

#include "shell/app.h"

namespace program {

// Runs the screen of one state; returns the state that the user's answer leads to.
shell::State enterScreen(shell::App& app, const shell::State& state);

// Runs the program from the start-up screens until it ends; returns the exit status.
int runProgram(shell::App& app);

}  // namespace program
