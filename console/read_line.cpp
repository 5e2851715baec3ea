// ReadLine: one typed line with the editing keys, echoed on the screen as it changes.
#include <algorithm>

#include "console/ascii.h"
#include "console/console.h"

namespace console {

namespace {

bool isWordChar(std::uint8_t c) {
  return isLetter(c) || isDigit(c);
}

// What a Ctrl-letter (or other control code typed as a character) does at a prompt.
enum class Action {
  Type,
  Enter,
  Backspace,
  Delete,
  Left,
  Right,
  WordLeft,
  WordRight,
  Home,
  End,
  Insert,
  Erase,
  EraseToEnd,
  Tab,
  Break,
  Beep,
  Nothing
};

Action actionOfControlCode(std::uint8_t code) {
  switch (code) {
    case 1:
    case 4:
    case 15:
    case 16:
    case 17:
    case 19:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
      return Action::Type;  // Ctrl-A, D, O, P, Q, S, V to Z enter their codes as glyphs
    case 2:
      return Action::WordLeft;  // Ctrl-B
    case 3:
      return Action::Break;  // Ctrl-C
    case 5:
      return Action::EraseToEnd;  // Ctrl-E
    case 6:
      return Action::WordRight;  // Ctrl-F
    case 7:
      return Action::Beep;  // Ctrl-G
    case 8:
      return Action::Backspace;  // Ctrl-H
    case 9:
      return Action::Tab;  // Ctrl-I
    case 11:
      return Action::Home;  // Ctrl-K
    case 12:
      return Action::Beep;  // Ctrl-L
    case 13:
      return Action::Enter;  // Ctrl-M
    case 14:
      return Action::End;  // Ctrl-N
    case 18:
      return Action::Insert;  // Ctrl-R
    case 21:
      return Action::Erase;  // Ctrl-U
    case 27:
      return Action::Erase;  // Esc
    default:
      return Action::Nothing;  // Ctrl-J, Ctrl-T and the unnamed ones
  }
}

Action actionOf(Key key) {
  switch (key.kind) {
    case KeyKind::Character:
      return key.code >= 32 || key.code == 0 ? (key.code == 0 ? Action::Nothing : Action::Type)
                                             : actionOfControlCode(key.code);
    case KeyKind::Backspace:
      return Action::Backspace;
    case KeyKind::Delete:
      return Action::Delete;
    case KeyKind::Left:
      return Action::Left;
    case KeyKind::Right:
      return Action::Right;
    case KeyKind::CtrlLeft:
      return Action::WordLeft;
    case KeyKind::CtrlRight:
      return Action::WordRight;
    case KeyKind::Home:
      return Action::Home;
    case KeyKind::End:
      return Action::End;
    case KeyKind::Insert:
      return Action::Insert;
    case KeyKind::Escape:
      return Action::Erase;
    case KeyKind::CtrlEnd:
      return Action::EraseToEnd;
    case KeyKind::Unusable:
      return Action::Beep;
    case KeyKind::Ignored:
      return Action::Nothing;
  }
  return Action::Nothing;
}

}  // namespace

// Keeps the typed line on the screen. The echo starts where the prompt ended; position i of the
// line lies i cells further on, row after row. When the echo scrolls the window the rows move up,
// which the editor follows through the screen's scroll count. On a one-row window only one row
// of the line can be shown at a time: moving to another row of the line redraws that row.
class Console::LineEditor {
 public:
  explicit LineEditor(Screen& screen)
      : screen_(screen),
        startRow_(screen.cursorRow()),
        startOffset_(screen.cursorColumn() - 1),
        scrollsAtStart_(screen.scrollCount()) {
    for (int c = 1; c <= kColumns; ++c) startRowCells_[c - 1] = screen.cell(startRow_, c).ch;
  }

  const std::string& line() const { return line_; }
  std::size_t position() const { return pos_; }
  bool insertMode() const { return insert_; }

  // What a key asks for: the line edited (Continue), accepted (ENTER), or the program ended by a
  // break (Ctrl-C).
  enum class Outcome { Continue, Accept, Break };
  Outcome apply(Key key) {
    switch (actionOf(key)) {
      case Action::Type:
        typeChar(key.code);
        break;
      case Action::Enter:
        return Outcome::Accept;
      case Action::Backspace:
        if (pos_ > 0) {
          --pos_;
          erase(pos_, 1);
        } else if (!line_.empty()) {
          erase(0, 1);
        }
        break;
      case Action::Delete:
        if (pos_ < line_.size()) erase(pos_, 1);
        break;
      case Action::Left:
        insert_ = false;
        if (pos_ > 0) --pos_;
        placeCursor();
        break;
      case Action::Right:
        insert_ = false;
        if (pos_ < line_.size()) {
          ++pos_;
          placeCursor();
        } else {
          typeChar(' ');  // Right at the end of the line appends a blank
        }
        break;
      case Action::WordLeft:
        insert_ = false;
        while (pos_ > 0 && !isWordChar(line_[pos_ - 1])) --pos_;
        while (pos_ > 0 && isWordChar(line_[pos_ - 1])) --pos_;
        placeCursor();
        break;
      case Action::WordRight:
        insert_ = false;
        while (pos_ < line_.size() && isWordChar(line_[pos_])) ++pos_;
        while (pos_ < line_.size() && !isWordChar(line_[pos_])) ++pos_;
        placeCursor();
        break;
      case Action::Home:
        insert_ = false;
        pos_ = 0;
        placeCursor();
        break;
      case Action::End:
        insert_ = false;
        pos_ = line_.size();
        placeCursor();
        break;
      case Action::Insert:
        insert_ = !insert_;
        break;
      case Action::Erase:
        insert_ = false;
        pos_ = 0;
        erase(0, line_.size());
        break;
      case Action::EraseToEnd:
        insert_ = false;
        erase(pos_, line_.size() - pos_);
        break;
      case Action::Tab:
        do {
          if (!typeChar(' ')) break;
        } while (pos_ % 8 != 0);
        break;
      case Action::Break:
        return Outcome::Break;
      case Action::Beep:
        screen_.writeChar(7);
        break;
      case Action::Nothing:
        break;
    }
    return Outcome::Continue;
  }

