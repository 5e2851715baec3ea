#include "platform/terminal/screen_update.h"

#include <algorithm>

#include "hostcommon/cp437.h"

namespace platform {

using console::CursorShape;
using console::kColumns;
using console::kRows;

namespace {
// An update no longer than this is drawn with the cursor left showing: an echo, a deletion. A
// longer one hides the cursor first, so that it does not flicker across the screen.
constexpr std::size_t kDrawnUnderCursor = 16;
}  // namespace

ScreenUpdate::ScreenUpdate(TerminalCodes codes, bool utf8) : codes_(std::move(codes)) {
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    glyphs_[c] = utf8 ? hostcommon::glyphUtf8(c) : std::string(1, hostcommon::glyphAscii(c));
  }
  for (auto& row : shown_) row.fill(kUnknown);
}

std::string ScreenUpdate::update(const console::Screen& screen, CursorShape cursor) {
  out_.clear();
  if (invalid_ || screen.changeCount() != shownChanges_) {
    bool allCleared = true;
    for (int row = 1; row <= kRows; ++row)
      allCleared = allCleared && screen.clearCount(row) != shownClears_[row - 1];
    if (invalid_) out_ += codes_.reset;
    if (invalid_ || allCleared) eraseAll();
    for (int row = 1; row <= kRows; ++row) {
      if (screen.clearCount(row) != shownClears_[row - 1]) {
        if (!invalid_ && !allCleared) eraseRow(row);
        shownClears_[row - 1] = screen.clearCount(row);
      }
      drawRow(screen, row);
    }
    shownChanges_ = screen.changeCount();
    invalid_ = false;
  }

  std::string bytes;
  const bool mayShow = visible_ || !cursorKnown_;
  if (mayShow && out_.size() > kDrawnUnderCursor) {
    bytes = codes_.hideCursor;
    visible_ = false;
    cursorKnown_ = true;
  }
  bytes += out_;
  out_.clear();
  if (cursor != CursorShape::Hidden) {
    goTo(screen.cursorRow(), std::min(screen.cursorColumn(), kColumns));
    if (cursor != shownShape_ && codes_.shape) out_ += codes_.shape(cursor);
    shownShape_ = cursor;
    if (!visible_ || !cursorKnown_) out_ += codes_.showCursor;
    visible_ = true;
  } else if (visible_ || !cursorKnown_) {
    out_ += codes_.hideCursor;
    visible_ = false;
  }
  cursorKnown_ = true;
  bytes += out_;
  out_.clear();
  return bytes;
}

std::string ScreenUpdate::moveTo(int row, int column) {
  out_.clear();
  goTo(row, column);
  return std::move(out_);
}

void ScreenUpdate::eraseAll() {
  if (codes_.eraseDisplay.empty()) {
    for (auto& row : shown_) row.fill(kUnknown);  // every cell is drawn, blanks too
    return;
  }
  out_ += codes_.eraseDisplay;
  row_ = column_ = 1;
  for (auto& row : shown_) row.fill(codes_.erasedIsBlank ? ' ' : kUnknown);
}

void ScreenUpdate::eraseRow(int row) {
  auto& cells = shown_[row - 1];
  if (codes_.eraseLine.empty()) {
    cells.fill(kUnknown);
    return;
  }
  goTo(row, 1);
  out_ += codes_.eraseLine;
  cells.fill(codes_.erasedIsBlank ? ' ' : kUnknown);
}

