// The data files on the host's file system. A path such as "orders\o5" is split at its
// backslashes, and each part is matched against the names in its directory without regard to
// letter case: an exact match first, otherwise the first matching name in byte order. Only names
// found in the directories below the root can be opened, so no path leads outside it.
#pragma once

#include <string>

#include "shell/data_file_system.h"

namespace platform {

class DosFileSystem : public shell::DataFileSystem {
 public:
  explicit DosFileSystem(std::string root = ".") : root_(std::move(root)) {}
  int open(std::string_view path, std::unique_ptr<shell::ByteStream>& file) override;

 private:
  std::string root_;
};

}  // namespace platform
