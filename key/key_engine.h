// The identification key's screens: the start, the couplets, the way back and the outcome.
#pragma once

#include <string>

#include "key/key_table.h"
#include "shell/app.h"

namespace key {

shell::ScreenId KeyStart(shell::App& app);
// Shows couplet app.couplet and follows the answer.
shell::ScreenId ShowCouplet(shell::App& app);
// Shows the outcome of lead app.outcomeLead of couplet app.outcomeCouplet.
shell::ScreenId OutcomeScreen(shell::App& app);

// The line after "ID COMPLETE:": the label, then " (<group>)" when the lead names a group.
std::string outcomeLine(const Lead& lead);

}  // namespace key
