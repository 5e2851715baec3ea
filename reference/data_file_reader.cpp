#include "reference/data_file_reader.h"

namespace reference {

namespace {
constexpr int kNone = -1;
}

int DataFileReader::fill() {
  if (readBefore_ && betweenReads_) betweenReads_();
  readBefore_ = true;
  std::size_t got = 0;
  if (int code = file_->read(buffer_, sizeof buffer_, got)) return code;
  size_ = got;
  pos_ = 0;
  if (got == 0) ended_ = true;
  return 0;
}

int DataFileReader::peek(int& next) {
  for (;;) {
    if (ended_) {
      next = kNone;
      return 0;
    }
    if (pos_ == size_) {
      if (int code = fill()) return code;
      continue;
    }
    const std::uint8_t c = buffer_[pos_];
    if (c == 0) {
      ++pos_;
      continue;
    }
    if (c == 26) {
      ended_ = true;
      continue;
    }
    // The line feed of a carriage return / line feed pair is part of the line end already read.
    if (c == '\n' && afterLineEnd_) {
      afterLineEnd_ = false;
      ++pos_;
      continue;
    }
    next = c;
    return 0;
  }
}

int DataFileReader::endOfFile(bool& atEnd) {
  int next = kNone;
  if (int code = peek(next)) return code;
  atEnd = next == kNone;
  return 0;
}

int DataFileReader::readLine(std::string& line) {
  int next = kNone;
  if (int code = peek(next)) return code;
  if (next == kNone) return kInputPastEnd;
  line.clear();
  bool afterLoneLineFeed = false;
  for (;;) {
    if (int code = peek(next)) return code;
    if (next == kNone) return 0;  // the last line needs no line end
    ++pos_;
    afterLineEnd_ = false;
    if (next == '\r' && !afterLoneLineFeed) {
      afterLineEnd_ = true;
      return 0;
    }
    afterLoneLineFeed = next == '\n';
    line.push_back(static_cast<char>(next));
  }
}

}  // namespace reference
