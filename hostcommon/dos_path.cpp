/*
 * Cuts a path into views of the caller's text, which must outlive them, and tests single parts as
 * names.
 */
#include "hostcommon/dos_path.h"

namespace hostcommon {

std::vector<std::string_view> splitDosPath(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find('\\', start);
    // The last part runs to the end, so "a\" gives "a" and "".
    parts.push_back(path.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

bool validDosName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || static_cast<unsigned char>(c) < 32) return false;
  }
  return true;
}

}  // namespace hostcommon
