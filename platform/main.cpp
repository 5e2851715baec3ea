// insects: the program's entry. It takes over the terminal, installs the error trap before
// anything is drawn, and runs the screens with the data files of the working directory.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "console/console.h"
#include "console/music_player.h"
#include "platform/dos_files.h"
#include "platform/sound_output.h"
#include "platform/terminal.h"
#include "program/run.h"
#include "recovery/error_trap.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    std::fprintf(stderr,
                 "usage: %s\n(the program takes no arguments; it reads its texts from the "
                 "working directory)\n",
                 argv[0]);
    return 2;
  }
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fprintf(stderr,
                 "insects: this program needs a terminal on its standard input and output\n");
    return 1;
  }
  std::unique_ptr<platform::Terminal> terminal;
  try {
    terminal = std::make_unique<platform::Terminal>();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "insects: %s\n", e.what());
    return 1;
  }
  int status = 0;
  {
    console::Console console(*terminal);
    recovery::ErrorTrap trap(console);
    console.setFailureHandler(&trap);
    platform::DosFileSystem files(".");
    std::unique_ptr<console::SoundDevice> sound = platform::openSoundDevice();
    console::MusicStringPlayer player(console, trap, *sound);
    shell::App app{console, trap, files, player};
    status = program::runProgram(app);
    terminal->finish(console.screen());
  }
  return status;
}
