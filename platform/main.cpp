// insects: the program's entry. With no option it takes over the terminal, installs the error
// trap before anything is drawn, and runs the screens on the texts it finds; the options print
// the texts without the screens.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/command_line/command_line.h"
#include "platform/files/dos_files.h"
#include "platform/sound/sound_output.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/trace.h"
#include "platform/terminal/visible_text.h"
#include "program/run.h"

#ifndef INSECTS_VERSION
#define INSECTS_VERSION "unknown"
#endif
// The installed texts' folder, relative to the program's own folder.
#ifndef INSECTS_DATA_FROM_PROGRAM
#define INSECTS_DATA_FROM_PROGRAM ""
#endif

namespace {

// The first folder that holds the texts, or empty after saying where they were looked for and
// where each of those folders came from. `files` is left on that folder, with the directories
// read to tell.
std::string textFolder(const platform::Options& options,
                       std::optional<platform::DosFileSystem>& files) {
  // The program's own folder is looked up only where --data does not name the folder.
  const std::string programFolder = options.dataFolder ? std::string() : platform::programFolder();
  const std::vector<platform::TextFolder> candidates = platform::textFolderCandidates(
      options, std::getenv("INSECTS_DATA"), programFolder, INSECTS_DATA_FROM_PROGRAM);
  for (const platform::TextFolder& folder : candidates) {
    files.emplace(folder.path);
    if (platform::holdsTexts(*files)) return folder.path;
  }
  std::string looked;
  for (const platform::TextFolder& folder : candidates) {
    std::error_code error;
    const std::filesystem::path shown = folder.path == "." ? std::filesystem::current_path(error)
                                                           : std::filesystem::path(folder.path);
    looked += "\n  " + platform::visibleText(error ? folder.path : shown.string()) + " (" +
              folder.origin + ")";
  }
  std::fprintf(stderr,
               "insects: the texts (orders/, fa/, azarthro/) are not in%s\nName their folder "
               "with --data DIR or the environment variable INSECTS_DATA.\n",
               looked.c_str());
  return {};
}

int runScreens(platform::DosFileSystem& files) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fprintf(stderr,
                 "insects: this program needs a terminal on its standard input and output\n");
    return 1;
  }
  // A trace that cannot be written is said once the terminal has been given back, where the
  // message stays in sight: said now, the first screen would cover it at once.
  std::string traceTrouble = platform::trace::open(std::getenv("INSECTS_TRACE"));
  std::unique_ptr<platform::Terminal> terminal;
  try {
    terminal = std::make_unique<platform::Terminal>();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "insects: %s\n", platform::visibleText(e.what()).c_str());
    platform::trace::close();
    if (!traceTrouble.empty()) std::fprintf(stderr, "insects: %s\n", traceTrouble.c_str());
    return 1;
  }
  std::unique_ptr<console::SoundDevice> sound = platform::openSoundDevice();
  const int status =
      program::runOnHost(*terminal, files, *sound,
                         [&](const console::Screen& screen, bool) { terminal->finish(screen); });
  // In the order of their scope's end, before the trace ends: the terminal's last words go into
  // it too.
  sound.reset();
  terminal.reset();
  const std::string ended = platform::trace::close();
  if (traceTrouble.empty()) traceTrouble = ended;
  if (!traceTrouble.empty()) std::fprintf(stderr, "insects: %s\n", traceTrouble.c_str());
  return status;
}

// The status of an option that prints: 1 where its output could not be written (a full disk, a
// closed standard output), said on the standard error.
int outputWritten(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "insects: the output could not be written\n");
    return 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  using Action = platform::Options::Action;
  const platform::Options options = platform::parseOptions({argv + 1, argv + argc});
  if (!options.error.empty()) {
    const std::string usage = platform::usageText();
    std::fprintf(stderr, "insects: %s\n%s", platform::visibleText(options.error).c_str(),
                 usage.substr(0, usage.find('\n') + 1).c_str());
    return 2;
  }
  if (options.action == Action::Help) {
    std::fputs(platform::usageText().c_str(), stdout);
    return outputWritten(0);
  }
  if (options.action == Action::Version) {
    std::printf("insects %s\n", INSECTS_VERSION);
    return outputWritten(0);
  }
  // The key is part of the program: it needs no texts.
  if (options.action == Action::Key) return platform::printKey(options.couplet, stdout, stderr);
  std::optional<platform::DosFileSystem> files;
  const std::string folder = textFolder(options, files);
  if (folder.empty()) return 1;
  if (options.action == Action::Screens) return runScreens(*files);
  return outputWritten(platform::runTextAction(options, folder, *files, stdout, stderr));
}
