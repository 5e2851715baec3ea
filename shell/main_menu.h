#pragma once

#include "shell/app.h"

namespace shell {

State MainMenu(App& app);
// The ordinary end: a blank screen and exit status 0.
[[noreturn]] void ReturnToSystem(App& app);

}  // namespace shell
