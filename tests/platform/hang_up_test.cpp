// The terminal going away under the running program: it ends by itself, with status 0, whether
// the terminal was its controlling terminal (a hang-up signal comes) or not (the input just ends).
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

[[noreturn]] void runProgram() {
  ::setenv("TERM", "xterm", 1);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  if (::chdir(INSECTS_SOURCE_DIR "/data") != 0) ::_exit(126);
  ::execl(INSECTS_BINARY, INSECTS_BINARY, static_cast<char*>(nullptr));
  ::_exit(127);
}

// Starts the program on a new pseudo-terminal; returns its process, or -1.
pid_t start(bool controlling, int& master) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (controlling) {
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) runProgram();
    return pid;
  }
  int slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();  // a session without a controlling terminal: the inherited one does not become it
    for (int fd : {0, 1, 2}) ::dup2(slave, fd);
    ::close(master);
    ::close(slave);
    runProgram();
  }
  ::close(slave);
  return pid;
}

TEST(HangUpTest, TheTerminalGoneEndsTheProgramWithStatusZero) {
  struct Case {
    bool controlling;
    const char* waitingAt;  // what the program shows when the terminal goes
  } cases[] = {
      {true, "Press ENTER to continue"},
      // The main menu's prompt is drawn as changed cells only: a piece sent in one run.
      {true, "(number):"},
      {false, "(number):"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.controlling ? "controlling terminal, " : "other terminal, ") +
                 c.waitingAt);
    int master = -1;
    const pid_t pid = start(c.controlling, master);
    if (pid < 0) GTEST_SKIP() << "no pseudo-terminal available";
    std::string seen;
    bool ready = readUntil(master, "Press ENTER to continue", seen);
    if (ready && std::string(c.waitingAt) != "Press ENTER to continue") {
      const char enter = '\r';
      ready = ::write(master, &enter, 1) == 1 && readUntil(master, c.waitingAt, seen);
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
