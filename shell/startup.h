// The program's entry screens: the maker screen with its timed wait, and the title screen.
#pragma once

#include <chrono>

#include "shell/app.h"

namespace shell {

void MakerScreen(console::Console& console);
// Holds the screen until the rounded seconds of the clock lie four above those at the start.
void TimedWait(console::Console& console);
// The seconds field of a time of day, rounded to the nearest second (0 to 59).
int roundedSeconds(std::chrono::microseconds timeOfDay);
// Draws the title screen and waits for ENTER; returns the main menu.
State TitleScreen(App& app);

}  // namespace shell
