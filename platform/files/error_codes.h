// How the host's failures (errno values) become the program's error codes.
#pragma once

#include "console/error_code.h"

namespace platform {

enum class Stage { OpenFile, OpenDirectory, Read };

console::ErrorCode errorCodeOf(int error, Stage stage);

}  // namespace platform
