// The interface to the files the screens read: a file system that opens a relative path such as
// "orders\o5", and the stream of bytes it gives. The platform implements it on the disk
// (platform/files/dos_files.h), the tests in memory; reference/data_file_reader.h reads the lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "console/error_code.h"

namespace shell {

// An open file read in sequence.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Reads up to `capacity` bytes; `got` becomes 0 at the end of the file.
  virtual console::ErrorCode read(std::uint8_t* buffer, std::size_t capacity, std::size_t& got) = 0;
};

class DataFileSystem {
 public:
  virtual ~DataFileSystem() = default;
  // Opens a path such as "orders\o5" relative to the data directory.
  virtual console::ErrorCode open(std::string_view path, std::unique_ptr<ByteStream>& file) = 0;
};

}  // namespace shell
