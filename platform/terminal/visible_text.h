// Text from outside the program (an argument, an environment value, a folder's name) as it may
// be shown in a message on the terminal: its control characters made visible, so that none of
// them reaches the terminal to act there.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text with every control character written out as caret notation: ESC as ^[, a line end as
// ^J, DEL as ^?; a C1 control (U+0080 to U+009F) as M- before the control it shifts (the CSI of
// U+009B as M-^[), and a byte that begins no UTF-8 character as M- and the character of its low
// seven bits, as `cat -v` writes them. Printable UTF-8 is kept as it is.
std::string visibleText(std::string_view text);

}  // namespace platform
