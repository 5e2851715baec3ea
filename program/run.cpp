#include "program/run.h"

#include <exception>
#include <new>

#include "console/error_code.h"
#include "key/key_engine.h"
#include "reference/menus.h"
#include "reference/viewer.h"
#include "shell/main_menu.h"
#include "shell/startup.h"

namespace program {

using shell::App;
using shell::ScreenId;

ScreenId enterScreen(App& app, ScreenId state) {
  switch (state) {
    case ScreenId::MainMenu:
      return shell::MainMenu(app);
    case ScreenId::GroupsMenu:
      return reference::GroupsMenu(app);
    case ScreenId::FirstAidMenu:
      return reference::FirstAidMenu(app);
    case ScreenId::KeyStart:
      return key::KeyStart(app);
    case ScreenId::Couplet:
      return key::ShowCouplet(app);
    case ScreenId::OutcomeScreen:
      return key::OutcomeScreen(app);
    case ScreenId::IndexMenu:
      return reference::IndexMenu(app);
    case ScreenId::LetterScreen:
      return reference::LetterScreen(app);
    case ScreenId::ViewerStart:
      return reference::TextFileViewer(app);
    case ScreenId::ViewerOpenStep:
      return reference::TextFileViewerAtOpenStep(app);
    case ScreenId::ReturnToSystem:
      shell::ReturnToSystem(app);
  }
  return ScreenId::MainMenu;
}

int runProgram(App& app) {
  try {
    try {
      shell::MakerScreen(app.console);
      shell::TimedWait(app.console);
      ScreenId state = shell::TitleScreen(app);
      for (;;) state = enterScreen(app, state);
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

}  // namespace program
