// The data files on the host's file system. A path such as "orders\o5" is split at its
// backslashes, and each part is matched against the names in its directory without regard to
// letter case: an exact match first, otherwise the first matching name in byte order. Only names
// found in the directories below the root can be opened, so no path leads outside it.
//
// Each directory is read once, the first time a name is looked up in it; its names are kept for
// the later lookups. A name not among them, or one that is no longer there when it is opened,
// has its directory read again, so that a file put in place while the error trap waits is found.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "shell/data_file_system.h"

namespace platform {

class DosFileSystem : public shell::DataFileSystem {
 public:
  explicit DosFileSystem(std::string root = ".") : root_(std::move(root)) {}
  console::ErrorCode open(std::string_view path, std::unique_ptr<shell::ByteStream>& file) override;
  // Whether the directories as read so far (each read at most once here) name the path.
  bool names(std::string_view path);

 private:
  // How a directory's names are looked at: as kept (read only if they never were); as kept, then
  // read again if the name is not among them; or read again first.
  enum class Lookup { Kept, KeptThenFresh, Fresh };
  // The name in `directory` that `name` stands for, or the errno of the failure.
  int entry(const std::string& directory, std::string_view name, Lookup lookup, std::string& found);
  console::ErrorCode openOnce(std::string_view path, std::unique_ptr<shell::ByteStream>& file,
                              bool& stale);

  std::string root_;
  std::map<std::string, std::vector<std::string>, std::less<>> directories_;  // names, sorted
};

}  // namespace platform
