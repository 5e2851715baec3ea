// What every screen shares: the console, the error trap, the data files and the music player, and
// the states the screens return, each with what its screen is handed.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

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
  Couplet,
  OutcomeScreen,
  IndexMenu,
  LetterScreen,
  TopicChosen,
  ViewerStart,
  ViewerOpenStep,
  ReturnToSystem,
};

// What each screen is handed: one type for each screen, named as its ScreenId, that holds exactly
// the values its screen needs and is made only with them (`to::Couplet{5}`, `to::MainMenu{}`).
// Each screen's entry reads its own type only.
namespace to {

struct MainMenu {
  static constexpr ScreenId id = ScreenId::MainMenu;
};
struct GroupsMenu {
  static constexpr ScreenId id = ScreenId::GroupsMenu;
};
struct FirstAidMenu {
  static constexpr ScreenId id = ScreenId::FirstAidMenu;
};
struct KeyStart {
  static constexpr ScreenId id = ScreenId::KeyStart;
};
struct Couplet {
  static constexpr ScreenId id = ScreenId::Couplet;
  explicit Couplet(int couplet) : couplet(couplet) {}
  int couplet;  // 1 for K1 ... 42 for K42
};
// The outcome of lead `lead` (1 or 2) of couplet `couplet`.
struct OutcomeScreen {
  static constexpr ScreenId id = ScreenId::OutcomeScreen;
  OutcomeScreen(int couplet, int lead) : couplet(couplet), lead(lead) {}
  int couplet;
  int lead;
};
struct IndexMenu {
  static constexpr ScreenId id = ScreenId::IndexMenu;
};
// The heading and list of a letter of the index.
struct LetterScreen {
  static constexpr ScreenId id = ScreenId::LetterScreen;
  explicit LetterScreen(char letter) : letter(letter) {}
  char letter;  // as typed, in its case
};
// No screen: the cricket songs first for topic 12, then the viewer on the topic's file.
struct TopicChosen {
  static constexpr ScreenId id = ScreenId::TopicChosen;
  explicit TopicChosen(int topic) : topic(topic) {}
  int topic;  // 1 to 38
};
// The TextFileViewer on a file, from a cleared screen, title first.
struct ViewerStart {
  static constexpr ScreenId id = ScreenId::ViewerStart;
  explicit ViewerStart(std::string filePath) : filePath(std::move(filePath)) {}
  std::string filePath;  // such as "orders\o5"
};
// The TextFileViewer on a file, under the frame the index has drawn.
struct ViewerOpenStep {
  static constexpr ScreenId id = ScreenId::ViewerOpenStep;
  explicit ViewerOpenStep(std::string filePath) : filePath(std::move(filePath)) {}
  std::string filePath;
};
struct ReturnToSystem {
  static constexpr ScreenId id = ScreenId::ReturnToSystem;
};

}  // namespace to

// A state: the screen to enter next with what the screen before hands it.
class State {
 public:
  using Handed =
      std::variant<to::MainMenu, to::GroupsMenu, to::FirstAidMenu, to::KeyStart, to::Couplet,
                   to::OutcomeScreen, to::IndexMenu, to::LetterScreen, to::TopicChosen,
                   to::ViewerStart, to::ViewerOpenStep, to::ReturnToSystem>;

  // Implicit, as the screens return it: `return to::Couplet{5};`.
  template <class Screen>
  requires std::is_constructible_v<Handed, Screen> && requires { Screen::id; }
  State(Screen screen) : handed_(std::move(screen)) {}

  ScreenId screen() const {
    return std::visit([](const auto& screen) { return screen.id; }, handed_);
  }
  const Handed& handed() const { return handed_; }
  bool operator==(ScreenId other) const { return screen() == other; }

 private:
  Handed handed_;
};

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
