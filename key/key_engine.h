// The identification key's screens: the start, the couplets, the way back and the outcome.
#pragma once

#include <string>

#include "key/key_table.h"
#include "shell/app.h"

namespace key {

shell::State KeyStart(shell::App& app);
// Shows couplet `number` (1 for K1) and follows the answer.
shell::State ShowCouplet(shell::App& app, int number);
// Shows the outcome of lead `leadNumber` (1 or 2) of couplet `coupletNumber`.
shell::State OutcomeScreen(shell::App& app, int coupletNumber, int leadNumber);

// The line after "ID COMPLETE:": the label, then " (<group>)" when the lead names a group.
std::string outcomeLine(const Lead& lead);

}  // namespace key
