#include "platform/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string_view>

#include "platform/cp437.h"

namespace platform {

using console::CursorShape;
using console::InputSink;

namespace {

// How long an Esc may wait for the rest of its escape sequence before it counts as the Esc key.
constexpr auto kEscapeTimeout = std::chrono::milliseconds(40);

// Signals become requests: SIGINT, SIGTERM and SIGQUIT are break requests, SIGHUP ends quietly,
// SIGWINCH redraws. The handlers only set flags and write to a pipe that the waits watch.
std::atomic<bool> gBreakSignal{false};
std::atomic<bool> gHangUpSignal{false};
std::atomic<bool> gResizeSignal{false};
int gWakePipe[2] = {-1, -1};

void notify() {
  const char byte = 1;
  const int saved = errno;
  [[maybe_unused]] ssize_t ignored = ::write(gWakePipe[1], &byte, 1);
  errno = saved;
}

void onSignal(int signal) {
  switch (signal) {
    case SIGHUP:
      gHangUpSignal = true;
      break;
    case SIGWINCH:
      gResizeSignal = true;
      break;
    default:
      gBreakSignal = true;
      break;
  }
  notify();
}

const char* capability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  return value == nullptr || value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

}  // namespace

Terminal::Terminal(int inputFd, int outputFd) : in_(inputFd), out_(outputFd) {
  if (!::isatty(in_) || !::isatty(out_)) throw std::runtime_error("not a terminal");
  std::setlocale(LC_ALL, "");
  // UTF-8 unless the locale names another character set: without any locale set (the C locale
  // reports plain ASCII) today's terminals still show UTF-8.
  const std::string_view codeset = nl_langinfo(CODESET);
  utf8_ = codeset == "UTF-8" || codeset == "ANSI_X3.4-1968";
  int error = 0;
  if (setupterm(nullptr, out_, &error) != 0) {
    throw std::runtime_error(
        "the terminal type is unknown (TERM is not set to one terminfo knows)");
  }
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

  if (gWakePipe[0] < 0) {
    if (::pipe2(gWakePipe, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("no pipe");
  }
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGWINCH}) ::sigaction(s, &action, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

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
  modesSaved_ = false;
}

void Terminal::put(const char* name) {
  if (const char* value = capability(name)) pendingOutput_ += value;
}

std::string Terminal::moveTo(int row, int column) const {
  const char* cup = capability("cup");
  if (!cup) return {};
  return tparm(const_cast<char*>(cup), row - 1, column - 1, 0, 0, 0, 0, 0, 0, 0);
}

void Terminal::emit(const std::string& bytes) {
  pendingOutput_ += bytes;
  std::size_t done = 0;
  while (done < pendingOutput_.size()) {
    const ssize_t n = ::write(out_, pendingOutput_.data() + done, pendingOutput_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;  // the terminal has gone; SIGHUP will say so
    }
    done += static_cast<std::size_t>(n);
  }
  pendingOutput_.clear();
}

void Terminal::updateSize() {
  winsize size{};
  if (::ioctl(out_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows_ = size.ws_row;
    columns_ = size.ws_col;
  } else {
    rows_ = tigetnum(const_cast<char*>("lines"));
    columns_ = tigetnum(const_cast<char*>("cols"));
  }
  fullRedraw_ = true;
}

void Terminal::drawTooSmallNotice() {
  std::string out;
  if (const char* clear = capability("clear")) out += clear;
  out += "Please make this terminal at least 80 x 25 (now " + std::to_string(columns_) + " x " +
         std::to_string(rows_) + ").";
  emit(out);
}

void Terminal::present(const console::Screen& screen, CursorShape cursor) {
  if (gResizeSignal.exchange(false)) updateSize();
  while ((rows_ < console::kRows || columns_ < console::kColumns) && !breakSeen_) {
    drawTooSmallNotice();
    // Wait for the resize; keys typed meanwhile stay in the terminal's input for later.
    pollfd fds[1] = {{gWakePipe[0], POLLIN, 0}};
    ::poll(fds, 1, -1);
    char drain[64];
    while (::read(gWakePipe[0], drain, sizeof drain) > 0) {
    }
    if (gBreakSignal || gHangUpSignal) {
      breakSeen_ = true;
      notify();  // the next wait takes the request
      return;
    }
    if (gResizeSignal.exchange(false)) updateSize();
  }
  if (rows_ < console::kRows || columns_ < console::kColumns) return;

  const bool screenChanged = fullRedraw_ || screen.changeCount() != shownChanges_;
  const int cursorRow = screen.cursorRow();
  const int cursorColumn = std::min(screen.cursorColumn(), console::kColumns);
  if (!screenChanged && cursor == shownShape_ &&
      (cursor == CursorShape::Hidden || (cursorRow == shownRow_ && cursorColumn == shownColumn_))) {
    return;
  }
  std::string out;
  auto capabilityText = [](const char* name) {
    const char* value = capability(name);
    return std::string(value ? value : "");
  };
  if (shownShape_ != CursorShape::Hidden || fullRedraw_) out += capabilityText("civis");
  if (fullRedraw_) {
    out += capabilityText("sgr0");
    if (tigetnum(const_cast<char*>("colors")) >= 8) {
      if (const char* fg = capability("setaf"))
        out += tparm(const_cast<char*>(fg), 7, 0, 0, 0, 0, 0, 0, 0, 0);
      if (const char* bg = capability("setab"))
        out += tparm(const_cast<char*>(bg), 0, 0, 0, 0, 0, 0, 0, 0, 0);
    }
    out += capabilityText("clear");
  }
  if (screenChanged) {
    for (int row = 1; row <= console::kRows; ++row) {
      int column = 1;
      while (column <= console::kColumns) {
        const std::uint8_t ch = screen.cell(row, column).ch;
        if (!fullRedraw_ && shown_[row - 1][column - 1] == ch) {
          ++column;
          continue;
        }
        // A run of changed cells: one cursor movement, then the glyphs. The last cell of the
        // last row is written too; terminals with automatic margins keep the cursor there.
        out += moveTo(row, column);
        while (column <= console::kColumns &&
               (fullRedraw_ || shown_[row - 1][column - 1] != screen.cell(row, column).ch)) {
          const std::uint8_t c = screen.cell(row, column).ch;
          if (utf8_) {
            out += glyphUtf8(c);
          } else {
            out.push_back(glyphAscii(c));
          }
          shown_[row - 1][column - 1] = c;
          ++column;
        }
      }
    }
    shownChanges_ = screen.changeCount();
  }
  fullRedraw_ = false;
  if (cursor != CursorShape::Hidden) {
    out += moveTo(cursorRow, cursorColumn);
    if (cursor != shownShape_) {
      if (const char* ss = capability("Ss")) {
        // Blinking underline for overwrite, a blinking block for insert.
        out += tparm(const_cast<char*>(ss), cursor == CursorShape::Underline ? 3 : 1, 0, 0, 0, 0, 0,
                     0, 0, 0);
      }
    }
    out += capabilityText("cnorm");
    shownRow_ = cursorRow;
    shownColumn_ = cursorColumn;
  }
  shownShape_ = cursor;
  emit(out);
}

void Terminal::beep() {
  put("bel");
  emit({});
}

void Terminal::takeSignals(InputSink& sink) {
  if (gHangUpSignal.exchange(false)) sink.hangUp();
  if (gBreakSignal.exchange(false)) sink.breakRequested();
}

void Terminal::readInput(InputSink& sink) {
  std::uint8_t bytes[4096];
  for (;;) {
    const ssize_t n = ::read(in_, bytes, sizeof bytes);
    if (n > 0) {
      decoder_.feed(bytes, static_cast<std::size_t>(n), sink);
      if (decoder_.pending()) escapeDeadline_ = std::chrono::steady_clock::now() + kEscapeTimeout;
      // Read on only if more is waiting right now.
      pollfd fd = {in_, POLLIN, 0};
      if (::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN)) continue;
      return;
    }
    if (n == 0) {  // the terminal has gone
      sink.hangUp();
      return;
    }
    if (errno != EINTR) {
      sink.hangUp();
      return;
    }
  }
}

// Waits for input, a wake-up or a signal; returns true when something arrived.
bool Terminal::waitReadable(std::optional<std::chrono::microseconds> timeout, InputSink& sink) {
  pollfd fds[2] = {{in_, POLLIN, 0}, {gWakePipe[0], POLLIN, 0}};
  timespec spec{};
  timespec* specPointer = nullptr;
  if (timeout) {
    const long long us = std::max<long long>(0, timeout->count());
    spec.tv_sec = static_cast<time_t>(us / 1000000);
    spec.tv_nsec = static_cast<long>((us % 1000000) * 1000);
    specPointer = &spec;
  }
  const int ready = ::ppoll(fds, 2, specPointer, nullptr);
  if (ready <= 0) return false;
  bool arrived = false;
  if (fds[1].revents & POLLIN) {
    char drain[64];
    while (::read(gWakePipe[0], drain, sizeof drain) > 0) {
    }
    arrived = true;
  }
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    readInput(sink);
    arrived = true;
  }
  takeSignals(sink);
  return arrived;
}

void Terminal::pollInput(InputSink& sink) {
  takeSignals(sink);
  pollfd fd = {in_, POLLIN, 0};
  if (::poll(&fd, 1, 0) > 0) readInput(sink);
  finishEscapeIfDue(sink);
}

void Terminal::finishEscapeIfDue(InputSink& sink) {
  if (decoder_.pending() && std::chrono::steady_clock::now() >= escapeDeadline_) {
    decoder_.timeout(sink);
  }
}

void Terminal::waitInput(InputSink& sink, std::optional<std::chrono::microseconds> timeout) {
  if (decoder_.pending()) {
    // An escape sequence has begun: wait no longer than the rest of its time.
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
        escapeDeadline_ - std::chrono::steady_clock::now());
    const auto limit = std::max(left, std::chrono::microseconds(0));
    if (waitReadable(timeout ? std::min(*timeout, limit) : limit, sink)) return;
    finishEscapeIfDue(sink);
    return;
  }
  waitReadable(timeout, sink);
}

void Terminal::wake() {
  notify();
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

void Terminal::finish(const console::Screen& screen) {
  present(screen, CursorShape::Hidden);
  std::string out = moveTo(screen.cursorRow(), std::min(screen.cursorColumn(), console::kColumns));
  // Below what was written, so the shell's prompt does not overwrite it; after the ordinary end
  // the screen is blank and the prompt stands at its top.
  bool blankFromCursor = true;
  for (int column = screen.cursorColumn(); column <= console::kColumns && blankFromCursor;
       ++column) {
    blankFromCursor = screen.cell(screen.cursorRow(), column).ch == ' ';
  }
  if (screen.cursorColumn() > 1 || !blankFromCursor) out += "\r\n";
  emit(out);
  restoreModes();
}

}  // namespace platform
