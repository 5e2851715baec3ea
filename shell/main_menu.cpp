#include "shell/main_menu.h"

#include "shell/choice.h"
#include "shell/frame.h"

namespace shell {

Screen MainMenu(App& app) {
  console::Console& con = app.console;
  con.SetTextWindow(1, 25);
  con.ClearScreen();
  con.MoveCursor(1, 1);
  static constexpr const char* kRows[] = {
      "MORVANTELIC INSECTS",
      nullptr,  // the double rule
      "",
      "1) The Major Groups of Insects etc.",
      "2) Poisonous Arthropods:  General Advice & First Aid",
      "",
      "3) Identification Key to the Major Groups of Insects etc.",
      "4) Alphabetical Index to Insects etc.",
      "",
      "",  // the thin rule
      "",
      "5) Return to DOS.",
  };
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    if (i == 1) {
      con.PrintLine(console::kDoubleRule);
    } else if (i == 9) {
      con.PrintLine(console::kThinRule);
    } else {
      con.PrintLine(kRows[i]);
    }
  }
  CloseFrame(con);
  for (;;) {
    app.choiceText = con.AskOnPromptLine("ENTER choice (number):  ");
    con.SetTextWindow(1, 25);
    const Judgement j = judgeSingleDigit(app.choiceText, "12345");
    if (j.verdict != Verdict::Accepted) continue;
    app.choiceNumber = j.number;
    switch (j.number) {
      case 1:
        return Screen::GroupsMenu;
      case 2:
        return Screen::FirstAidMenu;
      case 3:
        return Screen::KeyStart;
      case 4:
        return Screen::IndexMenu;
      default:
        return Screen::ReturnToSystem;
    }
  }
}

void ReturnToSystem(App& app) {
  app.console.ClearScreen();
  throw console::ProgramExit{0};
}

}  // namespace shell
