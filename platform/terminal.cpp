#include "platform/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <term.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

#include "platform/events.h"
#include "platform/terminal_signals.h"

namespace platform {

namespace {

// How long output may still wait for a terminal that does not take it once the program is to end.
constexpr auto kOutputGrace = std::chrono::milliseconds(250);

// The terminal opened once more: its own open file description can be made non-blocking without
// changing the one that the program shares with the shell. -1 where that is not possible.
int openNonBlockingWriter(int fd) {
  char path[40];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  int writer = ::open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (writer < 0) {
    if (const char* name = ::ttyname(fd)) {
      writer = ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    }
  }
  return writer;
}

// A capability with its padding worked out, for the signal handlers to write as it is.
std::string gExpanded;
int collect(int c) {
  gExpanded.push_back(static_cast<char>(c));
  return c;
}
std::string expanded(std::initializer_list<const char*> names) {
  gExpanded.clear();
  for (const char* name : names) {
    char* value = tigetstr(const_cast<char*>(name));
    if (value != nullptr && value != reinterpret_cast<char*>(-1)) ::tputs(value, 1, collect);
  }
  return gExpanded;
}

}  // namespace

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
  // From here on every failure gives back what has been taken so far, in the reverse order: a
  // constructor that throws never runs the destructor.
  try {
    if (!capability("cup") || tigetflag(const_cast<char*>("hc")) > 0) {
      throw std::runtime_error(refusal);
    }
    update_.emplace(terminfoCodes(), utf8_);
    if (::tcgetattr(in_, &saved_) != 0) {
      throw std::runtime_error("cannot read the terminal's modes");
    }
    // The wake pipe before anything else takes a descriptor: with few descriptors left the
    // program either cannot start, the terminal untouched, or does without the second writer.
    signals::install();
    writeFd_ = openNonBlockingWriter(out_);
    termios raw = saved_;
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    modesSaved_ = true;
    ::tcsetattr(in_, TCSAFLUSH, &raw);

    signals::setTerminal(in_, writeFd_ >= 0 ? writeFd_ : out_, saved_, raw,
                         expanded({"rmkx", "Se", "sgr0", "cnorm"}), expanded({"smkx", "civis"}));
    Events::instance().armInput(in_);  // after the other handlers, so that SIGIO stays this one's

    updateSize();
    // The keypad in application mode, so that its keys (ENTER above all) arrive as their own.
    put("smkx");
    put("civis");
    emit({});
  } catch (...) {
    release();
    throw;
  }
}

Terminal::~Terminal() {
  release();
}

void Terminal::release() {
  restoreModes();
  if (writeFd_ >= 0) ::close(writeFd_);
  writeFd_ = -1;
  if (cur_term != nullptr) del_curterm(cur_term);  // the terminal description read by setupterm
  cur_term = nullptr;
}

void Terminal::restoreModes() {
  if (!modesSaved_) return;
  put("rmkx");
  if (capability("Se")) put("Se");
  put("sgr0");
  put("cnorm");
  if (outputAbandoned_) {
    // What a terminal that stopped reading has not taken is dropped, not waited for; then the
    // resets go into the emptied queue, after a CAN that ends a sequence cut short.
    ::tcflush(out_, TCOFLUSH);
    outputAbandoned_ = false;
    pendingOutput_ = std::string(1, '\x18') + pendingOutput_;
    ending_ = true;  // if even that does not fit, it is given up after the grace
  }
  emit({});
  ::tcflush(in_, TCIFLUSH);
  ::tcsetattr(in_, TCSANOW, &saved_);
  signals::releaseTerminal();
  Events::instance().disarmInput();
  modesSaved_ = false;
}

void Terminal::writeOut(const std::string& bytes) {
  const int fd = writeFd_ >= 0 ? writeFd_ : out_;
  std::optional<std::chrono::steady_clock::time_point> giveUpAt;
  std::size_t done = 0;
  while (!outputAbandoned_ && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      // A blocking write (no second descriptor) that a signal interrupted.
      if (fd == out_ && (ending_ || endPending())) outputAbandoned_ = true;
    } else if (n < 0 && errno == EAGAIN) {
      if (!waitWritable(giveUpAt)) outputAbandoned_ = true;
    } else {
      outputAbandoned_ = true;  // the terminal has gone; SIGHUP will say so
    }
  }
}

bool Terminal::waitWritable(std::optional<std::chrono::steady_clock::time_point>& giveUpAt) {
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    if (!giveUpAt && (ending_ || endPending())) giveUpAt = now + kOutputGrace;
    if (giveUpAt && now >= *giveUpAt) return false;
    // Until the grace has begun, a request to end begins it; every other event stays pending
    // for the wait that watches it.
    const auto waited =
        Events::instance().wait({{writeFd_, POLLOUT}}, giveUpAt ? 0u : kEndingEvents, giveUpAt);
    if (waited.ready) return true;  // room, or a failure the write will report
  }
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
