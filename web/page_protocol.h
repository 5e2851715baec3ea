// The numbers the program and its page (the scripts of site/) exchange, defined here alone: the
// build writes them into the page's page_protocol.js (page_protocol.cmake), so that neither side
// keeps a copy. Each is one line "constexpr int kPageName = value;", the form the build reads.
#pragma once

namespace web {

// The modifier bits of a key the page hands over, and the bit that marks typed or pasted text
// (its name is then the text).
constexpr int kPageShift = 1;
constexpr int kPageCtrl = 2;
constexpr int kPageAlt = 4;
constexpr int kPageMeta = 8;
constexpr int kPageTextInput = 16;

// The cursor's shapes.
constexpr int kPageCursorHidden = 0;
constexpr int kPageCursorUnderline = 1;  // overwrite mode
constexpr int kPageCursorBlock = 2;      // insert mode

}  // namespace web
