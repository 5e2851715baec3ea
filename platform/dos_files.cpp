#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "console/ascii.h"
#include "console/error_code.h"
#include "hostcommon/dos_path.h"
#include "platform/error_codes.h"

namespace platform {

namespace {

class FdStream : public shell::ByteStream {
 public:
  explicit FdStream(int fd) : fd_(fd) {}
  ~FdStream() override { ::close(fd_); }
  int read(std::uint8_t* buffer, std::size_t capacity, std::size_t& got) override {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, capacity);
      if (n >= 0) {
        got = static_cast<std::size_t>(n);
        return 0;
      }
      if (errno != EINTR) return errorCodeOf(errno, Stage::Read);
    }
  }

 private:
  int fd_;
};

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (console::lower(a[i]) != console::lower(b[i])) return false;
  }
  return true;
}

// The entry of the directory that a name stands for, or the errno of the failure.
std::optional<std::string> findEntry(const std::string& directory, std::string_view name,
                                     int& error) {
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) {
    error = errno;
    return std::nullopt;
  }
  std::optional<std::string> exact, folded;
  errno = 0;
  while (dirent* entry = ::readdir(dir)) {
    const std::string_view candidate = entry->d_name;
    if (candidate == name) {
      exact = std::string(candidate);
      break;
    }
    if (sameIgnoringCase(candidate, name) && (!folded || candidate < *folded)) {
      folded = std::string(candidate);
    }
  }
  const int readError = errno;
  ::closedir(dir);
  if (exact) return exact;
  if (folded) return folded;
  error = readError ? readError : ENOENT;
  return std::nullopt;
}

// 0 for a regular file; otherwise the code of an opening that fails on it.
int notARegularFile(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return 0;
  return S_ISDIR(info.st_mode) ? errorCodeOf(EISDIR, Stage::OpenFile) : console::kFileNotFound;
}

}  // namespace

int DosFileSystem::open(std::string_view path, std::unique_ptr<shell::ByteStream>& file) {
  const std::vector<std::string_view> parts = hostcommon::splitDosPath(path);
  std::string current = root_;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    if (!hostcommon::validDosName(parts[i])) return console::kBadFileName;
    int error = 0;
    const auto entry = findEntry(current, parts[i], error);
    if (!entry) return errorCodeOf(error, last ? Stage::OpenFile : Stage::OpenDirectory);
    current += "/" + *entry;
    if (!last) continue;
    // Only a regular file is a text: a FIFO or a device (a link to /dev/tty, say) could keep
    // the program waiting for ever, or without end, so it fails the opening. Looked at before
    // the opening, which must not wait for a FIFO's writer, and again after it.
    struct stat info {};
    if (::stat(current.c_str(), &info) != 0) return errorCodeOf(errno, Stage::OpenFile);
    if (const int code = notARegularFile(info)) return code;
    const int fd = ::open(current.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return errorCodeOf(errno, Stage::OpenFile);
    const int code =
        ::fstat(fd, &info) != 0 ? errorCodeOf(errno, Stage::OpenFile) : notARegularFile(info);
    if (code != 0) {
      ::close(fd);
      return code;
    }
    file = std::make_unique<FdStream>(fd);
  }
  return 0;
}

}  // namespace platform
