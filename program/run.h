// The state loop: the one place that knows every screen. It runs the start-up screens, then
// enters the screen of each state in turn until the program ends.
#pragma once

#include <functional>

#include "console/host.h"
#include "console/screen.h"
#include "console/sound_device.h"
#include "shell/app.h"
#include "shell/data_file_system.h"

namespace program {

// Runs the screen of one state; returns the state that the user's answer leads to.
shell::State enterScreen(shell::App& app, const shell::State& state);

// Told of each state just before its screen is entered: a host that shows more than the screen
// (the web page's drawings of the key's leads) follows the screens by it.
using StateWatcher = std::function<void(const shell::State&)>;

// Told of the end with the last screen, while the console still stands, and whether the program
// was broken off.
using EndWatcher = std::function<void(const console::Screen& lastScreen, bool endedWithBreak)>;

// Runs the program from the start-up screens until it ends; returns the exit status.
int runProgram(shell::App& app, const StateWatcher& entering = {});

// Assembles the program on a host and runs it, the same for every host: the console over the
// host's screen and keyboard, the error trap installed before anything is drawn, the host's texts
// and sound device, and the state loop. `atEnd` is told of the end; `entering`, when given, is
// told of every state. Returns the exit status.
int runOnHost(console::Host& host, shell::DataFileSystem& files, console::SoundDevice& sound,
              const EndWatcher& atEnd, const StateWatcher& entering = {});

}  // namespace program
