#include "platform/terminal/visible_text.h"

#include "hostcommon/utf8.h"

namespace platform {

namespace {

// A seven-bit code as `cat -v` writes it: controls in caret notation, the rest as they are.
void appendSeven(std::string& out, unsigned code) {
  if (code < 0x20) {
    out += '^';
    out += static_cast<char>(code + 0x40);
  } else if (code == 0x7F) {
    out += "^?";
  } else {
    out += static_cast<char>(code);
  }
}

}  // namespace

std::string visibleText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      appendSeven(out, byte);
      ++i;
      continue;
    }
    const hostcommon::Utf8Character next = hostcommon::utf8At(text, i);
    if (next.character && *next.character >= 0xA0) {
      out.append(text.substr(i, next.length));
    } else {
      // A C1 control, or a byte that begins no character: its seven bits after M-.
      const unsigned code = next.character ? static_cast<unsigned>(*next.character) : byte;
      out += "M-";
      appendSeven(out, code & 0x7F);
    }
    i += next.length;
  }
  return out;
}

}  // namespace platform
