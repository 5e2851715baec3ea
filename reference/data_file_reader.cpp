#include "reference/data_file_reader.h"

#include <cstring>

namespace reference {

using console::ErrorCode;
using console::kNoError;

namespace {

constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kEndOfFile = 26;

bool special(std::uint8_t c) {
  return c == 0 || c == kLineFeed || c == kCarriageReturn || c == kEndOfFile;
}

// The first character 0, 10, 13 or 26 from `p` on, or `end`. Eight bytes at a time while none of
// them is below 27, which ordinary text never is.
const std::uint8_t* nextSpecial(const std::uint8_t* p, const std::uint8_t* end) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  for (;;) {
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      if (((word - kOnes * 27) & ~word & kHighs) != 0) break;  // some byte below 27
      p += 8;
    }
    const std::uint8_t* stop = end - p >= 8 ? p + 8 : end;
    for (; p < stop; ++p)
      if (special(*p)) return p;
    if (p == end) return end;
  }
}

}  // namespace

DataFileReader::DataFileReader(std::unique_ptr<shell::ByteStream> file,
                               std::function<void()> betweenReads)
    : file_(std::move(file)),
      betweenReads_(std::move(betweenReads)),
      buffer_(new std::uint8_t[kBlockSize]) {}

ErrorCode DataFileReader::fill() {
  if (readBefore_ && betweenReads_) betweenReads_();
  readBefore_ = true;
  std::size_t got = 0;
  if (const ErrorCode code = file_->read(buffer_.get(), kBlockSize, got)) return code;
  size_ = got;
  pos_ = 0;
  if (got == 0) ended_ = true;
  plainEnd_ = size_;
  for (const int c : {0, static_cast<int>(kEndOfFile)}) {
    if (const void* at = std::memchr(buffer_.get(), c, plainEnd_))
      plainEnd_ = static_cast<std::size_t>(static_cast<const std::uint8_t*>(at) - buffer_.get());
  }
  return kNoError;
}

std::string_view DataFileReader::plainAhead() const {
  if (inLine_ || ended_ || lineEnds_ == LineEnds::NotYetSeen || pos_ >= plainEnd_) return {};
  return {reinterpret_cast<const char*>(buffer_.get()) + pos_, plainEnd_ - pos_};
}

void DataFileReader::skipLinesBefore(std::size_t offset) {
  const std::string_view ahead = plainAhead();
  if (offset > ahead.size()) offset = ahead.size();
  // The last line end before the character: with carriage-return line ends only a carriage
  // return, and not one right after a line feed, which may be an ordinary character.
  const bool lineFeeds = lineEnds_ == LineEnds::LineFeed;
  std::size_t end = offset;
  while (end > 0 && ahead[end - 1] != '\r' && (!lineFeeds || ahead[end - 1] != '\n')) --end;
  if (end == 0) return;
  if (!lineFeeds && end >= 2 && ahead[end - 2] == '\n') return;
  afterLineEnd_ = ahead[end - 1] == '\r';
  pos_ += end;
}

ErrorCode DataFileReader::skipToCharacter(bool& any) {
  for (;;) {
    if (ended_) {
      any = false;
      return kNoError;
    }
    if (pos_ == size_) {
      if (const ErrorCode code = fill()) return code;
      continue;
    }
    const std::uint8_t c = buffer_[pos_];
    if (c == kEndOfFile) {
      ended_ = true;
      continue;
    }
    // Character 0 is dropped; a line feed directly after a carriage return is part of its line
    // end.
    if (c == 0 || (c == kLineFeed && afterLineEnd_)) {
      afterLineEnd_ = afterLineEnd_ && c == 0;
      ++pos_;
      continue;
    }
    any = true;
    return kNoError;
  }
}

ErrorCode DataFileReader::endOfFile(bool& atEnd) {
  if (inLine_) {
    atEnd = false;
    return kNoError;
  }
  bool any = false;
  if (const ErrorCode code = skipToCharacter(any)) return code;
  atEnd = !any;
  return kNoError;
}

ErrorCode DataFileReader::readLine(std::string& line) {
  std::string_view view;
  if (const ErrorCode code = nextLine(view)) return code;
  line.assign(view);
  return kNoError;
}

ErrorCode DataFileReader::nextLine(std::string_view& line) {
  if (!inLine_) {
    bool any = false;
    if (const ErrorCode code = skipToCharacter(any)) return code;
    if (!any) return kInputPastEnd;
    inLine_ = true;
    gathered_.clear();
    afterLoneLineFeed_ = false;
  }
  afterLineEnd_ = false;
  for (;;) {
    if (pos_ == size_ && !ended_) {
      if (const ErrorCode code = fill()) return code;
    }
    const std::uint8_t* const start = buffer_.get() + pos_;
    const std::uint8_t* const end = buffer_.get() + size_;
    const std::uint8_t* p = start;
    bool lineEnds = false;
    for (;;) {
      p = nextSpecial(p, end);
      if (p == end || *p == 0 || *p == kEndOfFile) break;
      const bool lone = *p == kLineFeed;
      // What comes right before this character: a lone line feed, after which a carriage return
      // is an ordinary character in a text of carriage-return line ends.
      const bool afterLoneLineFeed = p > start ? p[-1] == kLineFeed : afterLoneLineFeed_;
      if (lineEnds_ == LineEnds::NotYetSeen)
        lineEnds_ = lone ? LineEnds::LineFeed : LineEnds::CarriageReturn;
      if (lineEnds_ == LineEnds::LineFeed || (!lone && !afterLoneLineFeed)) {
        lineEnds = true;
        break;
      }
      ++p;  // an ordinary character
    }
    const std::string_view piece(reinterpret_cast<const char*>(start),
                                 static_cast<std::size_t>(p - start));
    if (!piece.empty()) afterLoneLineFeed_ = piece.back() == '\n';
    pos_ = static_cast<std::size_t>(p - buffer_.get());
    if (lineEnds) {
      afterLineEnd_ = *p == kCarriageReturn;
      ++pos_;
      // The line feed of a carriage return's line end, when it is already here.
      if (afterLineEnd_ && pos_ < size_ && buffer_[pos_] == kLineFeed) {
        afterLineEnd_ = false;
        ++pos_;
      }
    } else if (p != end) {
      ++pos_;  // character 0 is dropped
      if (*p == kEndOfFile) ended_ = true;
    }
    if (lineEnds || ended_) {
      inLine_ = false;
      if (gathered_.empty()) {
        line = piece;
      } else {
        gathered_.append(piece);
        line = gathered_;
      }
      return kNoError;
    }
    gathered_.append(piece);
  }
}

}  // namespace reference
