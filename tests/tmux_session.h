// Runs a command in a real terminal (a detached tmux session of 80 x 25) so that tests can type
// at the program and read what a person would see.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

inline std::string runCommand(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    ::pclose(pipe);
  }
  return output;
}

inline std::string shellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline bool haveTmux() {
  return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

class TmuxSession {
 public:
  // Starts `command` in `directory`; its exit status is kept for exitStatus().
  TmuxSession(const std::string& command, const std::string& directory, int columns = 80,
              int rows = 25) {
    // The server's socket and the status file in a folder of this session's own, removed with
    // it: tmux's kill-server leaves its socket file behind.
    std::string folder = (std::filesystem::temp_directory_path() / "insects-tmux-XXXXXX").string();
    if (!::mkdtemp(folder.data())) throw std::runtime_error("no folder for the tmux session");
    folder_ = folder;
    socket_ = folder_ + "/socket";
    statusFile_ = folder_ + "/status";
    const std::string script = "cd " + shellQuote(directory) + " && LC_ALL=C.UTF-8 " + command +
                               "; echo $? > " + shellQuote(statusFile_) +
                               // The pane stays for reading while this test process lives, and
                               // goes with its server if the process is killed.
                               "; exec tail --pid=" + std::to_string(::getpid()) + " -f /dev/null";
    runCommand(tmux() + " -f /dev/null new-session -d -x " + std::to_string(columns) + " -y " +
               std::to_string(rows) + " -s main " + shellQuote(script));
  }
  ~TmuxSession() {
    runCommand(tmux() + " kill-server 2>/dev/null");
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux's names ("Enter", "C-c", "Left") or literal text.
  void keys(const std::string& names) { runCommand(tmux() + " send-keys -t main " + names); }
  void type(const std::string& text) {
    runCommand(tmux() + " send-keys -t main -l " + shellQuote(text));
  }
  void line(const std::string& text) {
    if (!text.empty()) type(text);
    keys("Enter");
  }

  // Sends a signal to the program, the child of the pane's shell.
  void signal(const std::string& name) {
    const std::string shell = runCommand(tmux() + " display-message -p -t main '#{pane_pid}'");
    runCommand("pkill -" + name + " -P " + std::to_string(std::stoi(shell)));
  }

  // The program's process id, or 0 when it is not running.
  int programPid() const {
    const std::string shell = runCommand(tmux() + " display-message -p -t main '#{pane_pid}'");
    const std::string child =
        runCommand("pgrep -P " + std::to_string(std::stoi(shell)) + " -x insects");
    return child.empty() ? 0 : std::stoi(child);
  }

  void resize(int columns, int rows) {
    runCommand(tmux() + " resize-window -t main -x " + std::to_string(columns) + " -y " +
               std::to_string(rows));
  }

  std::vector<std::string> screen() const {
    std::vector<std::string> rows;
    std::istringstream in(runCommand(tmux() + " capture-pane -p -t main"));
    for (std::string row; std::getline(in, row);) rows.push_back(row);
    return rows;
  }
  // Row 1 to 25, as UTF-8, without trailing blanks.
  std::string row(int r) const {
    const auto rows = screen();
    if (r < 1 || r > static_cast<int>(rows.size())) return {};
    std::string text = rows[static_cast<std::size_t>(r - 1)];
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  // The cursor as row and column counted from 1.
  std::pair<int, int> cursor() const {
    std::istringstream in(
        runCommand(tmux() + " display-message -p -t main '#{cursor_y} #{cursor_x}'"));
    int y = -1, x = -1;
    in >> y >> x;
    return {y + 1, x + 1};
  }

  // Polls until the condition holds; false after the timeout.
  bool waitFor(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(20)) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
  }
  bool waitForRow(int r, const std::string& text,
                  std::chrono::milliseconds timeout = std::chrono::seconds(20)) const {
    return waitFor([&] { return row(r).find(text) != std::string::npos; }, timeout);
  }
  // Answers the title screen's "Press ENTER" prompt and waits for the main menu's prompt; false
  // when either does not come in time.
  bool toMainMenu() {
    if (!waitForRow(23, "Press ENTER to continue:")) return false;
    keys("Enter");
    return waitForRow(25, "ENTER choice (number):");
  }
  // One of tmux's formats for the pane ("pane_pid", "keypad_flag", ...), without the line end.
  std::string flag(const std::string& name) const {
    std::string value = runCommand(tmux() + " display-message -p -t main '#{" + name + "}'");
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
  // The program's exit status once it has ended, or -1.
  int exitStatus(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
    int status = -1;
    waitFor(
        [&] {
          std::ifstream in(statusFile_);
          return static_cast<bool>(in >> status);
        },
        timeout);
    return status;
  }

 private:
  // The pane's commands are sh's whatever the user's login shell (nologin, fish, ...).
  std::string tmux() const { return "SHELL=/bin/sh tmux -S " + shellQuote(socket_); }
  std::string folder_;
  std::string socket_;
  std::string statusFile_;
};

}  // namespace testing_support
