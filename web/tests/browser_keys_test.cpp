// The browser's keys against the terminal's: the same key pressed in the page and in a terminal
// reaches the program as the same events, and text typed on a phone or pasted types each
// character.
#include "web/browser_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/key_decoder.h"
#include "tests/platform/input_recorder.h"
#include "web/page_protocol.h"

namespace {

using console::KeyKind;

using input_recorder::Recorder;
const auto fromTerminal = [](const std::string& bytes) { return input_recorder::decode(bytes); };

std::vector<std::string> fromBrowser(const std::string& name, unsigned modifiers) {
  Recorder sink;
  web::deliverKey(name, modifiers, sink);
  return sink.events;
}

TEST(BrowserKeysTest, EachKeyMeansWhatTheTerminalsKeyMeans) {
  using namespace web;  // the page's modifier bits
  struct Case {
    const char* name;
    unsigned modifiers;
    std::string terminalBytes;
  } cases[] = {
      {"a", 0, "a"},
      {"A", kPageShift, "A"},
      {"7", 0, "7"},
      {"é", 0, "é"},
      {"½", 0, "½"},
      {"Enter", 0, "\r"},
      {"Tab", 0, "\t"},
      {"Tab", kPageShift, "\x1B[Z"},
      {"Backspace", 0, "\x7F"},
      {"Delete", 0, "\x1B[3~"},
      {"Insert", 0, "\x1B[2~"},
      {"Escape", 0, "\x1B"},
      {"ArrowLeft", 0, "\x1B[D"},
      {"ArrowRight", 0, "\x1B[C"},
      {"ArrowLeft", kPageCtrl, "\x1B[1;5D"},
      {"ArrowRight", kPageCtrl, "\x1B[1;5C"},
      {"ArrowRight", kPageAlt, "\x1B[1;3C"},
      {"ArrowUp", 0, "\x1B[A"},
      {"ArrowDown", 0, "\x1B[B"},
      {"Home", 0, "\x1B[H"},
      {"End", 0, "\x1B[F"},
      {"End", kPageCtrl, "\x1B[1;5F"},
      {"PageUp", 0, "\x1B[5~"},
      {"PageDown", 0, "\x1B[6~"},
      {"F1", 0, "\x1BOP"},
      {"F5", 0, "\x1B[15~"},
      {"F1", kPageShift, "\x1B[1;2P"},
      {"x", kPageAlt, "\x1Bx"},
      {"c", kPageCtrl, "\x03"},
      {"C", kPageCtrl | kPageShift, "\x03"},
      {"b", kPageCtrl, "\x02"},
      {"r", kPageCtrl, "\x12"},
      {" ", kPageCtrl, std::string("\0", 1)},
      {"\\", kPageCtrl, "\x1C"},
      {"]", kPageCtrl, "\x1D"},
      {"t", kPageCtrl, "\x14"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fromBrowser(c.name, c.modifiers), fromTerminal(c.terminalBytes))
        << c.name << " with modifiers " << c.modifiers;
  }
}

TEST(BrowserKeysTest, KeysOnlyTheBrowserReports) {
  using V = std::vector<std::string>;
  EXPECT_EQ(fromBrowser("Cancel", web::kPageCtrl), V{"break"});  // Ctrl-Break
  EXPECT_EQ(fromBrowser("Pause", 0), V{"pause"});
  EXPECT_EQ(fromBrowser("Pause", web::kPageCtrl), V{"break"});
  EXPECT_EQ(fromBrowser("PrintScreen", 0), fromTerminal("\x14"));
  // AltGr arrives as Ctrl with Alt: the character it makes is typed.
  EXPECT_EQ(fromBrowser("@", web::kPageCtrl | web::kPageAlt), fromTerminal("@"));
  // The system's own shortcuts and keys that make nothing reach no prompt.
  EXPECT_EQ(fromBrowser("c", web::kPageMeta), V{});
  EXPECT_EQ(fromBrowser("Shift", web::kPageShift), V{});
  EXPECT_EQ(fromBrowser("CapsLock", 0), V{});
  EXPECT_EQ(fromBrowser("Dead", 0), V{});
}

TEST(BrowserKeysTest, TypedAndPastedTextTypesEachCharacter) {
  using V = std::vector<std::string>;
  struct Case {
    const char* text;
    V events;
  } cases[] = {
      {"12", V{"ch49", "ch50"}},
      {"5\r\n", V{"ch53", "ch13"}},  // a CR LF pair is one ENTER
      {"a\nb", V{"ch97", "ch13", "ch98"}},
      {"\t", V{"ch9"}},
      {"äß", V{"ch132", "ch225"}},      // their code page glyphs
      {"a\u20ACb", V{"ch97", "ch98"}},  // no glyph of the code page: dropped
      {"\xF0\x9F\x90\x9B", V{}},        // nor for a character beyond the first plane
      {"", V{}},
  };
  for (const Case& c : cases) {
    Recorder sink;
    web::deliverText(c.text, sink);
    EXPECT_EQ(sink.events, c.events) << c.text;
  }
}

}  // namespace
