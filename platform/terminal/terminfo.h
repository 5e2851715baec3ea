// The terminal's control strings as terminfo describes them, read once setupterm has loaded the
// terminal's description: each capability with its padding worked out by tputs, so that what is
// sent is the bytes alone.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/terminal/screen_update.h"

namespace platform {

// A terminfo string capability, or null where the terminal lacks it.
const char* capability(const char* name);
// A capability's string ready to send, its padding applied by tputs (empty for null).
std::string padded(const char* value);
// A capability with its parameters filled in, padded (empty for null).
std::string withParameters(const char* value, int first, int second = 0);
// The named capabilities one after another, padded; those the terminal lacks left out.
std::string capabilities(std::initializer_list<const char*> names);

// The control strings that the screen update draws with.
TerminalCodes terminfoCodes();

}  // namespace platform
