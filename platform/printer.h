// The printer of the printer echo: the system's print spooler (lpr, or lp), fed through a pipe
// that stays open for the run, so that everything echoed becomes one print job at the end.
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace platform {

class Printer {
 public:
  Printer() = default;
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // 0 on success; 25 (device fault) when the spooler cannot be started or stops taking output.
  int write(std::uint8_t ch);

 private:
  int pipe_ = -1;
  pid_t spooler_ = -1;
};

}  // namespace platform
