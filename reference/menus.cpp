#include "reference/menus.h"

#include "console/ascii.h"
#include "reference/data_paths.h"
#include "shell/choice.h"
#include "shell/frame.h"

namespace reference {

using console::Console;
using console::upper;
using shell::App;
using shell::Judgement;
using shell::State;
using shell::Verdict;
namespace to = shell::to;

const std::array<std::string_view, 28> kGroupLabels = {
    " 1) Phylum Arthropoda:  Arthropods (in general)",
    " 2) Class Arachnida:  Arachnids [Scorpions, Spiders, Mites, Ticks, etc.]",
    " 3) Class Crustacea:  Crustaceans [Shrimps, Crabs, Lobsters, Sowbugs, etc.]",
    " 4) Class Chilopoda:  Centipedes",
    " 5) Class Diplopoda:  Millipedes",
    " 6) Class Insecta:  Insects (in general)",
    " 7) Order Thysanura:  Bristletails [Silverfish etc.]",
    " 8) Order Collembola:  Springtails",
    " 9) Order Ephemeroptera:  Mayflies",
    "10) Order Odonata:  Dragonflies & Damselflies",
    "11) Order Plecoptera:  Stoneflies",
    "12) Order Orthoptera:  Grasshoppers, Crickets, Mantids, Roaches, etc.",
    "13) Order Dermaptera:  Earwigs",
    "14) Order Isoptera:  Termites",
    "15) Order Psocoptera:  Barklice & Booklice",
    "16) Order Mallophaga:  Chewing Lice",
    "17) Order Anoplura:  Sucking Lice",
    "18) Order Thysanoptera:  Thrips",
    "19) Order Heteroptera [Hemiptera]:  (True) Bugs",
    "20) Order Homoptera:  Cicadas, Leafhoppers, Whiteflies, Aphids, Scale, etc.",
    "21) Order Neuroptera:  Dobsonflies, Lacewings, Antlions, etc.",
    "22) Order Mecoptera:  Scorpionflies etc.",
    "23) Order Trichoptera:  Caddisworms & Caddisflies",
    "24) Order Lepidoptera:  Moths, Skippers, & Butterflies & their Caterpillars",
    "25) Order Coleoptera:  Beetles, including Weevils, & their Grubs",
    "26) Order Diptera:  (True) Flies & their Maggots",
    "27) Order Siphonaptera:  Fleas",
    "28) Order Hymenoptera:  Sawflies, Parasitic & True Wasps, Ants, Bees, etc.",
};

const std::array<std::string_view, 10> kFirstAidLabels = {
    "29) Poisonous Arthropods:  General Advice",
    "30) Scorpions",
    "31) The Brown Recluse Spider",
    "32) The Black Widow Spider",
    "33) Centipedes",
    "34) Kissing Bugs",
    "35) Blister Beetles",
    "36) Stinging Caterpillars",
    "37) Ants",
    "38) Wasps & Bees",
};

bool letterHasNoList(char letter) {
  const char u = upper(letter);
  return u >= 'A' && u <= 'Z' && kIndexLetters.find(u) == std::string_view::npos;
}

State GroupsMenu(App& app) {
  Console& con = app.console;
  shell::StartFrame(con, "THE MAJOR GROUPS OF INSECTS ETC.");
  con.PrintLine();
  con.PrintLine(kGroupLabels[0]);
  con.PrintLine();
  for (int n = 2; n <= 6; ++n) con.PrintLine(kGroupLabels[n - 1]);
  con.PrintLine();
  for (int n = 7; n <= 14; ++n) con.PrintLine(kGroupLabels[n - 1]);
  con.PrintLine();
  con.PrintLine(console::kThinRule);
  con.PrintLine("29) Return to Start of Program.");
  shell::CloseFrame(con);

  bool secondPage = false;
  for (;;) {
    const std::string answer =
        con.AskOnPromptLine(secondPage ? "ENTER choice (number):  "
                                       : "ENTER choice (number), or Press ENTER to continue:  ");
    const Judgement j = shell::judgeStandard(answer, 1, 28, {"29"});
    if (j.verdict == Verdict::Empty) {
      if (secondPage) continue;
      // Page 2: the rest of the groups scroll in at the bottom of rows 4 to 20.
      con.SetTextWindow(shell::kTextTop, 20);
      con.MoveCursor(20, 1);
      for (int n = 15; n <= 28; ++n) con.PrintLine(kGroupLabels[n - 1]);
      secondPage = true;
      continue;
    }
    if (j.verdict == Verdict::Extra) return to::MainMenu{};
    if (j.verdict != Verdict::Accepted) continue;
    return to::TopicChosen{j.number};
  }
}

State FirstAidMenu(App& app) {
  Console& con = app.console;
  shell::StartFrame(con, "POISONOUS ARTHROPODS:  GENERAL ADVICE & FIRST AID");
  con.PrintLine();
  con.PrintLine(kFirstAidLabels[0]);
  con.PrintLine();
  for (std::size_t i = 1; i < kFirstAidLabels.size(); ++i) con.PrintLine(kFirstAidLabels[i]);
  con.PrintLine();
  con.PrintLine(console::kThinRule);
  con.PrintLine();
  con.PrintLine("39) Return to Start of Program");
  shell::CloseFrame(con);
  for (;;) {
    const std::string answer = con.AskOnPromptLine("ENTER choice (number):  ");
    const Judgement j = shell::judgeStandard(answer, 29, 39);
    if (j.verdict != Verdict::Accepted) continue;
    if (answer == "39") return to::MainMenu{};
    return to::TopicChosen{j.number};
  }
}

State IndexMenu(App& app) {
  Console& con = app.console;
  shell::StartFrame(con, "ALPHABETICAL INDEX TO INSECTS ETC.");
  con.PrintLine();
  con.PrintLine("a) - z) First Letter in Name of Arthropod");
  con.PrintLine();
  con.PrintLine(console::kThinRule);
  con.PrintLine();
  con.PrintLine("0) Return to Start of Program.");
  shell::CloseFrame(con);
  for (;;) {
    const std::string answer = con.AskOnPromptLine("ENTER choice (letter or 0):  ");
    if (answer.empty()) continue;
    if (answer == "0") return to::MainMenu{};
    const char first = upper(answer[0]);
    if (first < 'A' || first > 'Z') continue;
    if (answer.size() > 1) continue;
    return to::LetterScreen{answer[0]};
  }
}

State LetterScreen(App& app, char letter) {
  Console& con = app.console;
  shell::StartFrame(con, "INSECTS ETC. WHOSE NAMES BEGIN WITH THE LETTER " + console::kQuoteChar +
                             std::string(1, upper(letter)) + console::kQuoteChar);
  shell::CloseFrame(con);
  if (!letterHasNoList(letter)) {
    shell::UseTextWindow(con);
    // The letter as typed: the file's name is matched without regard to letter case.
    return to::ViewerOpenStep{indexPath(letter)};
  }
  con.MoveCursor(shell::kTextTop, 1);
  con.PrintLine("No such arthropods in this data base.");
  con.MoveCursor(console::kPromptLine, 1);
  return NoDataPrompt(app);
}

State NoDataPrompt(App& app) {
  Console& con = app.console;
  for (;;) {
    const std::string answer =
        con.AskOnPromptLine("ENTER (0) to return to program or (#) for arthropod:  ");
    shell::UseWholeScreen(con);
    const Judgement j = shell::judgeStandard(answer, kFirstTopic, kLastTopic, {"0"});
    if (j.verdict == Verdict::Extra) return to::IndexMenu{};
    if (j.verdict != Verdict::Accepted) continue;
    return to::TopicChosen{j.number};
  }
}

}  // namespace reference
