// The requests that end the program, against a pause.
#include <gtest/gtest.h>

#include "tests/fake_host.h"

namespace {

using testing_support::FakeHost;
namespace ts = testing_support;

TEST(ConsoleRequests, DuringAPauseOnlyTheSystemsRequestToEndEndsTheProgram) {
  struct Case {
    const char* name;
    ts::Input during;
    bool ends;
  } cases[] = {
      {"end request (SIGTERM)", ts::endRequest(), true},
      {"hang-up (SIGHUP)", ts::Input{ts::Input::Type::HangUp, {}}, true},
      {"break (Ctrl-Break, SIGINT, SIGQUIT)", ts::breakKey(), false},
  };
  for (const Case& c : cases) {
    FakeHost host;
    console::Console con(host);
    host.press(ts::pauseKey()).press(c.during).line("8");
    if (c.ends) {
      EXPECT_THROW(con.AskOnPromptLine("? "), console::ProgramExit) << c.name;
    } else {
      EXPECT_EQ(con.AskOnPromptLine("? "), "8") << c.name;  // it only ends the pause
    }
  }
}

TEST(ConsoleRequests, AnEndRequestOutsideAPauseIsABreak) {
  FakeHost host;
  console::Console con(host);
  host.type("12").press(ts::endRequest());
  EXPECT_THROW(con.AskOnPromptLine("? "), console::ProgramExit);
  EXPECT_NE(con.screen().rowText(25).find("12*Break*"), std::string::npos)
      << con.screen().rowText(25);
}

}  // namespace
