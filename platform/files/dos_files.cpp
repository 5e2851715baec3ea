#include "platform/files/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "console/ascii.h"
#include "console/error_code.h"
#include "hostcommon/dos_path.h"
#include "platform/files/error_codes.h"

namespace platform {

namespace {

class FdStream : public shell::ByteStream {
 public:
  explicit FdStream(int fd) : fd_(fd) {}
  ~FdStream() override { ::close(fd_); }
  console::ErrorCode read(std::uint8_t* buffer, std::size_t capacity, std::size_t& got) override {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, capacity);
      if (n >= 0) {
        got = static_cast<std::size_t>(n);
        return console::kNoError;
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

// The names of a directory in byte order, or the errno of the failure.
int readDirectory(const std::string& directory, std::vector<std::string>& names) {
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return errno;
  names.clear();
  errno = 0;
  while (dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  const int readError = errno;
  ::closedir(dir);
  if (readError) return readError;
  std::sort(names.begin(), names.end());
  return 0;
}

// The exact name, else the first in byte order that matches without regard to case.
const std::string* match(const std::vector<std::string>& names, std::string_view name) {
  const auto exact = std::lower_bound(names.begin(), names.end(), name);
  if (exact != names.end() && *exact == name) return &*exact;
  for (const std::string& candidate : names)
    if (sameIgnoringCase(candidate, name)) return &candidate;
  return nullptr;
}

// kNoError for a regular file; otherwise the code of an opening that fails on it.
console::ErrorCode notARegularFile(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return console::kNoError;
  return S_ISDIR(info.st_mode) ? errorCodeOf(EISDIR, Stage::OpenFile) : console::kFileNotFound;
}

}  // namespace

int DosFileSystem::entry(const std::string& directory, std::string_view name, Lookup lookup,
                         std::string& found) {
  auto kept = directories_.find(directory);
  for (bool fresh = kept == directories_.end() || lookup == Lookup::Fresh;; fresh = true) {
    if (fresh) {
      std::vector<std::string> names;
      if (const int error = readDirectory(directory, names)) {
        if (kept != directories_.end()) directories_.erase(kept);
        return error;
      }
      kept = directories_.insert_or_assign(directory, std::move(names)).first;
    }
    if (const std::string* matched = match(kept->second, name)) {
      found = *matched;
      return 0;
    }
    if (fresh || lookup == Lookup::Kept) return ENOENT;
  }
}

bool DosFileSystem::names(std::string_view path) {
  std::string current = root_;
  for (std::string_view part : hostcommon::splitDosPath(path)) {
    std::string found;
    if (!hostcommon::validDosName(part) || entry(current, part, Lookup::Kept, found) != 0)
      return false;
    current += "/" + found;
  }
  return true;
}

console::ErrorCode DosFileSystem::open(std::string_view path,
                                       std::unique_ptr<shell::ByteStream>& file) {
  // A name that was kept but is gone by now: its directories are read again, once.
  bool stale = false;
  const console::ErrorCode code = openOnce(path, file, stale);
  if (!stale) return code;
  return openOnce(path, file, stale);
}

console::ErrorCode DosFileSystem::openOnce(std::string_view path,
                                           std::unique_ptr<shell::ByteStream>& file, bool& stale) {
  const std::vector<std::string_view> parts = hostcommon::splitDosPath(path);
  std::string current = root_;
  const Lookup lookup = stale ? Lookup::Fresh : Lookup::KeptThenFresh;
  stale = false;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    if (!hostcommon::validDosName(parts[i])) return console::kBadFileName;
    std::string found;
    // A name not among those kept has its directory read again before it counts as missing.
    if (const int error = entry(current, parts[i], lookup, found))
      return errorCodeOf(error, last ? Stage::OpenFile : Stage::OpenDirectory);
    current += "/" + found;
    if (!last) continue;
    // Only a regular file is a text: a FIFO or a device (a link to /dev/tty, say) could keep
    // the program waiting for ever, or without end, so it fails the opening. Looked at before
    // the opening, which must not wait for a FIFO's writer, and again after it.
    struct stat info {};
    if (::stat(current.c_str(), &info) != 0) {
      stale = lookup != Lookup::Fresh && (errno == ENOENT || errno == ENOTDIR);
      return errorCodeOf(errno, Stage::OpenFile);
    }
    if (const console::ErrorCode code = notARegularFile(info)) return code;
    const int fd = ::open(current.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
      stale = lookup != Lookup::Fresh && (errno == ENOENT || errno == ENOTDIR);
      return errorCodeOf(errno, Stage::OpenFile);
    }
    const console::ErrorCode code =
        ::fstat(fd, &info) != 0 ? errorCodeOf(errno, Stage::OpenFile) : notARegularFile(info);
    if (code != console::kNoError) {
      ::close(fd);
      return code;
    }
    file = std::make_unique<FdStream>(fd);
  }
  return console::kNoError;
}

}  // namespace platform
