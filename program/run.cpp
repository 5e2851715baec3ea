#include "program/run.h"

#include <exception>
#include <new>
#include <variant>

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
namespace to = shell::to;

namespace {

// Each screen's entry, with what its state hands it.
State enter(App& app, to::MainMenu) {
  return shell::MainMenu(app);
}
State enter(App& app, to::GroupsMenu) {
  return reference::GroupsMenu(app);
}
State enter(App& app, to::FirstAidMenu) {
  return reference::FirstAidMenu(app);
}
State enter(App& app, to::KeyStart) {
  return key::KeyStart(app);
}
State enter(App& app, to::Couplet shown) {
  return key::ShowCouplet(app, shown.couplet);
}
State enter(App& app, to::OutcomeScreen outcome) {
  return key::OutcomeScreen(app, outcome.couplet, outcome.lead);
}
State enter(App& app, to::IndexMenu) {
  return reference::IndexMenu(app);
}
State enter(App& app, to::LetterScreen shown) {
  return reference::LetterScreen(app, shown.letter);
}
State enter(App& app, to::TopicChosen chosen) {
  // A topic number chosen at the groups or first-aid menu, a viewer prompt, the index's no-data
  // prompt or the key's outcome. Group 12's cricket songs are called here and return; then the
  // viewer opens the topic's file.
  if (chosen.topic == 12) reference::CricketSongs(app);
  return to::ViewerStart{reference::topicPath(chosen.topic)};
}
State enter(App& app, const to::ViewerStart& viewer) {
  return reference::TextFileViewer(app, viewer.filePath);
}
State enter(App& app, const to::ViewerOpenStep& viewer) {
  return reference::TextFileViewerAtOpenStep(app, viewer.filePath);
}
State enter(App& app, to::ReturnToSystem) {
  shell::ReturnToSystem(app);
}

}  // namespace

// Every hand-over between the screens passes here: what a state carries is what its screen gets,
// and a screen without its entry above fails to compile.
State enterScreen(App& app, const State& state) {
  return std::visit([&app](const auto& handed) { return enter(app, handed); }, state.handed());
}

// The web build lets exceptions be caught only in functions it names, this one among them: it
// stays a function of its own, which the link-time optimiser would otherwise merge into its caller.
[[gnu::noinline]] int runProgram(App& app, const StateWatcher& entering) {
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
