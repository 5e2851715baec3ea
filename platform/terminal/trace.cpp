#include "platform/terminal/trace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/terminal/events.h"
#include "platform/terminal/visible_text.h"

namespace platform::trace {

std::atomic<bool> detail::gOn{false};

namespace {

// What may wait for the writer; beyond it lines are dropped (and counted) rather than held.
constexpr std::size_t kMaxQueued = 4u << 20;
// How long the end waits for the writer to write what is queued.
constexpr auto kCloseWait = std::chrono::milliseconds(200);

struct Trace {
  int fd = -1;
  std::string path;  // as shown in messages
  std::chrono::steady_clock::time_point start;
  std::mutex mutex;
  std::condition_variable work;  // lines queued, or the end
  std::condition_variable done;  // the writer has stopped
  std::string queued;
  std::size_t dropped = 0;
  bool ending = false;
  bool stopped = false;
  std::string failure;
  std::thread writer;
};

// Made by open(); left behind, not freed, when close() gives up on a writer stuck in a write.
Trace* gTrace = nullptr;

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n == 0) errno = ENOSPC;
      return false;
    }
  }
  return true;
}

void writeQueued(Trace& t) {
  std::unique_lock lock(t.mutex);
  for (;;) {
    t.work.wait(lock, [&] { return !t.queued.empty() || t.ending; });
    if (t.queued.empty()) break;
    std::string lines;
    lines.swap(t.queued);
    lock.unlock();
    const bool written = writeAll(t.fd, lines);
    const int error = errno;
    lock.lock();
    if (!written) {
      // The first failure ends the trace: what follows would have a gap in it.
      detail::gOn = false;
      t.queued.clear();
      t.failure = "the trace in " + t.path + " stopped at a write that failed (" +
                  std::strerror(error) + ")";
      break;
    }
  }
  t.stopped = true;
  t.done.notify_all();
}

// One line of the trace, its time stamp put before it.
void record(std::string_view text) {
  Trace* t = gTrace;
  if (t == nullptr) return;
  std::lock_guard lock(t->mutex);
  if (t->stopped) return;
  if (t->queued.size() + text.size() > kMaxQueued) {
    ++t->dropped;
    return;
  }
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now() - t->start)
                          .count();
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%7lld.%03lld ", static_cast<long long>(micros / 1000),
                static_cast<long long>(micros % 1000));
  if (t->dropped > 0) {
    t->queued += stamp + std::to_string(t->dropped) + " lines dropped: the file took too long\n";
    t->dropped = 0;
  }
  t->queued += stamp;
  t->queued += text;
  t->queued += '\n';
  t->work.notify_one();
}

std::string keyName(console::Key key) {
  using console::KeyKind;
  switch (key.kind) {
    case KeyKind::Character:
      // A code below 128 is ASCII's, shown beside it (13 as ^M); those above are code page 437's.
      if (key.code < 0x80) {
        return "character " + std::to_string(key.code) + " (" +
               escaped(std::string_view(reinterpret_cast<const char*>(&key.code), 1)) + ")";
      }
      return "character " + std::to_string(key.code);
    case KeyKind::Backspace:
      return "Backspace";
    case KeyKind::Delete:
      return "Del";
    case KeyKind::Left:
      return "Left";
    case KeyKind::Right:
      return "Right";
    case KeyKind::CtrlLeft:
      return "Ctrl-Left";
    case KeyKind::CtrlRight:
      return "Ctrl-Right";
    case KeyKind::Home:
      return "Home";
    case KeyKind::End:
      return "End";
    case KeyKind::Insert:
      return "Ins";
    case KeyKind::Escape:
      return "Esc";
    case KeyKind::CtrlEnd:
      return "Ctrl-End";
    case KeyKind::Unusable:
      return "a key without a use at a prompt";
    case KeyKind::Ignored:
      return "a function key (ignored)";
  }
  return "kind " + std::to_string(static_cast<int>(key.kind));
}

// Why the file cannot hold the trace, or empty. Looked at before opening, so that a device or a
// pipe is never opened at all; and on the descriptor opened, which is what counts.
std::string unfit(const struct stat& file) {
  if (S_ISLNK(file.st_mode)) return "is a symbolic link";
  if (S_ISDIR(file.st_mode)) return "is a folder";
  if (!S_ISREG(file.st_mode)) return "is not a regular file (a terminal, a device or a pipe)";
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    struct stat standard {};
    if (::fstat(fd, &standard) == 0 && standard.st_dev == file.st_dev &&
        standard.st_ino == file.st_ino) {
      return "is the program's own standard input, output or error";
    }
  }
  return {};
}

