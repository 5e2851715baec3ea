// The keys of the page as the PC's keys (console/pc_keys.h says what each is to the program). The
// page hands over each key press by the browser's name for the key (KeyboardEvent.key) and its
// modifiers (web/page_protocol.h), and typed or pasted text as text.
#pragma once

#include <string_view>

#include "console/keys.h"

namespace web {

void deliverKey(std::string_view name, unsigned modifiers, console::InputSink& sink);
// Text typed on a phone's keyboard or pasted: each character typed in turn, a line end as ENTER.
void deliverText(std::string_view utf8, console::InputSink& sink);

}  // namespace web
