// The command line: which folder holds the texts, and the texts printed without the screens
// (a topic, the index entries that contain some words, the list of topics, the identification
// key) as plain UTF-8 for pipes, pagers, printers and screen readers.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/dos_files.h"

namespace platform {

struct Options {
  enum class Action { Screens, Topic, Find, Topics, Key, Help, Version };
  Action action = Action::Screens;
  int topic = 0;
  int couplet = 0;                        // for Key: the couplet to print, 0 for the whole key
  std::string words;                      // for Find
  std::optional<std::string> dataFolder;  // --data DIR
  std::string error;                      // a usage error, when not empty
};

// The arguments after the program's name.
Options parseOptions(const std::vector<std::string>& arguments);

// The usage line and the options, as --help prints them.
std::string usageText();

// A folder where the texts are looked for, and where that folder came from, as messages say it.
struct TextFolder {
  std::string path;
  std::string origin;  // "named by --data", "the working folder", ...
};
// The folders where the texts are looked for, in order: the one named by --data, else the one
// named by INSECTS_DATA (`environment`, null when unset), else the working directory, the data
// folder beside the program's build tree and the installed folder (`installed`, relative to the
// program's own folder `programFolder`). An INSECTS_DATA that names the installed folder (as the
// installed command sets it) is said to be the installed folder.
std::vector<TextFolder> textFolderCandidates(const Options& options, const char* environment,
                                             const std::string& programFolder,
                                             const std::string& installed);
// Whether the folder of `files` holds any of the texts: one that holds some is the texts' folder,
// and a text missing from it is the error trap's business.
bool holdsTexts(DosFileSystem& files);
// The folder of the running program, from the system; empty when it cannot be told.
std::string programFolder();

// Prints the printed key, or one couplet of it (`couplet`, 1 to 42) with the groups its leads can
// still end at; returns the exit status: 0, or 1 when the output could not be written (said on
// `err`). The key needs no texts.
int printKey(int couplet, std::FILE* out, std::FILE* err);

// Prints what a text action asks for from the texts in `folder`, read through `files`; returns the
// exit status: 0 when something was printed, 1 when nothing was found or a text could not be read
// (said on `err`).
int runTextAction(const Options& options, const std::string& folder, DosFileSystem& files,
                  std::FILE* out, std::FILE* err);

}  // namespace platform
