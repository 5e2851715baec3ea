// Text from outside the program as messages show it: every control character visible.
#include "platform/terminal/visible_text.h"

#include <gtest/gtest.h>

namespace {

TEST(VisibleText, ControlCharactersAreWrittenOutAndTheRestIsKept) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"plain /folder", "plain /folder"},
      {"\x1b]0;PWNED\x1b\\", "^[]0;PWNED^[\\"},
      {std::string("a\0b", 3), "a^@b"},
      {"line\nend\r\t\x7f", "line^Jend^M^I^?"},
      {"caf\xC3\xA9 \xE2\x95\x91", "caf\xC3\xA9 \xE2\x95\x91"},  // UTF-8 characters as they are
      {"\xC2\x9B"
       "2J",
       "M-^[2J"},  // the C1 CSI, as UTF-8
      {"\x9B"
       "2J",
       "M-^[2J"},         // and as a byte of its own
      {"\xC3(", "M-C("},  // a broken character
      {"\xFF", "M-^?"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::visibleText(c.text), c.shown) << c.shown;
}

}  // namespace
