#include "program/run.h"

#include <exception>
#include <new>

#include "console/console.h"
#include "console/error_code.h"
#include "console/music_player.h"
#include "key/key_engine.h"
#include "recovery/error_trap.h"
#include "reference/cricket_songs.h"
#include "reference/data_paths.h"
#include "reference/menus.h"
#include "reference/viewer.h"
#include "shell/main_menu.h"
#include "shell/startup.h"

namespace program {

using shell::App;
using shell::ScreenId;
using shell::State;

// Every hand-over between the screens passes here: what a state carries is what its screen gets.
State enterScreen(App& app, const State& state) {
  switch (state.screen) {
    case ScreenId::MainMenu:
      return shell::MainMenu(app);
    case ScreenId::GroupsMenu:
      return reference::GroupsMenu(app);
    case ScreenId::FirstAidMenu:
      return reference::FirstAidMenu(app);
    case ScreenId::KeyStart:
      return key::KeyStart(app);
    case ScreenId::Couplet:
      return key::ShowCouplet(app, state.couplet);
    case ScreenId::OutcomeScreen:
      return key::OutcomeScreen(app, state.couplet, state.lead);
    case ScreenId::IndexMenu:
      return reference::IndexMenu(app);
    case ScreenId::LetterScreen:
      return reference::LetterScreen(app, state.letter);
    case ScreenId::TopicChosen:
      // A topic number chosen at the groups or first-aid menu, a viewer prompt, the index's
      // no-data prompt or the key's outcome. Group 12's cricket songs are called here and return;
      // then the viewer opens the topic's file.
      if (state.topic == 12) reference::CricketSongs(app);
      return shell::viewerOn(reference::topicPath(state.topic));
    case ScreenId::ViewerStart:
      return reference::TextFileViewer(app, state.filePath);
    case ScreenId::ViewerOpenStep:
      return reference::TextFileViewerAtOpenStep(app, state.filePath);
    case ScreenId::ReturnToSystem:
      shell::ReturnToSystem(app);
  }
  return ScreenId::MainMenu;
}

int runProgram(App& app, const StateWatcher& entering) {
  try {
    try {
      shell::MakerScreen(app.console);
      shell::TimedWait(app.console);
      State state = shell::TitleScreen(app);
      for (;;) {
        if (entering) entering(state);
        state = enterScreen(app, state);
      }
    } catch (const std::bad_alloc&) {
      app.failures.handle(console::kOutOfMemory);  // Out of memory: not one the trap can mend, so
                                                   // it ends the program
    } catch (const std::exception&) {
      app.failures.handle(console::kIllegalFunctionCall);  // any other failure of the host's
                                                           // library ends the program too
    }
  } catch (const console::ProgramExit& exit) {
    return exit.status;
  }
  return 0;
}

int runOnHost(console::Host& host, shell::DataFileSystem& files, console::SoundDevice& sound,
              const EndWatcher& atEnd, const StateWatcher& entering) {
  console::Console console(host);
  recovery::ErrorTrap trap(console);
  console.setFailureHandler(&trap);
  console::MusicStringPlayer player(console, trap, sound);
  App app{console, trap, files, player};
  const int status = runProgram(app, entering);
  atEnd(console.screen(), console.endedWithBreak());
  return status;
}

}  // namespace program
