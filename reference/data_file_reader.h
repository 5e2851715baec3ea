// The data files' format: the lines of a file opened through shell/data_file_system.h, read byte
// by byte from its stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "console/error_code.h"
#include "shell/data_file_system.h"

namespace reference {

using console::kInputPastEnd;

// Reads the lines of a data file. A line ends at a carriage return, and a line feed directly after
// it belongs to that line end; a line feed elsewhere, and a carriage return directly after such a
// line feed, are ordinary characters. Character 0 is dropped. The file ends at its physical end or
// at its first character 26.
class DataFileReader {
 public:
  // `betweenReads` is called before each read of the file after the first: long runs of
  // characters that are skipped or gathered into one line still let the caller check the
  // interrupt keys.
  explicit DataFileReader(std::unique_ptr<shell::ByteStream> file,
                          std::function<void()> betweenReads = {})
      : file_(std::move(file)), betweenReads_(std::move(betweenReads)) {}

  // Sets `atEnd`; returns an error code.
  int endOfFile(bool& atEnd);
  // Reads the next line into `line`; kInputPastEnd when no character is left.
  int readLine(std::string& line);

 private:
  // Looks at the next character that counts (character 0 is skipped); `none` at the end.
  int peek(int& next);
  int fill();

  std::unique_ptr<shell::ByteStream> file_;
  std::function<void()> betweenReads_;
  bool readBefore_ = false;
  std::uint8_t buffer_[8192];
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
  bool ended_ = false;         // the physical end or a character 26 has been met
  bool afterLineEnd_ = false;  // the last character read was the carriage return of a line end
};

}  // namespace reference