std::string refused(const std::string& path, const std::string& why) {
  return "no trace was written: " + path + " " + why + " (INSECTS_TRACE names a regular file)";
}

}  // namespace

std::string escaped(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '\\' || b == '^') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      out += '^';
      out += static_cast<char>(b + 0x40);
    } else if (b == 0x7f) {
      out += "^?";
    } else if (b > 0x7f) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::string open(const char* path) {
  if (path == nullptr || *path == '\0' || gTrace != nullptr) return {};
  const std::string shown = visibleText(path);
  struct stat found {};
  if (::lstat(path, &found) == 0) {
    if (std::string why = unfit(found); !why.empty()) return refused(shown, why);
  }
  // Not emptied on opening: only once it has turned out to be a file of its own.
  const int fd =
      ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
  if (fd < 0) {
    return refused(shown, errno == ELOOP
                              ? std::string("is a symbolic link")
                              : std::string("cannot be opened (") + std::strerror(errno) + ")");
  }
  struct stat opened {};
  std::string why = ::fstat(fd, &opened) != 0 ? std::string("cannot be looked at") : unfit(opened);
  if (why.empty() && ::ftruncate(fd, 0) != 0) {
    why = std::string("cannot be emptied (") + std::strerror(errno) + ")";
  }
  if (!why.empty()) {
    ::close(fd);
    return refused(shown, why);
  }
  // What was typed is in it: for its owner's eyes only, also when the file was there before.
  if (opened.st_uid == ::geteuid()) ::fchmod(fd, 0600);

  auto* t = new Trace;
  t->fd = fd;
  t->path = shown;
  t->start = std::chrono::steady_clock::now();
  // The writer takes no signal: they are the program's, and a file too large for the limit on
  // file sizes (SIGXFSZ) is then only a write that fails.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  try {
    t->writer = std::thread([t] { writeQueued(*t); });
  } catch (const std::exception&) {
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (!t->writer.joinable()) {
    ::close(fd);
    delete t;
    return refused(shown, "cannot be written: the trace's thread did not start");
  }
  gTrace = t;
  detail::gOn = true;
  const char* term = std::getenv("TERM");
  record(
      "insects trace: milliseconds since the start; bytes as text, ^X for a control byte, \\xNN "
      "for one above 127, \\\\ and \\^ for \\ and ^");
  record("TERM=" + escaped(term ? term : "(not set)"));
  return {};
}

std::string close() {
  Trace* t = gTrace;
  if (t == nullptr) return {};
  detail::gOn = false;
  std::unique_lock lock(t->mutex);
  t->ending = true;
  t->work.notify_one();
  const bool stopped = t->done.wait_for(lock, kCloseWait, [&] { return t->stopped; });
  gTrace = nullptr;
  if (!stopped) {
    // A write that does not return: the process's end takes the writer with it.
    t->stopped = true;
    lock.unlock();
    t->writer.detach();
    return "the trace in " + t->path + " is incomplete: its file took too long to write";
  }
  std::string failure = t->failure;
  lock.unlock();
  t->writer.join();
  ::close(t->fd);
  delete t;
  return failure;
}

namespace detail {

void bytesRead(const std::uint8_t* bytes, std::size_t count) {
  record("read " + std::to_string(count) + ": " +
         escaped(std::string_view(reinterpret_cast<const char*>(bytes), count)));
}

void bytesWritten(std::string_view written, std::size_t queued) {
  std::string line = "write " + std::to_string(written.size());
  if (written.size() != queued) line += " of " + std::to_string(queued);
  record(line + ": " + escaped(written));
}

void eventsTaken(unsigned events) {
  static constexpr struct {
    unsigned bit;
    const char* name;
  } kNames[] = {{kBreakRequest, "break"}, {kEndRequest, "end"},     {kHangUp, "hang-up"},
                {kResized, "resize"},     {kContinued, "continue"}, {kWoken, "wake"},
                {kInputArrived, "input"}};
  std::string line = "events:";
  for (const auto& name : kNames) {
    if (events & name.bit) {
      line += ' ';
      line += name.name;
      events &= ~name.bit;
    }
  }
  if (events != 0) line += " and bits " + std::to_string(events);
  record(line);
}

void key(std::string_view what) {
  record("key " + std::string(what));
}

void key(console::Key key) {
  record("key " + keyName(key));
}

}  // namespace detail

}  // namespace platform::trace
