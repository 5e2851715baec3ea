#include "platform/printer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "console/error_code.h"

extern char** environ;

namespace platform {

using console::kDeviceFault;

Printer::~Printer() {
  if (pipe_ >= 0) ::close(pipe_);
  if (spooler_ > 0) {
    int status = 0;
    while (::waitpid(spooler_, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

int Printer::write(std::uint8_t ch) {
  if (pipe_ < 0) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return kDeviceFault;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    for (const char* spooler : {"lpr", "lp"}) {
      char* argv[] = {const_cast<char*>(spooler), nullptr};
      pid_t pid = -1;
      if (posix_spawnp(&pid, spooler, &actions, nullptr, argv, environ) == 0) {
        spooler_ = pid;
        break;
      }
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (spooler_ <= 0) {
      ::close(fds[1]);
      return kDeviceFault;
    }
    pipe_ = fds[1];
  }
  for (;;) {
    const ssize_t n = ::write(pipe_, &ch, 1);
    if (n == 1) return 0;
    if (n < 0 && errno == EINTR) continue;
    // The spooler has gone: start a new one at the next attempt.
    ::close(pipe_);
    pipe_ = -1;
    int status = 0;
    ::waitpid(spooler_, &status, 0);
    spooler_ = -1;
    return kDeviceFault;
  }
}

}  // namespace platform
