// The printer of the printer echo: the system's print spooler (lpr, or lp), fed through a pipe
// that stays open for the run, so that everything echoed becomes one print job at the end. A
// spooler that ends before its job (a print command that fails at once, or one that cannot write
// its output) is a failure of the printer, whether it is noticed on a write or while the program
// waits for keys. (The program ignores SIGPIPE, terminal_signals.h: a write to a spooler that has
// gone fails.)
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Printer {
 public:
  // The spooler commands to try in turn, each as its words.
  using Commands = std::vector<std::vector<std::string>>;
  explicit Printer(Commands commands = {{"lpr"}, {"lp"}},
                   std::chrono::milliseconds patience = std::chrono::seconds(3))
      : commands_(std::move(commands)), patience_(patience) {}
  // Closes the pipe, which ends the job; the spooler finishes it on its own, unwaited for.
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // What became of a byte given to write().
  enum class Outcome {
    // The spooler has it.
    Sent,
    // The spooler cannot be started, has gone, or takes no more within the patience: the
    // printer's device fault.
    DeviceFault,
    // Keys were typed on `keyboardFd` (if not negative) while the printer waited: the byte is to
    // be written again once they are read, and the patience goes on from where it was.
    KeysTyped,
    // A request to end the program (a break, SIGTERM or SIGHUP) is pending among the events, or
    // has been taken but not yet acted on (`requestTaken`), while the printer waits: the byte is
    // dropped at once and the printer given up, as for a break typed then.
    RequestPending,
  };
  Outcome write(std::uint8_t ch, int keyboardFd = -1, bool requestTaken = false);
  // The byte that write() left for KeysTyped is not to be sent after all.
  void cancelWait() { waitingSince_.reset(); }

  // The pipe to the spooler while one runs (else -1). A wait that watches it for nothing in
  // particular wakes when the spooler has closed it: it has failed or ended before its job did.
  int fd() const { return pipe_; }
  // The spooler has gone between two bytes: it is let go, and none is started again before the
  // next byte, which begins a new job.
  void gone() { stop(); }

 private:
  bool start();
  void stop();

  Commands commands_;
  std::chrono::milliseconds patience_;
  int pipe_ = -1;
  pid_t spooler_ = -1;
  std::optional<std::chrono::steady_clock::time_point> waitingSince_;
};

}  // namespace platform
