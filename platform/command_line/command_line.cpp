#include "platform/command_line/command_line.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "console/ascii.h"
#include "console/error_code.h"
#include "hostcommon/cp437.h"
#include "hostcommon/utf8.h"
#include "key/key_table.h"
#include "platform/files/dos_files.h"
#include "platform/terminal/visible_text.h"
#include "reference/text_lookup.h"

namespace platform {

namespace {

// What the options print, in UTF-8: every code of the texts as the glyph the screen shows for it,
// so that no control code is left. Gathered into blocks, each written with one fwrite.
class Utf8Output {
 public:
  explicit Utf8Output(std::FILE* out) : out_(out), buffer_(new char[kCapacity]) {}
  ~Utf8Output() { flush(); }
  Utf8Output(const Utf8Output&) = delete;
  Utf8Output& operator=(const Utf8Output&) = delete;

  // A line of code page 437 and its line end.
  void line(std::string_view cp437) {
    glyphs(cp437);
    plain("\n");
  }
  void glyphs(std::string_view cp437) {
    const auto* codes = reinterpret_cast<const std::uint8_t*>(cp437.data());
    std::size_t left = cp437.size();
    while (left > 0) {
      const std::size_t room = (kCapacity - used_ - 1) / 3;  // each glyph takes up to 3 bytes
      if (room == 0) {
        flush();
        continue;
      }
      const std::size_t take = std::min(left, room);
      used_ += hostcommon::toUtf8(codes, take, buffer_.get() + used_);
      codes += take;
      left -= take;
    }
  }
  // Plain ASCII of the program's own.
  void plain(std::string_view text) {
    if (kCapacity - used_ < text.size()) flush();
    std::memcpy(buffer_.get() + used_, text.data(), text.size());
    used_ += text.size();
  }
  void flush() {
    if (used_ > 0) std::fwrite(buffer_.get(), 1, used_, out_);
    used_ = 0;
  }

 private:
  static constexpr std::size_t kCapacity = 64 * 1024;
  std::FILE* out_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

// A topic's number as the lists show it: right-aligned in two columns, two blanks after it.
std::string topicColumn(int topic, const char* indent) {
  char text[16];
  std::snprintf(text, sizeof text, "%s%2d  ", indent, topic);
  return text;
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

// Why a text could not be read, in the words of the command line's message.
std::string whyUnreadable(console::ErrorCode code) {
  switch (code) {
    case console::kFileNotFound:
    case console::kPathNotFound:
      return "not found";
    case console::kInputPastEnd:
      return "fewer than two lines";
    case console::kPermissionDenied:
      return "permission denied";
    default:
      return "cannot be read (error " + std::to_string(static_cast<int>(code)) + ")";
  }
}

// A path with its "." and ".." parts worked out as written, without looking at the disk:
// "/usr/lib/insects/../../share/insects" is "/usr/share/insects".
std::string normalPath(const std::string& path) {
  std::vector<std::string> parts;
  const bool absolute = !path.empty() && path[0] == '/';
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!absolute) {
        parts.push_back(part);
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string normal = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) normal += (i ? "/" : "") + parts[i];
  return normal.empty() ? "." : normal;
}

// "orders\o5" as the file system shows it.
std::string shownPath(const std::string& folder, const std::string& path) {
  std::string shown = path;
  for (char& c : shown)
    if (c == '\\') c = '/';
  return normalPath(folder + "/" + shown);
}

void failed(std::FILE* err, const std::string& folder, const std::string& path,
            console::ErrorCode code) {
  std::fprintf(err, "insects: %s: %s\n", visibleText(shownPath(folder, path)).c_str(),
               whyUnreadable(code).c_str());
}

// Whether two paths name the same folder: as the system resolves them (links and ".."), or as
// they are written where either does not exist.
bool sameFolder(const std::string& one, const std::string& other) {
  char* first = ::realpath(one.c_str(), nullptr);
  char* second = ::realpath(other.c_str(), nullptr);
  const bool same =
      first && second ? std::strcmp(first, second) == 0 : normalPath(one) == normalPath(other);
  std::free(first);
  std::free(second);
  return same;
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
  const std::string installedFolder = programFolder.empty() || installed.empty()
                                          ? std::string()
                                          : normalPath(programFolder + "/" + installed);
  if (environment && *environment) {
    return {{environment, !installedFolder.empty() && sameFolder(environment, installedFolder)
                              ? "the installed folder"
                              : "named by INSECTS_DATA"}};
  }
  std::vector<TextFolder> folders{{".", "the working folder"}};
  if (!programFolder.empty()) {
    folders.push_back({normalPath(programFolder + "/../data"), "beside the program's build tree"});
    if (!installedFolder.empty()) folders.push_back({installedFolder, "the installed folder"});
  }
  return folders;
}

bool holdsTexts(DosFileSystem& files) {
  // Looked up in the folders' names, each folder read once; the opening of a text found there is
  // left to the one who reads it.
  for (int topic = reference::kFirstTopic; topic <= reference::kLastTopic; ++topic)
    if (files.names(reference::topicPath(topic))) return true;
  for (char letter : reference::kIndexLetters)
    if (files.names(reference::indexPath(console::lower(letter)))) return true;
  return false;
}

std::string programFolder() {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof self) return {};
  const std::string path(self, static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash ? slash : 1);
}

int runTextAction(const Options& options, const std::string& folder, DosFileSystem& files,
                  std::FILE* out, std::FILE* err) {
  Utf8Output output(out);
  switch (options.action) {
    case Options::Action::Topic: {
      const console::ErrorCode code = reference::readTopic(
          files, options.topic, [&](std::string_view line) { output.line(line); });
      if (code) {
        output.flush();
        failed(err, folder, reference::topicPath(options.topic), code);
        return 1;
      }
      return 0;
    }
    case Options::Action::Topics: {
      int status = 0;
      for (int topic = reference::kFirstTopic; topic <= reference::kLastTopic; ++topic) {
        std::string title;
        if (const console::ErrorCode code = reference::readTitle(files, topic, title)) {
          output.flush();
          failed(err, folder, reference::topicPath(topic), code);
          status = 1;
          continue;
        }
        output.plain(topicColumn(topic, ""));
        output.line(title);
      }
      return status;
    }
    case Options::Action::Find: {
      std::vector<reference::IndexEntry> found;
      std::string failedPath;
      const console::ErrorCode code =
          reference::findInIndex(files, cp437Words(options.words), found, failedPath);
      if (code) failed(err, folder, failedPath, code);
      std::map<int, std::string> titles;
      for (const reference::IndexEntry& entry : found) {
        output.line(entry.name);
        for (int topic : entry.topics) {
          if (topic < reference::kFirstTopic || topic > reference::kLastTopic) continue;
          auto [title, fresh] = titles.try_emplace(topic);
          if (fresh && reference::readTitle(files, topic, title->second) != console::kNoError)
            title->second.clear();
          output.plain(topicColumn(topic, "  "));
          output.line(title->second);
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
