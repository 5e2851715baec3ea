#include "platform/terminal/terminal.h"

#include <langinfo.h>
#include <term.h>
#include <time.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string_view>

#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/terminfo.h"

namespace platform {

Terminal::Terminal(int inputFd, int outputFd)
    : in_(inputFd), out_(outputFd), writer_(outputFd), size_(outputFd), keyboard_(inputFd) {
  if (!::isatty(in_) || !::isatty(out_)) throw std::runtime_error("not a terminal");
  std::setlocale(LC_ALL, "");
  // UTF-8 unless the locale names another character set: without any locale set (the C locale
  // reports plain ASCII) today's terminals still show UTF-8.
  const std::string_view codeset = nl_langinfo(CODESET);
  utf8_ = codeset == "UTF-8" || codeset == "ANSI_X3.4-1968";
  // One refusal for a terminal type terminfo does not know and for one that cannot place the
  // cursor (TERM=dumb, a printing terminal): a full-screen program cannot draw on either.
  const char* term = std::getenv("TERM");
  const std::string refusal =
      std::string("the terminal type \"") + (term && *term ? term : "(TERM not set)") +
      "\" cannot show this program's screens: terminfo does not know it, or it cannot place "
      "the cursor (set TERM to the terminal's type, such as xterm-256color)";
  int error = 0;
  if (setupterm(nullptr, out_, &error) != 0) throw std::runtime_error(refusal);
  // From here on every failure gives back what has been taken so far, in the reverse order: a
  // constructor that throws never runs the destructor.
  try {
    if (!capability("cup") || tigetflag(const_cast<char*>("hc")) > 0) {
      throw std::runtime_error(refusal);
    }
    takeOver();
  } catch (...) {
    release();
    throw;
  }
}

void Terminal::takeOver() {
  update_.emplace(terminfoCodes(), utf8_);
  modes_.emplace(in_);
  // The wake pipe before anything else takes a descriptor: with few descriptors left the
  // program either cannot start, the terminal untouched, or does without the second writer.
  signals::install();
  writer_.openOwnDescriptor();
  modes_->setRaw();
  signals::setTerminal(in_, writer_.fd(), modes_->foundModes(), modes_->rawModes(),
                       capabilities({"rmkx", "Se", "sgr0", "cnorm"}),
                       capabilities({"smkx", "civis"}));
  signals::armInput(in_);

  updateSize();
  // The keypad in application mode, so that its keys (ENTER above all) arrive as their own.
  put("smkx");
  put("civis");
  emit({});
}

Terminal::~Terminal() {
  release();
}

void Terminal::release() {
  restoreModes();
  if (cur_term != nullptr) del_curterm(cur_term);  // the terminal description read by setupterm
  cur_term = nullptr;
}

void Terminal::restoreModes() {
  if (!modes_ || !modes_->raw()) return;
  put("rmkx");
  if (capability("Se")) put("Se");
  put("sgr0");
  put("cnorm");
  // A terminal that stopped reading: if even the resets do not fit, they are given up after the
  // grace.
  if (writer_.dropUnwritten()) ending_ = true;
  emit({});
  modes_->restore();
  signals::releaseTerminal();
  signals::disarmInput();
}

std::chrono::microseconds Terminal::timeOfDay() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  ::localtime_r(&now.tv_sec, &local);
  const long long seconds = local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec;
  return std::chrono::microseconds(seconds * 1000000LL + now.tv_nsec / 1000);
}

}  // namespace platform
