// How the host's failures (errno values) become the program's error codes.
#pragma once

namespace platform {

enum class Stage { OpenFile, OpenDirectory, Read };

int errorCodeOf(int error, Stage stage);

}  // namespace platform
