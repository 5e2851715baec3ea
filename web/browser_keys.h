// The keys of the page as the program's keys and requests. The page hands over each key press by
// the browser's name for the key (KeyboardEvent.key) and its modifiers, and typed or pasted text
// as text. The interrupt keys are the terminal's stand-ins (Ctrl-\ for Ctrl-Break, Ctrl-] for
// Pause, Ctrl-T for Ctrl-PrtSc) and the PC keys themselves where the browser reports them.
#pragma once

#include <string_view>

#include "console/keys.h"

namespace web {

enum KeyModifiers : unsigned {
  kShift = 1,
  kCtrl = 2,
  kAlt = 4,
  kMeta = 8,
};

void deliverKey(std::string_view name, unsigned modifiers, console::InputSink& sink);
// Text typed on a phone's keyboard or pasted: each character typed in turn, a line end as ENTER.
void deliverText(std::string_view utf8, console::InputSink& sink);

}  // namespace web
