// Data files that are no regular files: a FIFO or a device where a text should be.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/files/dos_files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SpecialFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("insects-special-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "orders");
    std::ofstream(dir_ / "orders" / "o5") << "Title\r\nLine\r\n";
  }
  void TearDown() override { fs::remove_all(dir_); }
  int open(const std::string& path) {
    platform::DosFileSystem files(dir_.string());
    std::unique_ptr<shell::ByteStream> stream;
    return files.open(path, stream);
  }
  fs::path dir_;
};

TEST_F(SpecialFiles, WhatIsNoRegularFileFailsItsOpeningAtOnce) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);  // no writer: an open would wait
  fs::create_directory_symlink(dir_ / "orders", dir_ / "dirlink");
  struct Case {
    const char* name;
    fs::path target;  // a symbolic link to it, or empty
    int code;
  } cases[] = {
      {"fifo", {}, 53},          {"tty", "/dev/tty", 53}, {"zero", "/dev/zero", 53},
      {"null", "/dev/null", 53}, {"loop", "loop", 53},  // a link to itself: ELOOP
      {"orders", {}, 75},        {"dirlink", {}, 75},     {"missing", {}, 53},
      {"orders\\o5", {}, 0},
  };
  for (const Case& c : cases) {
    if (!c.target.empty()) fs::create_symlink(c.target, dir_ / c.name);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(open(c.name), c.code) << c.name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << c.name;
  }
}

}  // namespace
