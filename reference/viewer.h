// The text file viewer: a data file's title and its body 19 lines a page, with the prompts that
// go back to the main menu or jump to any topic.
#pragma once

#include "shell/app.h"

namespace reference {

constexpr int kPageLines = 19;

// From the start: clears the screen and shows app.filePath.
shell::Screen TextFileViewer(shell::App& app);
// From the open step: the caller has drawn the frame and set the window to rows 4 to 23.
shell::Screen TextFileViewerAtOpenStep(shell::App& app);

// The path of a topic's file: "orders\o<n>" for the groups 1 to 28, "fa\fa<n>" for 29 to 38.
std::string topicPath(std::string_view answer, int number);

}  // namespace reference
