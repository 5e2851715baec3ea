// The files the screens read: opened by a relative path such as "orders\o5", read in sequence.
// The platform implements them on the disk, the tests in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace shell {

// An open file read in sequence.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Reads up to `capacity` bytes; `got` becomes 0 at the end of the file. Returns an error code.
  virtual int read(std::uint8_t* buffer, std::size_t capacity, std::size_t& got) = 0;
};

class DataFileSystem {
 public:
  virtual ~DataFileSystem() = default;
  // Opens a path such as "orders\o5" relative to the data directory. Returns an error code.
  virtual int open(std::string_view path, std::unique_ptr<ByteStream>& file) = 0;
};

}  // namespace shell
