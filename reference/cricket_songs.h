// A short audio presentation of three cricket songs, played before the orthopterans' text.
#pragma once

#include "shell/app.h"

namespace reference {

// Returns with the screen cleared, the window at rows 1 to 25 and the cursor at row 1, column 1.
void CricketSongs(shell::App& app);

}  // namespace reference
