#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "console/error_code.h"
#include "platform/terminal_signals.h"

extern char** environ;

namespace platform {

using console::kDeviceFault;

Printer::~Printer() {
  stop();
}

void Printer::stop() {
  if (pipe_ >= 0) ::close(pipe_);
  pipe_ = -1;
  if (spooler_ > 0) {
    int status = 0;
    ::waitpid(spooler_, &status, WNOHANG);  // reaped if it has ended; never waited for
  }
  spooler_ = -1;
}

bool Printer::start() {
  ::signal(SIGPIPE, SIG_IGN);  // a spooler that has gone is a failed write, not the program's end
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  for (const auto& command : commands_) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
      spooler_ = pid;
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  if (spooler_ <= 0) {
    ::close(fds[1]);
    return false;
  }
  // Non-blocking, so that a spooler that stops reading cannot hold the program.
  ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
  pipe_ = fds[1];
  return true;
}

int Printer::write(std::uint8_t ch, int keyboardFd) {
  if (pipe_ < 0 && !start()) return kDeviceFault;
  const auto now = std::chrono::steady_clock::now();
  // The patience counts from the first attempt at this byte, across returns for typed keys.
  if (!waitingSince_) waitingSince_ = now;
  const auto giveUpAt = *waitingSince_ + patience_;
  bool woken = false;
  int result = kDeviceFault;
  for (;;) {
    const ssize_t n = ::write(pipe_, &ch, 1);
    if (n == 1) {
      result = 0;
      break;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      if (signals::endPending()) {
        result = kRequestPending;  // the program is to end: the request is taken, not the printer
        break;
      }
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(giveUpAt - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;  // a printer that takes nothing more is a failure
      pollfd fds[3] = {{pipe_, POLLOUT, 0},
                       {signals::wakeFd(), POLLIN, 0},
                       {keyboardFd, POLLIN, 0}};  // a negative descriptor is not watched
      if (::poll(fds, 3, static_cast<int>(left.count())) > 0) {
        if (fds[1].revents & POLLIN) {
          signals::drainWakePipe();
          woken = true;
        }
        if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) {
          if (woken) signals::notify();
          return kKeysTyped;  // the byte is still to be sent
        }
      }
      continue;
    }
    // The spooler has gone: start a new one at the next attempt.
    stop();
    break;
  }
  waitingSince_.reset();
  if (woken) signals::notify();  // what woke this wait is still to be seen by the next one
  return result;
}

}  // namespace platform
