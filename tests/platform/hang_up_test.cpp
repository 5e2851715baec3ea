// The terminal going away under the running program: it ends by itself, with status 0.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Waits for the child to end; -1 if it is still running after the timeout.
int waitForExit(pid_t pid, std::chrono::seconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    if (std::chrono::steady_clock::now() > end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Reads what the program writes until `text` appears; false at the end of its output.
bool readUntil(int master, const std::string& text, std::string& seen) {
  char buffer[4096];
  while (seen.find(text) == std::string::npos) {
    pollfd fd = {master, POLLIN, 0};
    if (::poll(&fd, 1, 20000) <= 0) return false;
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) return false;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

TEST(HangUpTest, TheTerminalGoneEndsTheProgramWithStatusZero) {
  // At the title screen, and at the main menu's prompt (drawn by changed cells only, so matched
  // by a piece that is sent in one run).
  for (const char* waitingAt : {"Press ENTER to continue", "(number):"}) {
    SCOPED_TRACE(waitingAt);
    int master = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) GTEST_SKIP() << "no pseudo-terminal available";
    if (pid == 0) {
      ::setenv("TERM", "xterm", 1);
      ::setenv("LC_ALL", "C.UTF-8", 1);
      if (::chdir(INSECTS_SOURCE_DIR "/data") != 0) ::_exit(126);
      ::execl(INSECTS_BINARY, INSECTS_BINARY, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    std::string seen;
    bool ready = readUntil(master, "Press ENTER to continue", seen);
    if (ready && std::string(waitingAt) != "Press ENTER to continue") {
      const char enter = '\r';
      ready = ::write(master, &enter, 1) == 1 && readUntil(master, waitingAt, seen);
    }
    EXPECT_TRUE(ready) << seen;
    ::close(master);  // the terminal hangs up
    const int status = waitForExit(pid, std::chrono::seconds(20));
    if (status == -1) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      ADD_FAILURE() << "the program went on running without its terminal";
      continue;
    }
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

}  // namespace
