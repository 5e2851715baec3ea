// The menus of texts: the major groups, the poisonous arthropods, and the alphabetical index.
#pragma once

#include <array>
#include <string_view>

#include "shell/app.h"

namespace reference {

extern const std::array<std::string_view, 28> kGroupLabels;     // topics 1 to 28
extern const std::array<std::string_view, 10> kFirstAidLabels;  // topics 29 to 38

shell::ScreenId GroupsMenu(shell::App& app);
shell::ScreenId FirstAidMenu(shell::App& app);
shell::ScreenId IndexMenu(shell::App& app);
// The heading for the letter in app.choiceText, then the list or the no-data prompt.
shell::ScreenId LetterScreen(shell::App& app);
// For a letter without a list: a topic number instead, or "0" for the index menu.
shell::ScreenId NoDataPrompt(shell::App& app);

// Q, U, V, X and Z have no index list.
bool letterHasNoList(char letter);

}  // namespace reference
