#include "platform/command_line.h"

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>

#include "console/ascii.h"
#include "console/error_code.h"
#include "hostcommon/cp437.h"
#include "hostcommon/utf8.h"
#include "key/key_table.h"
#include "platform/dos_files.h"
#include "platform/visible_text.h"
#include "reference/text_lookup.h"

namespace platform {

namespace {

// A line of code page 437 as UTF-8: every code as the glyph the screen shows for it, so that no
// control code is left.
std::string utf8Line(const std::string& cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) out += hostcommon::glyphUtf8(static_cast<std::uint8_t>(c));
  return out;
}

std::string topicRange() {
  return std::to_string(reference::kFirstTopic) + " to " + std::to_string(reference::kLastTopic);
}

// A topic number as typed: one or two digits, no leading zero, within the topics.
std::optional<int> topicNumber(const std::string& text) {
  if (text.empty() || text.size() > 2 || text[0] < '1' || text[0] > '9') return std::nullopt;
  if (text.size() == 2 && !console::isDigit(static_cast<unsigned char>(text[1])))
    return std::nullopt;
  const int value = std::stoi(text);
  if (value < reference::kFirstTopic || value > reference::kLastTopic) return std::nullopt;
  return value;
}

// A couplet's number as typed, 1 to 42 without a leading zero, or its name K1 to K42; 0 when it
// is neither.
int coupletNumber(std::string text) {
  if (!text.empty() && (text[0] == 'K' || text[0] == 'k')) text.erase(0, 1);
  if (text.empty() || text.size() > 2 || text[0] < '1' || text[0] > '9') return 0;
  if (text.size() == 2 && !console::isDigit(static_cast<unsigned char>(text[1]))) return 0;
  const int value = std::stoi(text);
  return value <= key::kCouplets ? value : 0;
}

std::string describe(int code) {
  switch (code) {
    case console::kFileNotFound:
    case console::kPathNotFound:
      return "not found";
    case console::kInputPastEnd:
      return "fewer than two lines";
    case console::kPermissionDenied:
      return "permission denied";
    default:
      return "cannot be read (error " + std::to_string(code) + ")";
  }
}

// "orders\o5" as the file system shows it.
std::string shownPath(const std::string& folder, const std::string& path) {
  std::string shown = path;
  for (char& c : shown)
    if (c == '\\') c = '/';
  return (std::filesystem::path(folder) / shown).lexically_normal().string();
}

void failed(std::FILE* err, const std::string& folder, const std::string& path, int code) {
  std::fprintf(err, "insects: %s: %s\n", visibleText(shownPath(folder, path)).c_str(),
               describe(code).c_str());
}

// Typed words (UTF-8) in the texts' code page; a character the code page lacks stays as its
// bytes, which match nothing.
std::string cp437Words(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const hostcommon::Utf8Character next = hostcommon::utf8At(utf8, i);
    const std::optional<std::uint8_t> code =
        next.character && next.length > 1 ? hostcommon::codeOfGlyph(*next.character) : std::nullopt;
    if (code) {
      out += static_cast<char>(*code);
    } else {
      out.append(utf8, i, next.length);
    }
    i += next.length;
  }
  return out;
}

void printLine(std::FILE* out, const std::string& cp437) {
  const std::string text = utf8Line(cp437);
  std::fwrite(text.data(), 1, text.size(), out);
  std::fputc('\n', out);
}

}  // namespace

Options parseOptions(const std::vector<std::string>& arguments) {
  Options options;
  bool actionGiven = false;
  auto setAction = [&](Options::Action action, const std::string& name) {
    if (actionGiven) {
      options.error =
          "only one of --topic, --find, --topics, --key, --help and --version at a time (" + name +
          ")";
      return false;
    }
    actionGiven = true;
    options.action = action;
    return true;
  };
  for (std::size_t i = 0; i < arguments.size() && options.error.empty(); ++i) {
    std::string argument = arguments[i];
    std::optional<std::string> attached;  // the value in --option=value
    if (argument.rfind("--", 0) == 0) {
      if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
        attached = argument.substr(equals + 1);
        argument.resize(equals);
      }
    }
    auto value = [&](std::string& into) {
      if (attached) {
        into = *attached;
        return true;
      }
      if (i + 1 >= arguments.size()) {
        options.error = argument + " needs a value";
        return false;
      }
      into = arguments[++i];
      return true;
    };
    if (argument == "--data") {
      std::string folder;
      if (!value(folder)) break;
      if (folder.empty()) options.error = "--data needs a folder";
      options.dataFolder = folder;
    } else if (argument == "--topic") {
      std::string number;
      if (!setAction(Options::Action::Topic, argument) || !value(number)) break;
      const std::optional<int> topic = topicNumber(number);
      if (!topic) {
        options.error = "no topic \"" + number + "\": the topics are " + topicRange() +
                        " (--topics lists them)";
        break;
      }
      options.topic = *topic;
    } else if (argument == "--find") {
      if (!setAction(Options::Action::Find, argument)) break;
      // The words: the value of --find=..., or every argument after --find up to the next option.
      std::string words = attached.value_or("");
      for (; !attached && i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0; ++i)
        words += (words.empty() ? "" : " ") + arguments[i + 1];
      // At least one word (the words are found in themselves only if there is one).
      if (!reference::containsWords(words, words)) {
        options.error = "--find needs a word to look for";
        break;
      }
      options.words = words;
    } else if (argument == "--key") {
      if (!setAction(Options::Action::Key, argument)) break;
      // The couplet's number is optional: --key=N, or a next argument that is not an option.
      if (!attached && i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0)
        attached = arguments[++i];
      if (attached) {
        options.couplet = coupletNumber(*attached);
        if (!options.couplet) {
          options.error = "no couplet \"" + *attached + "\": the couplets are 1 to " +
                          std::to_string(key::kCouplets);
          break;
        }
      }
    } else if (argument == "--topics" && !attached) {
      setAction(Options::Action::Topics, argument);
    } else if (argument == "--help" && !attached) {
      setAction(Options::Action::Help, argument);
    } else if (argument == "--version" && !attached) {
      setAction(Options::Action::Version, argument);
    } else {
      options.error = "unknown argument \"" + arguments[i] + "\"";
    }
  }
  return options;
}

