#include "platform/terminal/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/terminal/events.h"

extern char** environ;

namespace platform {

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

Printer::Outcome Printer::write(std::uint8_t ch, int keyboardFd, bool requestTaken) {
  if (pipe_ < 0 && !start()) return Outcome::DeviceFault;
  const auto now = std::chrono::steady_clock::now();
  // The patience counts from the first attempt at this byte, across returns for typed keys.
  if (!waitingSince_) waitingSince_ = now;
  const auto giveUpAt = *waitingSince_ + patience_;
  Outcome result = Outcome::DeviceFault;
  for (;;) {
    const ssize_t n = ::write(pipe_, &ch, 1);
    if (n == 1) {
      result = Outcome::Sent;
      break;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      if (requestTaken) {
        result = Outcome::RequestPending;
        break;
      }
      // A printer that takes nothing more within the patience is a failure, keys typed or not.
      if (std::chrono::steady_clock::now() >= giveUpAt) break;
      // Other events (a wake-up, a resize) stay pending for the waits that watch them.
      const auto waited =
          events::wait({{pipe_, POLLOUT}, {keyboardFd, POLLIN}}, kEndingEvents, giveUpAt);
      if (waited.events) {
        // The program is to end: the request is taken, not the printer.
        result = Outcome::RequestPending;
        break;
      }
      if (waited.ready & 2u) return Outcome::KeysTyped;  // the byte is still to be sent
      if (waited.timedOut || waited.failed) break;
      continue;
    }
    // The spooler has gone: start a new one at the next attempt.
    stop();
    break;
  }
  waitingSince_.reset();
  return result;
}

}  // namespace platform
