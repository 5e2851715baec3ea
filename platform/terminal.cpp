#include "platform/terminal.h"

#include <langinfo.h>
#include <term.h>
#include <time.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string_view>

#include "platform/input_arrival.h"
#include "platform/terminal_signals.h"

namespace platform {

const char* Terminal::capability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  return value == nullptr || value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

Terminal::Terminal(int inputFd, int outputFd) : in_(inputFd), out_(outputFd) {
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
  if (!capability("cup") || tigetflag(const_cast<char*>("hc")) > 0) {
    del_curterm(cur_term);
    cur_term = nullptr;
    throw std::runtime_error(refusal);
  }
  update_.emplace(terminfoCodes(), utf8_);
  if (::tcgetattr(in_, &saved_) != 0) throw std::runtime_error("cannot read the terminal's modes");
  modesSaved_ = true;
  termios raw = saved_;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(in_, TCSAFLUSH, &raw);

  signals::install();
  input_arrival::arm(in_);  // after the other handlers, so that SIGIO stays this one's

  updateSize();
  put("civis");
  emit({});
}

Terminal::~Terminal() {
  restoreModes();
  del_curterm(cur_term);  // the terminal description read by setupterm
}

void Terminal::restoreModes() {
  if (!modesSaved_) return;
  if (capability("Se")) put("Se");
  put("sgr0");
  put("cnorm");
  emit({});
  ::tcsetattr(in_, TCSAFLUSH, &saved_);
  input_arrival::disarm();
  modesSaved_ = false;
}

std::chrono::microseconds Terminal::timeOfDay() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  ::localtime_r(&now.tv_sec, &local);
  const long long seconds = local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec;
  return std::chrono::microseconds(seconds * 1000000LL + now.tv_nsec / 1000);
}

int Terminal::printByte(std::uint8_t ch) {
  return printer_.write(ch);
}

}  // namespace platform
