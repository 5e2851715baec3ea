// An 80 x 25 terminal that understands the sequences terminfo gives for the terminal types the
// tests replay (xterm, vt100, tmux, and the ANSI consoles ansi, cons25, pcansi and sun): what each
// cell shows, where the cursor is, the parameter of the last cursor shape sequence, and whether a
// cell was written or erased since the last mark (a cell that was neither may still show a stale
// pixel from an older screen), and each cell's background colour: a glyph takes the colour set,
// an erased cell the colour set only where the terminal erases in it (terminfo's bce), else the
// terminal's own default. Anything that would scroll the screen is a failure.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "console/screen.h"

namespace testing_support {

class TerminalModel {
 public:
  // With `heldWrap`, a glyph written to the last column holds the wrap back until the next glyph
  // (xterm, vt100: terminfo's xenl); without it the cursor wraps at once, and a glyph written to
  // the bottom-right cell scrolls the screen (the ANSI consoles).
  // With `bce`, erasing takes the background colour set.
  explicit TerminalModel(bool heldWrap = true, bool bce = true) : heldWrap_(heldWrap), bce_(bce) {
    for (auto& row : cells_) row.fill(" ");
    for (auto& row : backgrounds_) row.fill(kDefaultColour);
  }

  static constexpr int kDefaultColour = -1;  // the terminal's own background
  // A cell's background colour (0 to 7 as set, or kDefaultColour), and the colour set now.
  int background(int row, int column) const { return backgrounds_[row - 1][column - 1]; }
  int backgroundSet() const { return background_; }

