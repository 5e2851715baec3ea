// The text file viewer: a data file's title and its body 19 lines a page, with the prompts that
// go back to the main menu or jump to any topic.
#pragma once

#include <string>

#include "shell/app.h"

namespace reference {

constexpr int kPageLines = 19;

// From the start: clears the screen and shows the file, its title on row 1.
shell::State TextFileViewer(shell::App& app, const std::string& filePath);
// From the open step, for an index list, which has no title: the index has drawn the frame and
// set the window to rows 4 to 23.
shell::State TextFileViewerAtOpenStep(shell::App& app, const std::string& filePath);

}  // namespace reference
