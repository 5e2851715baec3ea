#include "web/browser_host.h"

#include <emscripten.h>

#include "hostcommon/cp437.h"
#include "web/browser_keys.h"
#include "web/em_js_deps.h"
#include "web/page_protocol.h"

// The page's side of these calls is the Insects object of site/terminal.js.
INSECTS_EM_JS_DEPS(browser_host, "$UTF8ToString,$stringToUTF8")

EM_JS(void, js_set_row, (int row, const char* text),
      { Insects.terminal.setRow(row, UTF8ToString(text)); });
EM_JS(void, js_set_cursor, (int row, int column, int shape),
      { Insects.terminal.setCursor(row, column, shape); });
EM_JS(void, js_set_echo, (int on), { Insects.terminal.setEcho(on); });
EM_JS(void, js_beep, (), { Insects.sound.beep(); });
EM_JS(void, js_print, (const char* text), { Insects.printer.append(UTF8ToString(text)); });
EM_JS(double, js_time_of_day_ms, (), {
  const now = new Date();
  return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 +
         now.getMilliseconds();
});
// The next input of the page's queue: its modifiers (the key's name, or text, in `name`), or -1
// when the queue is empty.
EM_JS(int, js_next_input, (char* name, int size), {
  const input = Insects.input.take();
  if (!input) return -1;
  stringToUTF8(input.name, name, size);
  return input.modifiers;
});
// Sleeps until input is queued, wake() is called or the timeout (ms, negative for none) passes.
EM_JS(void, js_wait_input, (double timeoutMs), {
  return Asyncify.handleSleep(function(wakeUp) { Insects.input.sleep(timeoutMs, wakeUp); });
});
EM_JS(void, js_wake, (), { Insects.input.wake(); });
EM_JS(void, js_offer_restart, (int endedWithBreak), {
  return Asyncify.handleSleep(function(wakeUp) { Insects.offerRestart(wakeUp, !!endedWithBreak); });
});

namespace web {

namespace {

// The page's number for a cursor shape.
int pageCursor(console::CursorShape shape) {
  switch (shape) {
    case console::CursorShape::Hidden:
      return kPageCursorHidden;
    case console::CursorShape::Underline:
      return kPageCursorUnderline;
    case console::CursorShape::HalfBlock:
      return kPageCursorBlock;
  }
  return kPageCursorHidden;
}
// Room for a name or a paste; longer pastes come in several pieces.
constexpr int kInputRoom = 4096;

}  // namespace

void BrowserHost::present(const console::Screen& screen, console::CursorShape cursor) {
  for (int row = 1; row <= console::kRows; ++row) {
    std::string text;
    text.reserve(console::kColumns * 3);
    for (int column = 1; column <= console::kColumns; ++column) {
      text += hostcommon::glyphUtf8(screen.cell(row, column).ch);
    }
    std::string& shown = shownRows_[static_cast<std::size_t>(row - 1)];
    if (text == shown) continue;
    js_set_row(row, text.c_str());
    shown = std::move(text);
  }
  if (screen.printerEcho() != shownEcho_) {
    shownEcho_ = screen.printerEcho();
    js_set_echo(shownEcho_ ? 1 : 0);
  }
  // A cursor waiting beyond the row end shows on column 80.
  const int row = screen.cursorRow();
  const int column = std::min(screen.cursorColumn(), console::kColumns);
  if (row != shownRow_ || column != shownColumn_ || cursor != shownShape_) {
    js_set_cursor(row, column, pageCursor(cursor));
    shownRow_ = row;
    shownColumn_ = column;
    shownShape_ = cursor;
  }
}

void BrowserHost::beep() {
  js_beep();
}

void BrowserHost::pollInput(console::InputSink& sink) {
  char name[kInputRoom];
  for (int modifiers; (modifiers = js_next_input(name, sizeof name)) >= 0;) {
    if (modifiers & kPageTextInput) {
      deliverText(name, sink);
    } else {
      deliverKey(name, static_cast<unsigned>(modifiers), sink);
    }
  }
}

void BrowserHost::waitInput(console::InputSink& sink,
                            std::optional<std::chrono::microseconds> timeout) {
  js_wait_input(timeout ? static_cast<double>(timeout->count()) / 1000.0 : -1.0);
  pollInput(sink);
}

void BrowserHost::wake() {
  js_wake();
}

std::chrono::microseconds BrowserHost::timeOfDay() {
  return std::chrono::microseconds(static_cast<long long>(js_time_of_day_ms() * 1000.0));
}

console::ErrorCode BrowserHost::printByte(std::uint8_t ch) {
  // The printer gets the text of the screen: a line end as one new line, the glyphs as Unicode.
  if (ch == '\r') return console::kNoError;
  js_print(ch == '\n' ? "\n" : hostcommon::glyphUtf8(ch).c_str());
  return console::kNoError;
}

void BrowserHost::offerRestart(const console::Screen& screen, bool endedWithBreak) {
  present(screen, console::CursorShape::Hidden);
  js_offer_restart(endedWithBreak ? 1 : 0);
  shownEcho_ = false;  // a new run starts with the echo off, as the page then shows it
}

}  // namespace web