  void feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) i = step(bytes, i);
  }
  void markAllStale() {
    for (auto& row : fresh_) row.fill(false);
  }

  const std::string& cell(int row, int column) const { return cells_[row - 1][column - 1]; }
  bool fresh(int row, int column) const { return fresh_[row - 1][column - 1]; }
  int row() const { return row_; }
  int column() const { return column_; }
  bool cursorVisible() const { return visible_; }
  // The parameter of the last CSI Ps SP q (DECSCUSR): 1 or 2 a block, 3 or 4 an underline, 5 or
  // 6 a bar; -1 before any.
  int cursorShape() const { return shape_; }
  bool inserting() const { return inserting_; }

 private:
  static constexpr int kRows = console::kRows, kColumns = console::kColumns;

  std::size_t step(const std::string& b, std::size_t i) {
    const auto c = static_cast<unsigned char>(b[i]);
    if (c == 0x1B) return escape(b, i + 1);
    if (c == '\r') {
      column_ = 1;
      wrapPending_ = false;
    } else if (c == '\n') {
      EXPECT_LT(row_, kRows) << "a line feed on the bottom row scrolls the screen";
      ++row_;
      wrapPending_ = false;
    } else if (c == '\b') {
      if (column_ > 1) --column_;
      wrapPending_ = false;
    } else if (c == '\f') {  // sun's clear
      for (int r = 1; r <= kRows; ++r) erase(r, 1, kColumns);
      row_ = column_ = 1;
      wrapPending_ = false;
    } else if (c == 0x0F || c == 0x0E || c == 0) {
      // character set shifts of sgr0, padding bytes
    } else if (c < 0x20 || c == 0x7F) {
      ADD_FAILURE() << "unexpected control byte " << int(c);
    } else {
      std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      write(b.substr(i, length));
      return i + length;
    }
    return i + 1;
  }

  void write(const std::string& glyph) {
    if (wrapPending_) {  // automatic margins with the wrap held back
      column_ = 1;
      EXPECT_LT(row_, kRows) << "writing past the last cell scrolls the screen";
      ++row_;
      wrapPending_ = false;
    }
    if (inserting_) insertBlanks(1);
    cells_[row_ - 1][column_ - 1] = glyph;
    backgrounds_[row_ - 1][column_ - 1] = background_;
    fresh_[row_ - 1][column_ - 1] = true;
    if (column_ < kColumns) {
      ++column_;
    } else if (heldWrap_) {
      wrapPending_ = true;
    } else {
      EXPECT_LT(row_, kRows) << "a glyph in the bottom-right cell scrolls the screen";
      if (row_ < kRows) ++row_;
      column_ = 1;
    }
  }

  void insertBlanks(int n) {
    auto& cells = cells_[row_ - 1];
    auto& backgrounds = backgrounds_[row_ - 1];
    for (int c = kColumns; c >= column_; --c) {
      cells[c - 1] = c - n >= column_ ? cells[c - n - 1] : " ";
      backgrounds[c - 1] = c - n >= column_ ? backgrounds[c - n - 1] : erasedColour();
      fresh_[row_ - 1][c - 1] = true;
    }
  }

  int erasedColour() const { return bce_ ? background_ : kDefaultColour; }

  void erase(int row, int from, int to) {
    for (int c = from; c <= to; ++c) {
      cells_[row - 1][c - 1].assign(1, ' ');
      backgrounds_[row - 1][c - 1] = erasedColour();
      fresh_[row - 1][c - 1] = true;
    }
  }

  std::size_t escape(const std::string& b, std::size_t i) {
    if (i >= b.size()) {
      ADD_FAILURE() << "escape at the end of the bytes";
      return i;
    }
    if (b[i] == '(' || b[i] == ')') return i + 2;  // character set designation
    if (b[i] == '>' || b[i] == '=' || b[i] == '7' || b[i] == '8') return i + 1;
    if (b[i] != '[') {
      ADD_FAILURE() << "unknown escape " << b[i];
      return i + 1;
    }
    ++i;
    std::string prefix;
    while (i < b.size() && (b[i] == '?' || b[i] == '>' || b[i] == '=')) prefix += b[i++];
    std::vector<int> p{0};
    while (i < b.size() && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';')) {
      if (b[i] == ';') {
        p.push_back(0);
      } else {
        p.back() = p.back() * 10 + (b[i] - '0');
      }
      ++i;
    }
    std::string intermediate;
    while (i < b.size() && b[i] == ' ') intermediate += b[i++];
    if (i >= b.size()) {
      ADD_FAILURE() << "unfinished control sequence";
      return i;
    }
    const char final = b[i];
    auto arg = [&p](std::size_t k, int otherwise) {
      return k < p.size() && p[k] != 0 ? p[k] : otherwise;
    };
    if (!intermediate.empty()) {
      EXPECT_EQ(final, 'q') << "only the cursor shape has an intermediate byte";
      EXPECT_EQ(p.size(), 1u) << "the cursor shape has one parameter";
      shape_ = p[0];
      return i + 1;
    }
    if (!prefix.empty()) {
      if (prefix == "?" && p.size() == 1 && p[0] == 25) visible_ = final == 'h';
      // cons25's cursor, ESC [ = n C: its 0 is the normal cursor
      if (prefix == "=" && final == 'C') visible_ = p[0] != 1;
      return i + 1;  // modes: cursor visibility, blinking
    }
    switch (final) {
      case 'H':
      case 'f':
        row_ = arg(0, 1);
        column_ = arg(1, 1);
        break;
      case 'C':
        column_ = std::min(kColumns, column_ + arg(0, 1));
        break;
      case 'D':
        column_ = std::max(1, column_ - arg(0, 1));
        break;
      case 'A':
        row_ = std::max(1, row_ - arg(0, 1));
        break;
      case 'B':
        row_ = std::min(kRows, row_ + arg(0, 1));
        break;
      case 'G':
      case '`':
        column_ = arg(0, 1);
        break;
      case 'd':
        row_ = arg(0, 1);
        break;
      case '@':
        insertBlanks(arg(0, 1));
        break;
      case 'K':
        EXPECT_EQ(p[0], 0) << "only erase to the end of the row is expected";
        erase(row_, column_, kColumns);
        break;
      case 'J':
        if (p[0] == 0) {
          erase(row_, column_, kColumns);
          for (int r = row_ + 1; r <= kRows; ++r) erase(r, 1, kColumns);
        } else {
          EXPECT_EQ(p[0], 2);
          for (int r = 1; r <= kRows; ++r) erase(r, 1, kColumns);
        }
        break;
      case 'h':
      case 'l':
        if (p.size() == 1 && p[0] == 4) inserting_ = final == 'h';  // insert mode
        break;
      case 'm':  // attributes: of them the background colour counts
        for (std::size_t k = 0; k < p.size(); ++k) {
          if (p[k] == 0 || p[k] == 49) background_ = kDefaultColour;
          if (p[k] >= 40 && p[k] <= 47) background_ = p[k] - 40;
          if ((p[k] == 38 || p[k] == 48) && k + 2 < p.size() && p[k + 1] == 5) {
            if (p[k] == 48) background_ = p[k + 2];
            k += 2;
          }
        }
        break;
      default:
        ADD_FAILURE() << "unknown control sequence ending in " << final;
    }
    EXPECT_GE(row_, 1);
    EXPECT_LE(row_, kRows);
    EXPECT_GE(column_, 1);
    EXPECT_LE(column_, kColumns);
    wrapPending_ = false;
    return i + 1;
  }

  bool heldWrap_;
  bool bce_;
  int background_ = kDefaultColour;
  std::array<std::array<int, kColumns>, kRows> backgrounds_{};
  std::array<std::array<std::string, kColumns>, kRows> cells_;
  std::array<std::array<bool, kColumns>, kRows> fresh_{};
  int row_ = 1, column_ = 1;
  bool wrapPending_ = false;
  bool visible_ = true;
  bool inserting_ = false;
  int shape_ = -1;
};

}  // namespace testing_support
