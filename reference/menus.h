// The menus of texts: the major groups, the poisonous arthropods, and the alphabetical index.
#pragma once

#include <array>
#include <string_view>

#include "shell/app.h"

namespace reference {

extern const std::array<std::string_view, 28> kGroupLabels;     // topics 1 to 28
extern const std::array<std::string_view, 10> kFirstAidLabels;  // topics 29 to 38

shell::State GroupsMenu(shell::App& app);
shell::State FirstAidMenu(shell::App& app);
shell::State IndexMenu(shell::App& app);
// The heading for the letter chosen at the index, then its list or the no-data prompt.
shell::State LetterScreen(shell::App& app, char letter);
// For a letter without a list: a topic number instead, or "0" for the index menu.
shell::State NoDataPrompt(shell::App& app);

// Q, U, V, X and Z have no index list.
bool letterHasNoList(char letter);

}  // namespace reference
