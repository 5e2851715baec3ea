// The one table of the PC's keys, row by row (a PC key with its modifiers), checked three ways:
// handed to the table directly, and through each host's own form of that key, the bytes a terminal
// sends and the browser's name for the key with its modifier bits. A host whose form of a key
// differs from the table's meaning, or a row that changes, fails here by name.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/pc_keys.h"
#include "tests/platform/input_recorder.h"
#include "web/browser_keys.h"
#include "web/page_protocol.h"

namespace {

using console::KeyKind;
using console::PcKey;
using console::PcKeyPress;
using input_recorder::ch;
using input_recorder::k;
using input_recorder::Recorder;
using V = std::vector<std::string>;

constexpr unsigned S = console::kPcShift, C = console::kPcCtrl, A = console::kPcAlt;

struct BrowserForm {
  const char* name;
  int modifiers;
};

struct Row {
  PcKeyPress press;
  V events;
  std::optional<std::string> terminal;  // the bytes, where a terminal has a form of its own
  std::optional<BrowserForm> browser;
};

PcKeyPress key(PcKey k, unsigned m = 0) {
  return PcKeyPress::of(k, m);
}
PcKeyPress character(std::optional<std::uint8_t> code, unsigned m = 0) {
  return PcKeyPress::character(code, m);
}

const std::string U = k(KeyKind::Unusable), I = k(KeyKind::Ignored);
constexpr int kS = web::kPageShift, kC = web::kPageCtrl, kA = web::kPageAlt;
const auto none = std::nullopt;

V fromTable(const PcKeyPress& press) {
  Recorder sink;
  console::pressKey(press, sink);
  return sink.events;
}
V fromBrowser(const BrowserForm& form) {
  Recorder sink;
  web::deliverKey(form.name, static_cast<unsigned>(form.modifiers), sink);
  return sink.events;
}

TEST(PcKeyTable, EachKeyWithEachModifierThroughEachHost) {
  const std::string bs = k(KeyKind::Backspace), esc = k(KeyKind::Escape), ins = k(KeyKind::Insert),
                    del = k(KeyKind::Delete), home = k(KeyKind::Home), end = k(KeyKind::End),
                    left = k(KeyKind::Left), right = k(KeyKind::Right);
  const Row rows[] = {
      {key(PcKey::Enter), {ch(13)}, "\r", BrowserForm{"Enter", 0}},
      {key(PcKey::Enter, S), {ch(13)}, none, BrowserForm{"Enter", kS}},
      {key(PcKey::Enter, C), {ch(10)}, none, BrowserForm{"Enter", kC}},  // Ctrl-J
      {key(PcKey::Enter, A), {U}, "\x1B\r", BrowserForm{"Enter", kA}},
      {key(PcKey::Tab), {ch(9)}, "\t", BrowserForm{"Tab", 0}},
      {key(PcKey::Tab, S), {U}, "\x1B[Z", BrowserForm{"Tab", kS}},
      {key(PcKey::Tab, C), {U}, none, BrowserForm{"Tab", kC}},
      {key(PcKey::Tab, A), {U}, "\x1B\t", BrowserForm{"Tab", kA}},
      {key(PcKey::Backspace), {bs}, "\x7F", BrowserForm{"Backspace", 0}},
      {key(PcKey::Backspace, C), {bs}, none, BrowserForm{"Backspace", kC}},
      {key(PcKey::Backspace, A), {U}, "\x1B\x7F", BrowserForm{"Backspace", kA}},
      {key(PcKey::Backspace, A), {U}, "\x1B\b", none},
      {key(PcKey::Escape), {esc}, "\x1B", BrowserForm{"Escape", 0}},
      {key(PcKey::Escape, C), {esc}, none, BrowserForm{"Escape", kC}},
      {key(PcKey::Escape, A), {U}, none, BrowserForm{"Escape", kA}},
      {key(PcKey::Insert), {ins}, "\x1B[2~", BrowserForm{"Insert", 0}},
      {key(PcKey::Insert, S), {U}, "\x1B[2;2~", BrowserForm{"Insert", kS}},
      {key(PcKey::Insert, C), {U}, "\x1B[2;5~", BrowserForm{"Insert", kC}},
      {key(PcKey::Delete), {del}, "\x1B[3~", BrowserForm{"Delete", 0}},
      {key(PcKey::Delete, S), {del}, "\x1B[3;2~", BrowserForm{"Delete", kS}},
      {key(PcKey::Delete, C), {U}, "\x1B[3;5~", BrowserForm{"Delete", kC}},
      {key(PcKey::Home), {home}, "\x1B[H", BrowserForm{"Home", 0}},
      {key(PcKey::Home, S), {home}, "\x1B[1;2H", BrowserForm{"Home", kS}},
      {key(PcKey::Home, C), {U}, "\x1B[1;5H", BrowserForm{"Home", kC}},  // Ctrl-Home
      {key(PcKey::End), {end}, "\x1B[F", BrowserForm{"End", 0}},
      {key(PcKey::End, C), {k(KeyKind::CtrlEnd)}, "\x1B[1;5F", BrowserForm{"End", kC}},
      {key(PcKey::End, A), {U}, "\x1B[1;3F", BrowserForm{"End", kA}},
      {key(PcKey::Left), {left}, "\x1B[D", BrowserForm{"ArrowLeft", 0}},
      {key(PcKey::Left, S), {left}, "\x1B[1;2D", BrowserForm{"ArrowLeft", kS}},
      {key(PcKey::Left, C), {k(KeyKind::CtrlLeft)}, "\x1B[1;5D", BrowserForm{"ArrowLeft", kC}},
      {key(PcKey::Right, C), {k(KeyKind::CtrlRight)}, "\x1BOc", BrowserForm{"ArrowRight", kC}},
      {key(PcKey::Right, C | S),
       {k(KeyKind::CtrlRight)},
       "\x1B[1;6C",
       BrowserForm{"ArrowRight", kC | kS}},
      {key(PcKey::Right, A), {U}, "\x1B[1;3C", BrowserForm{"ArrowRight", kA}},
      {key(PcKey::Right, C | A), {U}, "\x1B[1;7C", BrowserForm{"ArrowRight", kC | kA}},
      {key(PcKey::Up), {U}, "\x1B[A", BrowserForm{"ArrowUp", 0}},
      {key(PcKey::Down, S), {U}, "\x1B[b", BrowserForm{"ArrowDown", kS}},  // rxvt's Shift-Down
      {key(PcKey::PageUp), {U}, "\x1B[5~", BrowserForm{"PageUp", 0}},
      {key(PcKey::PageDown, C), {U}, "\x1B[6^", BrowserForm{"PageDown", kC}},  // Ctrl-PgDn
      {key(PcKey::Function), {I}, "\x1BOP", BrowserForm{"F1", 0}},
      {key(PcKey::Function), {I}, "\x1B[[A", BrowserForm{"F12", 0}},
      {key(PcKey::Function, S), {U}, "\x1B[25~", BrowserForm{"F3", kS}},
      {key(PcKey::Function, C), {U}, "\x1B[15;5~", BrowserForm{"F5", kC}},
      {key(PcKey::Function, A), {U}, "\x1B[1;3P", BrowserForm{"F1", kA}},
      {key(PcKey::Break, C), {"break"}, none, BrowserForm{"Cancel", kC}},
      {key(PcKey::Break), {"break"}, none, BrowserForm{"Cancel", 0}},  // the page's Break button
      {key(PcKey::Pause), {"pause"}, none, BrowserForm{"Pause", 0}},
      {key(PcKey::Pause, C), {"break"}, none, BrowserForm{"Pause", kC}},
      {key(PcKey::PrintScreen), {"printer", U}, none, BrowserForm{"PrintScreen", 0}},
      // The character keys, and the stand-ins for the interrupt keys among them.
      {character('a'), {ch('a')}, "a", BrowserForm{"a", 0}},
      {character('A', S), {ch('A')}, "A", BrowserForm{"A", kS}},
      {character(0x82), {ch(0x82)}, "\xC3\xA9", BrowserForm{"\xC3\xA9", 0}},          // é
      {character(std::nullopt), {}, "\xE2\x82\xAC", BrowserForm{"\xE2\x82\xAC", 0}},  // €
      {character(std::nullopt, A), {U}, "\x1B\xE2\x82\xAC", BrowserForm{"\xE2\x82\xAC", kA}},
      {character(std::nullopt, C), {I}, none, BrowserForm{"\xE2\x82\xAC", kC}},
      {character('c', C), {ch(3)}, "\x03", BrowserForm{"c", kC}},
      {character('C', C | S), {ch(3)}, "\x03", BrowserForm{"C", kC | kS}},
      {character('h', C), {ch(8)}, "\b", BrowserForm{"h", kC}},
      {character('j', C), {ch(10)}, "\n", BrowserForm{"j", kC}},
      {character('x', A), {U}, "\x1Bx", BrowserForm{"x", kA}},
      {character('[', A), {U}, "\x1B[", BrowserForm{"[", kA}},  // alone, then the time-out
      {character('@', C | A), {ch('@')}, none, BrowserForm{"@", kC | kA}},  // AltGr
      {character('\\', C), {"break"}, "\x1C", BrowserForm{"\\", kC}},
      {character(']', C), {"pause"}, "\x1D", BrowserForm{"]", kC}},
      {character('t', C), {"printer", U}, "\x14", BrowserForm{"t", kC}},
      {character('[', C), {esc}, "\x1B", BrowserForm{"[", kC}},
      {character(' ', C), {I}, std::string("\0", 1), BrowserForm{" ", kC}},
      {character('^', C), {I}, "\x1E", BrowserForm{"^", kC}},
      {character('7', C), {I}, none, BrowserForm{"7", kC}},
  };
  for (const Row& row : rows) {
    const std::string what = "key " + std::to_string(static_cast<int>(row.press.key)) + " code " +
                             std::to_string(row.press.code.value_or(0)) + " modifiers " +
                             std::to_string(row.press.modifiers);
    EXPECT_EQ(fromTable(row.press), row.events) << what;
    if (row.terminal) {
      EXPECT_EQ(input_recorder::decode(*row.terminal), row.events) << what << " in a terminal";
    }
    if (row.browser) {
      EXPECT_EQ(fromBrowser(*row.browser), row.events) << what << " in the browser";
    }
  }
}

// What each host keeps to itself: the terminal's Esc that reaches it together with another key,
// and the browser's system keys.
TEST(PcKeyTable, WhatEachHostDecidesBeforeTheTable) {
  // Esc then a key that ends, breaks or pauses the program is always two keys, so that it acts.
  EXPECT_EQ(input_recorder::decode("\x1B\x03"), (V{k(KeyKind::Escape), ch(3)}));
  EXPECT_EQ(input_recorder::decode("\x1B\x1C"), (V{k(KeyKind::Escape), "break"}));
  EXPECT_EQ(input_recorder::decode("\x1B\x1D"), (V{k(KeyKind::Escape), "pause"}));
  EXPECT_EQ(input_recorder::decode("\x1B\x1B"), (V{k(KeyKind::Escape), k(KeyKind::Escape)}));
  // The system's own shortcuts (Meta) and keys that make nothing reach no prompt.
  EXPECT_EQ(fromBrowser({"c", web::kPageMeta}), V{});
  EXPECT_EQ(fromBrowser({"Enter", web::kPageMeta}), V{});
  EXPECT_EQ(fromBrowser({"Shift", kS}), V{});
  EXPECT_EQ(fromBrowser({"Dead", 0}), V{});
}

}  // namespace
