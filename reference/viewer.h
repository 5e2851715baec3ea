// The text file viewer: a data file's title and its body 19 lines a page, with the prompts that
// go back to the main menu or jump to any topic.
#pragma once

#include "shell/app.h"

namespace reference {

constexpr int kPageLines = 19;

// From the start: clears the screen and shows app.filePath.
shell::ScreenId TextFileViewer(shell::App& app);
// From the open step: the caller has drawn the frame and set the window to rows 4 to 23.
shell::ScreenId TextFileViewerAtOpenStep(shell::App& app);

// Shows the topic chosen by the accepted answer in app.choiceText (its value in app.choiceNumber):
// the cricket songs first for group 12, then the viewer on "orders\o<n>" for the groups 1 to 28
// or "fa\fa<n>" for the first-aid topics 29 to 38.
shell::ScreenId showTopic(shell::App& app);

}  // namespace reference
