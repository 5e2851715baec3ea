// The program's DOS-style paths ("orders\o5"), as both hosts take them apart before they look a
// text up: the parts between backslashes, and which of them can name a file.
#pragma once

#include <string_view>
#include <vector>

namespace hostcommon {

// The parts of `path` between its backslashes, empty ones included.
std::vector<std::string_view> splitDosPath(std::string_view path);

// Whether a part can name a file or folder: not empty, "." or "..", and without a slash or a
// control character (a NUL among them).
bool validDosName(std::string_view name);

}  // namespace hostcommon
