#include "shell/main_menu.h"

#include "shell/choice.h"
#include "shell/frame.h"

namespace shell {

State MainMenu(App& app) {
  console::Console& con = app.console;
  UseWholeScreen(con);
  con.ClearScreen();
  con.MoveCursor(1, 1);
  con.PrintLine("MORVANTELIC INSECTS");
  con.PrintLine(console::kDoubleRule);
  con.PrintLine();
  con.PrintLine("1) The Major Groups of Insects etc.");
  con.PrintLine("2) Poisonous Arthropods:  General Advice & First Aid");
  con.PrintLine();
  con.PrintLine("3) Identification Key to the Major Groups of Insects etc.");
  con.PrintLine("4) Alphabetical Index to Insects etc.");
  con.PrintLine();
  con.PrintLine(console::kThinRule);
  con.PrintLine();
  con.PrintLine("5) Return to DOS.");
  CloseFrame(con);
  for (;;) {
    const std::string answer = con.AskOnPromptLine("ENTER choice (number):  ");
    UseWholeScreen(con);
    const Judgement j = judgeSingleDigit(answer, "12345");
    if (j.verdict != Verdict::Accepted) continue;
    switch (j.number) {
      case 1:
        return to::GroupsMenu{};
      case 2:
        return to::FirstAidMenu{};
      case 3:
        return to::KeyStart{};
      case 4:
        return to::IndexMenu{};
      default:
        return to::ReturnToSystem{};
    }
  }
}

void ReturnToSystem(App& app) {
  app.console.ClearScreen();
  throw console::ProgramExit{0};
}

}  // namespace shell
