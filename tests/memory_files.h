// Data files in memory for tests, with failures injected where a test wants them.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "console/error_code.h"
#include "reference/data_file_reader.h"

namespace testing_support {

class MemoryStream : public shell::ByteStream {
 public:
  MemoryStream(std::string bytes, std::size_t chunk = 4096, int failAfterReads = -1,
               console::ErrorCode failCode = console::kNoError)
      : bytes_(std::move(bytes)), chunk_(chunk), failAfter_(failAfterReads), failCode_(failCode) {}
  console::ErrorCode read(std::uint8_t* buffer, std::size_t capacity, std::size_t& got) override {
    if (failAfter_ >= 0 && reads_++ >= failAfter_) return failCode_;
    got = std::min({capacity, chunk_, bytes_.size() - pos_});
    std::copy_n(bytes_.data() + pos_, got, buffer);
    pos_ += got;
    return console::kNoError;
  }

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
  std::size_t chunk_;
  int failAfter_;
  console::ErrorCode failCode_;
  int reads_ = 0;
};

// For what is not to open any file: every opening fails as a missing file's.
class NoFiles : public shell::DataFileSystem {
 public:
  console::ErrorCode open(std::string_view, std::unique_ptr<shell::ByteStream>&) override {
    return console::kFileNotFound;
  }
};

// Files by path; each open of a path can be made to fail a number of times with a given code.
class MemoryFiles : public shell::DataFileSystem {
 public:
  std::map<std::string, std::string> files;
  struct Fault {
    console::ErrorCode code = console::kNoError;
    int times = 0;  // how many opens fail; -1 for every one
  };
  std::map<std::string, Fault> openFaults;
  // path -> (reads before failing, code)
  std::map<std::string, std::pair<int, console::ErrorCode>> readFaults;
  std::vector<std::string> opened;
  int openNow = 0;  // streams open at this moment
  int mostOpen = 0;

  console::ErrorCode open(std::string_view path,
                          std::unique_ptr<shell::ByteStream>& file) override {
    const std::string key(path);
    opened.push_back(key);
    if (auto f = openFaults.find(key); f != openFaults.end() && f->second.times != 0) {
      if (f->second.times > 0) --f->second.times;
      return f->second.code;
    }
    const auto it = files.find(key);
    if (it == files.end()) return console::kFileNotFound;
    int failAfter = -1;
    console::ErrorCode code = console::kNoError;
    if (auto r = readFaults.find(key); r != readFaults.end()) std::tie(failAfter, code) = r->second;
    file = std::make_unique<Counted>(*this, it->second, failAfter, code);
    return console::kNoError;
  }

 private:
  class Counted : public MemoryStream {
   public:
    Counted(MemoryFiles& owner, const std::string& bytes, int failAfter, console::ErrorCode code)
        : MemoryStream(bytes, 4096, failAfter, code), owner_(owner) {
      owner_.mostOpen = std::max(owner_.mostOpen, ++owner_.openNow);
    }
    ~Counted() override { --owner_.openNow; }

   private:
    MemoryFiles& owner_;
  };
};

}  // namespace testing_support
