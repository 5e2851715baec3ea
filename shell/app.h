// What every screen shares: the console, the error trap, the data files and the music player, and
// the states the screens return, each with what its screen is handed.
#pragma once

#include <string>

#include "console/console.h"
#include "shell/data_file_system.h"

namespace console {
class MusicStringPlayer;
}

namespace shell {

// The screens of the program. Each screen runs until the user's answer picks the next state and
// returns it to the state loop, so browsing never deepens the call stack.
enum class ScreenId {
  MainMenu,
  GroupsMenu,
  FirstAidMenu,
  KeyStart,
  Couplet,        // the couplet in State::couplet
  OutcomeScreen,  // the outcome of lead State::lead of couplet State::couplet
  IndexMenu,
  LetterScreen,    // the heading and list of the letter in State::letter
  TopicChosen,     // no screen: the topic in State::topic, the cricket songs first for 12
                   // and then its file
  ViewerStart,     // the TextFileViewer on State::filePath from a cleared screen, title first
  ViewerOpenStep,  // the TextFileViewer on State::filePath under the frame the index has drawn
  ReturnToSystem,
};

// A state: the screen to enter next and the values that the screen before hands it. A screen
// that is handed nothing is named by its ScreenId alone.
struct State {
  State(ScreenId screen) : screen(screen) {}  // implicit: the state of a screen handed nothing

  ScreenId screen;
  int topic = 0;         // TopicChosen: 1 to 38
  char letter = 0;       // LetterScreen: the letter as typed, in its case
  int couplet = 0;       // Couplet and OutcomeScreen: 1 for K1 ... 42 for K42
  int lead = 0;          // OutcomeScreen: the lead (1 or 2) whose outcome is shown
  std::string filePath;  // ViewerStart and ViewerOpenStep: such as "orders\o5"

  bool operator==(ScreenId other) const { return screen == other; }
};

inline State topicChosen(int topic) {
  State s(ScreenId::TopicChosen);
  s.topic = topic;
  return s;
}

// The viewer on a file: `entry` is ViewerStart, or ViewerOpenStep when the frame is drawn.
inline State viewerOn(std::string filePath, ScreenId entry = ScreenId::ViewerStart) {
  State s(entry);
  s.filePath = std::move(filePath);
  return s;
}

inline State coupletScreen(int couplet) {
  State s(ScreenId::Couplet);
  s.couplet = couplet;
  return s;
}

inline State letterScreen(char letter) {
  State s(ScreenId::LetterScreen);
  s.letter = letter;
  return s;
}

inline State outcomeOf(int couplet, int lead) {
  State s(ScreenId::OutcomeScreen);
  s.couplet = couplet;
  s.lead = lead;
  return s;
}

struct App {
  App(console::Console& console, console::FailureHandler& failures, DataFileSystem& files,
      console::MusicStringPlayer& player)
      : console(console), failures(failures), files(files), player(player) {}

  console::Console& console;
  console::FailureHandler& failures;
  DataFileSystem& files;
  console::MusicStringPlayer& player;
};

}  // namespace shell