void ScreenUpdate::drawRow(const console::Screen& screen, int row) {
  auto& cells = shown_[row - 1];
  int lastChanged = 0, lastNonBlank = 0;
  for (int column = kColumns; column >= 1 && (lastChanged == 0 || lastNonBlank == 0); --column) {
    const std::uint8_t ch = screen.cell(row, column).ch;
    if (lastChanged == 0 && cells[column - 1] != ch) lastChanged = column;
    if (lastNonBlank == 0 && ch != ' ') lastNonBlank = column;
  }
  for (int column = 1; column <= lastChanged; ++column) {
    const std::uint8_t ch = screen.cell(row, column).ch;
    if (cells[column - 1] == ch) continue;
    if (column > lastNonBlank && codes_.erasedIsBlank && !codes_.eraseLine.empty() &&
        codes_.eraseLine.size() < static_cast<std::size_t>(lastChanged - column + 1)) {
      // Only blanks from here on: erasing the rest of the row is shorter than writing them.
      goTo(row, column);
      out_ += codes_.eraseLine;
      std::fill(cells.begin() + (column - 1), cells.end(), std::uint16_t{' '});
      return;
    }
    if (row == kRows && column == kColumns && codes_.bottomRightScrolls) {
      writeBottomRight(screen);
      continue;
    }
    goTo(row, column);
    writeCell(row, column, ch);
  }
}

void ScreenUpdate::writeBottomRight(const console::Screen& screen) {
  // The last glyph is written one cell to the left, where it cannot scroll; then the glyph of
  // that cell is inserted before it, which pushes it into the corner. Without insertion the
  // corner keeps what it shows, and is tried again at the next change.
  if (codes_.insertBlank.empty() && codes_.insertModeOn.empty()) return;
  const std::uint8_t last = screen.cell(kRows, kColumns).ch;
  const std::uint8_t before = screen.cell(kRows, kColumns - 1).ch;
  goTo(kRows, kColumns - 1);
  out_ += glyphs_[last];
  column_ = kColumns;
  goTo(kRows, kColumns - 1);
  if (!codes_.insertBlank.empty()) {
    out_ += codes_.insertBlank + glyphs_[before];
  } else {
    out_ += codes_.insertModeOn + glyphs_[before] + codes_.insertModeOff;
  }
  shown_[kRows - 1][kColumns - 2] = before;
  shown_[kRows - 1][kColumns - 1] = last;
  row_ = column_ = kNowhere;  // terminals differ on where an insertion leaves the cursor
}

void ScreenUpdate::writeCell(int row, int column, std::uint8_t ch) {
  out_ += glyphs_[ch];
  shown_[row - 1][column - 1] = ch;
  if (column < kColumns) {
    column_ = column + 1;
  } else {
    // After the last column terminals differ (a wrap pending or done): place it anew next time.
    row_ = column_ = kNowhere;
  }
}

void ScreenUpdate::goTo(int row, int column) {
  if (row == row_ && column == column_) return;
  std::string move = cheapestMove(row, column);
  if (row == row_ && column_ != kNowhere && column_ < column) {
    // Writing the unchanged cells again moves the cursor too, and over a short gap costs less.
    const auto& cells = shown_[row - 1];
    std::size_t gap = 0;
    int c = column_;
    for (; c < column && gap < move.size() && cells[c - 1] != kUnknown; ++c)
      gap += glyphs_[cells[c - 1]].size();
    if (c == column && gap < move.size()) {
      for (c = column_; c < column; ++c) out_ += glyphs_[cells[c - 1]];
      column_ = column;
      return;
    }
  }
  out_ += move;
  row_ = row;
  column_ = column;
}

std::string ScreenUpdate::cheapestMove(int row, int column) const {
  std::string best = codes_.moveTo(row, column);
  auto consider = [&best](std::string candidate) {
    if (!candidate.empty() && candidate.size() < best.size()) best = std::move(candidate);
  };
  if (row_ == kNowhere) return best;
  if (row == row_) {
    if (column == 1) consider(codes_.carriageReturn);
    if (column == column_ + 1) consider(codes_.right1);
    if (column == column_ - 1) consider(codes_.left1);
    if (column > column_ && codes_.right) consider(codes_.right(column - column_));
    if (codes_.toColumn) consider(codes_.toColumn(column));
  } else if (row > row_ && row - row_ <= 3 && !codes_.down1.empty() &&
             (column == 1 || column == column_)) {
    // Down a few rows by line feeds (never from the bottom row, so nothing scrolls).
    std::string down = column == column_ ? std::string() : codes_.carriageReturn;
    if (column == column_ || !down.empty()) {
      for (int r = row_; r < row; ++r) down += codes_.down1;
      consider(down);
    }
  }
  return best;
}

}  // namespace platform
