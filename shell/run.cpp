#include <exception>
#include <new>

#include "console/error_code.h"
#include "key/key_engine.h"
#include "reference/menus.h"
#include "reference/viewer.h"
#include "shell/app.h"
#include "shell/main_menu.h"
#include "shell/startup.h"

namespace shell {

Screen enterScreen(App& app, Screen screen) {
  switch (screen) {
    case Screen::MainMenu:
      return MainMenu(app);
    case Screen::GroupsMenu:
      return reference::GroupsMenu(app);
    case Screen::FirstAidMenu:
      return reference::FirstAidMenu(app);
    case Screen::KeyStart:
      return key::KeyStart(app);
    case Screen::Couplet:
      return key::ShowCouplet(app);
    case Screen::OutcomeScreen:
      return key::OutcomeScreen(app);
    case Screen::IndexMenu:
      return reference::IndexMenu(app);
    case Screen::LetterScreen:
      return reference::LetterScreen(app);
    case Screen::ViewerStart:
      return reference::TextFileViewer(app);
    case Screen::ViewerOpenStep:
      return reference::TextFileViewerAtOpenStep(app);
    case Screen::ReturnToSystem:
      ReturnToSystem(app);
  }
  return Screen::MainMenu;
}

int runProgram(App& app) {
  try {
    try {
      MakerScreen(app.console);
      TimedWait(app.console);
      Screen screen = TitleScreen(app);
      for (;;) screen = enterScreen(app, screen);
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

}  // namespace shell
