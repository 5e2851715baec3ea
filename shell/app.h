// What every screen shares: the console, the error trap, the data files, the music player, the
// few named values that survive from one screen to the next, and the states the screens return.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"
#include "shell/files.h"

namespace console {
class MusicStringPlayer;
}

namespace shell {

// The states of the program. Each screen runs until the user's answer picks the next state and
// returns it to the state loop, so browsing never deepens the call stack.
enum class ScreenId {
  MainMenu,
  GroupsMenu,
  FirstAidMenu,
  KeyStart,
  Couplet,        // the couplet in App::couplet
  OutcomeScreen,  // the terminal lead in App::outcomeCouplet / App::outcomeLead
  IndexMenu,
  LetterScreen,
  ViewerStart,     // the TextFileViewer on App::filePath, from its start
  ViewerOpenStep,  // the TextFileViewer at its open step (the index has drawn the frame)
  ReturnToSystem,
};

struct App {
  App(console::Console& console, console::FailureHandler& failures, DataFileSystem& files,
      console::MusicStringPlayer& player)
      : console(console), failures(failures), files(files), player(player) {}

  console::Console& console;
  console::FailureHandler& failures;
  DataFileSystem& files;
  console::MusicStringPlayer& player;

  std::string choiceText;
  std::int16_t choiceNumber = 0;
  std::string scratchAnswer;
  std::string filePath;
  std::string keyChoiceText;
  std::int16_t keyChoiceNumber = 0;
  int couplet = 1;         // the couplet to show, 1 for K1 ... 42 for K42
  int outcomeCouplet = 0;  // the couplet and lead (1 or 2) whose outcome is shown
  int outcomeLead = 0;
};

}  // namespace shell