std::string usageText() {
  return "usage: insects [--data DIR] [--topic N | --find WORDS... | --topics | --key [N] | "
         "--help | --version]\n"
         "Without an option the program runs on the terminal's whole screen.\n"
         "  --topic N       print the text of topic N (" +
         topicRange() +
         ")\n"
         "  --find WORDS    print the index entries that contain the words, with their topics\n"
         "  --topics        list the " +
         std::to_string(reference::kLastTopic) +
         " topics\n"
         "  --key           print the identification key as a printed key\n"
         "  --key N         print couplet N (1 to " +
         std::to_string(key::kCouplets) +
         ") with the groups each of its leads can still end at\n"
         "  --data DIR      read the texts from DIR (or from $INSECTS_DATA)\n"
         "  --help          print this help\n"
         "  --version       print the program's version\n";
}

std::vector<TextFolder> textFolderCandidates(const Options& options, const char* environment,
                                             const std::string& programFolder,
                                             const std::string& installed) {
  if (options.dataFolder) return {{*options.dataFolder, "named by --data"}};
  const std::filesystem::path here(programFolder);
  const std::string installedFolder = programFolder.empty() || installed.empty()
                                          ? std::string()
                                          : (here / installed).lexically_normal().string();
  if (environment && *environment) {
    std::error_code error, otherError;
    const bool isInstalled = !installedFolder.empty() &&
                             std::filesystem::weakly_canonical(environment, error) ==
                                 std::filesystem::weakly_canonical(installedFolder, otherError) &&
                             !error && !otherError;
    return {{environment, isInstalled ? "the installed folder" : "named by INSECTS_DATA"}};
  }
  std::vector<TextFolder> folders{{".", "the working folder"}};
  if (!programFolder.empty()) {
    folders.push_back(
        {(here / ".." / "data").lexically_normal().string(), "beside the program's build tree"});
    if (!installedFolder.empty()) folders.push_back({installedFolder, "the installed folder"});
  }
  return folders;
}

bool holdsTexts(const std::string& folder) {
  DosFileSystem files(folder);
  std::vector<std::string> paths;
  for (int topic = reference::kFirstTopic; topic <= reference::kLastTopic; ++topic)
    paths.push_back(reference::topicPath(topic));
  for (char letter : reference::kIndexLetters)
    paths.push_back(reference::indexPath(console::lower(letter)));
  for (const std::string& path : paths) {
    std::unique_ptr<shell::ByteStream> stream;
    if (files.open(path, stream) == console::kNoError) return true;
  }
  return false;
}

std::string programFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.parent_path().string();
}

int runTextAction(const Options& options, const std::string& folder, std::FILE* out,
                  std::FILE* err) {
  DosFileSystem files(folder);
  switch (options.action) {
    case Options::Action::Topic: {
      const int code = reference::readTopic(files, options.topic,
                                            [&](const std::string& line) { printLine(out, line); });
      if (code) {
        failed(err, folder, reference::topicPath(options.topic), code);
        return 1;
      }
      return 0;
    }
    case Options::Action::Topics: {
      int status = 0;
      for (int topic = reference::kFirstTopic; topic <= reference::kLastTopic; ++topic) {
        std::string title;
        if (const int code = reference::readTitle(files, topic, title)) {
          failed(err, folder, reference::topicPath(topic), code);
          status = 1;
          continue;
        }
        std::fprintf(out, "%2d  ", topic);
        printLine(out, title);
      }
      return status;
    }
    case Options::Action::Find: {
      std::vector<reference::IndexEntry> found;
      std::string failedPath;
      const int code = reference::findInIndex(files, cp437Words(options.words), found, failedPath);
      if (code) failed(err, folder, failedPath, code);
      std::map<int, std::string> titles;
      for (const reference::IndexEntry& entry : found) {
        printLine(out, entry.name);
        for (int topic : entry.topics) {
          if (topic < reference::kFirstTopic || topic > reference::kLastTopic) continue;
          auto [title, fresh] = titles.try_emplace(topic);
          if (fresh && reference::readTitle(files, topic, title->second) != console::kNoError)
            title->second.clear();
          std::fprintf(out, "  %2d  ", topic);
          printLine(out, title->second);
        }
      }
      if (found.empty() && !code)
        std::fprintf(err, "insects: no index entry contains these words\n");
      return found.empty() || code ? 1 : 0;
    }
    default:
      return 2;
  }
}

}  // namespace platform
