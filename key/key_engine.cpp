#include "key/key_engine.h"

#include <optional>

#include "shell/choice.h"
#include "shell/frame.h"

namespace key {

using console::Console;
using shell::App;
using shell::Judgement;
using shell::State;
using shell::Verdict;
namespace to = shell::to;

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
  int number = 0;                 // 1, 2 or 3 when the couplet is to act on it
  std::optional<State> leaveFor;  // set for answers 4 and 5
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
    const std::string keyChoiceText = con.AskOnPromptLine("ENTER choice (number):  ");
    shell::UseTextWindow(con);
    const Judgement j = shell::judgeSingleDigit(keyChoiceText, firstCouplet ? "125" : "12345");
    if (j.verdict != Verdict::Accepted) continue;
    switch (j.number) {
      case 5:
        shell::UseWholeScreen(con);
        return {0, to::MainMenu{}};
      case 4:
        shell::UseWholeScreen(con);
        return {0, to::KeyStart{}};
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

State KeyStart(App& app) {
  Console& con = app.console;
  shell::StartFrame(con, "IDENTIFICATION KEY FOR INSECTS ETC. (AS ADULTS)");
  shell::CloseFrame(con);
  shell::UseTextWindow(con);
  return to::Couplet{1};
}

State ShowCouplet(App& app, int number) {
  Console& con = app.console;
  const Couplet& c = couplet(number);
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
  if (answer.number == 3) return to::Couplet{c.previous};
  const Lead& lead = c.lead(answer.number);
  if (!lead.terminal()) return to::Couplet{lead.next};
  return to::OutcomeScreen{c.id, answer.number};
}

State OutcomeScreen(App& app, int coupletNumber, int leadNumber) {
  Console& con = app.console;
  const Couplet& c = couplet(coupletNumber);
  const Lead& lead = c.lead(leadNumber);
  con.ClearTextWindow();
  con.PrintText("ID COMPLETE:");
  con.PrintLine(outcomeLine(lead));
  con.PrintLine();
  con.PrintLine(console::kThinRule);
  con.PrintLine();
  con.PrintLine("29) Return to Start of ID Key.");
  con.PrintLine("30) Return to Start of Program");
  for (;;) {
    const std::string answer = con.AskOnPromptLine("ENTER choice (number):  ");
    shell::UseWholeScreen(con);
    const Judgement j = shell::judgeStandard(answer, 1, 28, {"29", "30"});
    if (j.verdict == Verdict::Extra) {
      if (j.extra == "29") return to::KeyStart{};
      return to::MainMenu{};
    }
    if (j.verdict != Verdict::Accepted) continue;
    return to::TopicChosen{j.number};
  }
}

}  // namespace key