  void moveCursorToEnd() {
    pos_ = line_.size();
    placeCursor();
  }

 private:
  int scrolls() const { return static_cast<int>(screen_.scrollCount() - scrollsAtStart_); }
  static int rowOfOffset(int offset) { return offset / kColumns; }

  int screenRowOf(int lineRow) const { return startRow_ + lineRow - scrolls(); }

  bool oneRowWindow() const { return screen_.windowTop() == screen_.windowBottom(); }

  // On a one-row window, make the given row of the line the one shown.
  void showLineRow(int lineRow) {
    if (!oneRowWindow() || screenRowOf(lineRow) == screen_.windowTop()) return;
    const int row = screen_.windowTop();
    screen_.blankRow(row);
    if (lineRow == 0) {
      for (int c = 1; c <= startOffset_; ++c) screen_.putCell(row, c, startRowCells_[c - 1]);
    }
    const int first = std::max(0, lineRow * kColumns - startOffset_);
    const int last =
        std::min<int>(static_cast<int>(line_.size()), (lineRow + 1) * kColumns - startOffset_);
    for (int i = first; i < last; ++i) {
      screen_.putCell(row, (startOffset_ + i) % kColumns + 1, static_cast<std::uint8_t>(line_[i]));
    }
    // The row now stands where the scroll count says it should.
    scrollsAtStart_ = screen_.scrollCount() - static_cast<unsigned long>(lineRow);
  }

  // Puts the cursor on the cell of line position i. In the waiting form a position at the start
  // of a row (other than the very first cell) is taken as the cursor beyond the end of the row
  // before, so that the next character written performs the line end, with its scrolling.
  void placeCursorAt(std::size_t i, bool waiting) {
    const int offset = startOffset_ + static_cast<int>(i);
    int lineRow = rowOfOffset(offset);
    int column = offset % kColumns + 1;
    if (waiting && offset > 0 && offset % kColumns == 0) {
      --lineRow;
      column = kColumns + 1;
    }
    showLineRow(lineRow);
    // A row that scrolled off the top of a taller window cannot be shown again.
    const int row = std::max(screenRowOf(lineRow), screen_.windowTop());
    screen_.moveCursor(row, column);
  }

  void placeCursor() { placeCursorAt(pos_, pos_ == line_.size()); }

  // Rewrites the line on the screen from position `from` and blanks `removed` cells after it.
  void redrawFrom(std::size_t from, std::size_t removed) {
    placeCursorAt(from, true);
    for (std::size_t i = from; i < line_.size(); ++i) {
      screen_.writeChar(static_cast<std::uint8_t>(line_[i]));
    }
    for (std::size_t i = line_.size(); i < line_.size() + removed; ++i) blankCell(i);
    placeCursor();
  }

  void blankCell(std::size_t i) {
    const int offset = startOffset_ + static_cast<int>(i);
    const int row = screenRowOf(rowOfOffset(offset));
    if (row < screen_.windowTop() || row > screen_.windowBottom()) return;
    screen_.putCell(row, offset % kColumns + 1, ' ');
  }

  bool typeChar(std::uint8_t ch) {
    const bool grows = insert_ || pos_ == line_.size();
    if (grows && line_.size() >= kMaxLineLength) {
      screen_.writeChar(7);
      return false;
    }
    if (pos_ == line_.size()) {
      line_.push_back(static_cast<char>(ch));
    } else if (insert_) {
      line_.insert(line_.begin() + static_cast<std::ptrdiff_t>(pos_), static_cast<char>(ch));
    } else {
      line_[pos_] = static_cast<char>(ch);
    }
    ++pos_;
    redrawFrom(pos_ - 1, 0);
    return true;
  }

  void erase(std::size_t at, std::size_t count) {
    if (count == 0) {
      placeCursor();
      return;
    }
    line_.erase(at, count);
    redrawFrom(at, count);
  }

  Screen& screen_;
  std::string line_;
  std::size_t pos_ = 0;
  bool insert_ = false;
  int startRow_;
  int startOffset_;
  unsigned long scrollsAtStart_;
  std::array<std::uint8_t, kColumns> startRowCells_{};
};

std::string Console::ReadLine(std::string_view prompt) {
  check();
  for (char c : prompt) screen_.writeChar(static_cast<std::uint8_t>(c));
  LineEditor editor(screen_);
  for (;;) {
    const CursorShape shape = editor.insertMode() ? CursorShape::HalfBlock : CursorShape::Underline;
    const Key key = nextKey(shape);
    switch (editor.apply(key)) {
      case LineEditor::Outcome::Continue:
        break;
      case LineEditor::Outcome::Accept:
        screen_.lineEnd();
        return editor.line();
      case LineEditor::Outcome::Break:
        editor.moveCursorToEnd();
        endWithBreak();
    }
  }
}

}  // namespace console
