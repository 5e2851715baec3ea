#include "key/key_engine.h"

#include <optional>

#include "reference/viewer.h"
#include "shell/choice.h"
#include "shell/frame.h"

namespace key {

using console::Console;
using shell::App;
using shell::Judgement;
using shell::ScreenId;
using shell::Verdict;

namespace {

void printLead(Console& con, const Lead& lead) {
  for (std::string_view line : lead.textLines) {
    if (!line.empty()) con.PrintLine(line);
  }
  if (!lead.labelLine.empty()) con.PrintLine(lead.labelLine);
}

// The bottom block and the prompt of a couplet screen. Answers 4 and 5 leave the couplet here and
// now, handing the next screen back in `leaveFor`; 1, 2 (and 3 in the normal form) are returned.
struct CoupletAnswer {
  int number = 0;                    // 1, 2 or 3 when the couplet is to act on it
  std::optional<ScreenId> leaveFor;  // set for answers 4 and 5
};

CoupletAnswer CoupletPrompt(App& app, bool firstCouplet) {
  Console& con = app.console;
  con.PrintLine();
  con.PrintLine(console::kThinRule);
  con.PrintLine();
  if (firstCouplet) {
    con.PrintLine();
    con.PrintLine();
    con.PrintLine("5) Return to Start of Program.");
  } else {
    con.PrintLine("3) Return to Previous Choices");
    con.PrintLine("4) Return to Start of ID Key");
    con.PrintLine("5) Return to Start of Program");
  }
  for (;;) {
    app.keyChoiceText = con.AskOnPromptLine("ENTER choice (number):  ");
    shell::UseTextWindow(con);
    const Judgement j = shell::judgeSingleDigit(app.keyChoiceText, firstCouplet ? "125" : "12345");
    if (j.verdict != Verdict::Accepted) continue;
    app.keyChoiceNumber = j.number;
    switch (j.number) {
      case 5:
        shell::UseWholeScreen(con);
        return {0, ScreenId::MainMenu};
      case 4:
        shell::UseWholeScreen(con);
        return {0, ScreenId::KeyStart};
      default:
        return {j.number, std::nullopt};
    }
  }
}

}  // namespace

std::string outcomeLine(const Lead& lead) {
  std::string line(lead.labelLine);
  if (lead.group != 0) line += " (" + std::to_string(lead.group) + ")";
  return line;
}

ScreenId KeyStart(App& app) {
  Console& con = app.console;
  shell::StartFrame(con, "IDENTIFICATION KEY FOR INSECTS ETC. (AS ADULTS)");
  shell::CloseFrame(con);
  shell::UseTextWindow(con);
  app.couplet = 1;
  return ScreenId::Couplet;
}

ScreenId ShowCouplet(App& app) {
  Console& con = app.console;
  const Couplet& c = couplet(app.couplet);
  const bool first = c.previous == 0;
  if (first) {
    con.ClearScreen();  // rows 4 to 23 and the prompt line
  } else {
    con.ClearTextWindow();
  }
  printLead(con, c.lead1);
  con.PrintLine();
  printLead(con, c.lead2);
  const CoupletAnswer answer = CoupletPrompt(app, first);
  if (answer.leaveFor) return *answer.leaveFor;
  if (answer.number == 3) {
    app.couplet = c.previous;
    return ScreenId::Couplet;
  }
  const Lead& lead = answer.number == 1 ? c.lead1 : c.lead2;
  if (!lead.terminal()) {
    app.couplet = lead.next;
    return ScreenId::Couplet;
  }
  app.outcomeCouplet = c.id;
  app.outcomeLead = answer.number;
  return ScreenId::OutcomeScreen;
}

ScreenId OutcomeScreen(App& app) {
  Console& con = app.console;
  const Couplet& c = couplet(app.outcomeCouplet);
  const Lead& lead = app.outcomeLead == 1 ? c.lead1 : c.lead2;
  con.ClearTextWindow();
  con.PrintText("ID COMPLETE:");
  con.PrintLine(outcomeLine(lead));
  con.PrintLine();
  con.PrintLine(console::kThinRule);
  con.PrintLine();
  con.PrintLine("29) Return to Start of ID Key.");
  con.PrintLine("30) Return to Start of Program");
  for (;;) {
    app.choiceText = con.AskOnPromptLine("ENTER choice (number):  ");
    shell::UseWholeScreen(con);
    const Judgement j = shell::judgeStandard(app.choiceText, 1, 28, {"29", "30"});
    if (j.verdict == Verdict::Extra)
      return j.extra == "29" ? ScreenId::KeyStart : ScreenId::MainMenu;
    if (j.verdict != Verdict::Accepted) continue;
    app.choiceNumber = j.number;
    return reference::showTopic(app);
  }
}

}  // namespace key
