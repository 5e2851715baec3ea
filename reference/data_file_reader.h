// The data files' format: the lines of a file opened through shell/data_file_system.h, read from
// its stream in large blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/error_code.h"
#include "shell/data_file_system.h"

namespace reference {

using console::kInputPastEnd;

// Reads the lines of a data file. A line ends at a carriage return, and a line feed directly after
// it belongs to that line end; a line feed elsewhere, and a carriage return directly after such a
// line feed, are ordinary characters. A file whose first line end is a line feed alone (a text
// edited on Linux) has line feeds for line ends: there every line feed ends a line, and so does a
// carriage return, with a line feed directly after it as part of that line end. Character 0 is
// dropped. The file ends at its physical end or at its first character 26.
class DataFileReader {
 public:
  // The size of each read of the file.
  static constexpr std::size_t kBlockSize = 128 * 1024;

  // `betweenReads` is called before each read of the file after the first: long runs of
  // characters that are skipped or gathered into one line still let the caller check the
  // interrupt keys.
  explicit DataFileReader(std::unique_ptr<shell::ByteStream> file,
                          std::function<void()> betweenReads = {});

  // Sets `atEnd`.
  console::ErrorCode endOfFile(bool& atEnd);
  // Reads the next line into `line`; kInputPastEnd when no character is left.
  console::ErrorCode readLine(std::string& line);
  // The same without a copy: `line` stays valid until the next call. After a failed read the
  // next call goes on with the same line.
  console::ErrorCode nextLine(std::string_view& line);

  // For a caller that looks for something in the text before it reads its lines: what is left
  // of the current read from the next line's start on, when it holds no character 0 or 26 and
  // the kind of line ends is known; empty otherwise.
  std::string_view plainAhead() const;
  // Passes over the whole lines of plainAhead() that end before its character `offset`: the next
  // line read is the one that holds that character. Passes over nothing where that is not sure.
  void skipLinesBefore(std::size_t offset);

 private:
  enum class LineEnds { NotYetSeen, CarriageReturn, LineFeed };

  // Skips what comes before the next line's first character: character 0, the line feed of a
  // carriage return's line end, and everything from a character 26. Sets `any` when a character
  // is left.
  console::ErrorCode skipToCharacter(bool& any);
  console::ErrorCode fill();

  std::unique_ptr<shell::ByteStream> file_;
  std::function<void()> betweenReads_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  bool readBefore_ = false;
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
  std::size_t plainEnd_ = 0;   // the first character 0 or 26 of the current read, or its end
  bool ended_ = false;         // the physical end or a character 26 has been met
  bool afterLineEnd_ = false;  // the last line ended at a carriage return
  LineEnds lineEnds_ = LineEnds::NotYetSeen;
  // A line gathered over several reads or around characters 0, and whether one is under way.
  std::string gathered_;
  bool inLine_ = false;
  bool afterLoneLineFeed_ = false;  // the line's last character so far is a lone line feed
};

}  // namespace reference
