// The identification key on paper: the printed key, or one couplet of it, as UTF-8 lines.
#include "hostcommon/cp437.h"
#include "key/key_routes.h"
#include "platform/command_line/command_line.h"

namespace platform {

int printKey(int couplet, std::FILE* out, std::FILE* err) {
  const std::string key = couplet ? key::printedCouplet(couplet) : key::printedKey();
  // Each code as the glyph the screen shows for it: no control code but the line feeds.
  std::string text;
  text.reserve(key.size());
  for (char c : key)
    text += c == '\n' ? std::string("\n") : hostcommon::glyphUtf8(static_cast<std::uint8_t>(c));
  std::fwrite(text.data(), 1, text.size(), out);
  if (std::fflush(out) != 0 || std::ferror(out)) {
    std::fprintf(err, "insects: the output could not be written\n");
    return 1;
  }
  return 0;
}

}  // namespace platform
