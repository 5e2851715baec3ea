// Reading the data files: the line rules, and the mapping of paths onto the file system.
#include "reference/data_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "tests/memory_files.h"

namespace {

using reference::DataFileReader;
using testing_support::MemoryStream;

// Reads every line until the end-of-file test says the end has come.
std::vector<std::string> linesOf(const std::string& bytes, std::size_t chunk = 3) {
  DataFileReader reader(std::make_unique<MemoryStream>(bytes, chunk));
  std::vector<std::string> lines;
  for (;;) {
    bool end = false;
    EXPECT_EQ(reader.endOfFile(end), 0);
    if (end) break;
    std::string line;
    EXPECT_EQ(reader.readLine(line), 0);
    lines.push_back(line);
  }
  std::string extra;
  EXPECT_EQ(reader.readLine(extra), reference::kInputPastEnd);
  return lines;
}

TEST(DataFileReaderTest, LineRules) {
  using V = std::vector<std::string>;
  struct Case {
    std::string bytes;
    V lines;
  } cases[] = {
      {"", V{}},
      {"a\r\nb\r\n", V{"a", "b"}},
      {"a\r\nb", V{"a", "b"}},      // the last line needs no line end
      {"a\rb\r", V{"a", "b"}},      // a carriage return alone ends a line
      {"a\nb\r\n", V{"a\nb"}},      // a lone line feed is a character
      {"a\n\rb\r\n", V{"a\n\rb"}},  // and so is a carriage return right after it
      {"\r\n\r\n", V{"", ""}},      // two line ends: one empty line each
      {"a\r\n\r\n", V{"a", ""}},
      {std::string("a\0b\r\n\0", 7), V{"ab"}},  // character 0 is dropped
      {std::string("\r\0\nx", 4), V{"", "x"}},
      {"ab\x1A"
       "cd\r\n",
       V{"ab"}},  // the file ends at its first character 26
      {"\x1A"
       "abc",
       V{}},
      {"x\r\r\n", V{"x", ""}},
      {"\xFF\x01\x1B[2J\r\n", V{"\xFF\x01\x1B[2J"}},  // every other byte is ordinary
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : {1u, 3u, 4096u}) {
      EXPECT_EQ(linesOf(c.bytes, chunk), c.lines)
          << testing::PrintToString(c.bytes) << " " << chunk;
    }
  }
}

TEST(DataFileReaderTest, LongLinesAreReadWhole) {
  const std::string line(100000, 'q');
  EXPECT_EQ(linesOf(line + "\r\nz", 8192), (std::vector<std::string>{line, "z"}));
}

TEST(DataFileReaderTest, ReadFailuresGiveTheirCode) {
  DataFileReader reader(std::make_unique<MemoryStream>("abc\r\ndef", 4, /*failAfterReads=*/1, 57));
  std::string line;
  EXPECT_EQ(reader.readLine(line), 0);
  EXPECT_EQ(line, "abc");
  EXPECT_EQ(reader.readLine(line), 57);
}

class DosFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("insects-files-" + std::to_string(::getpid()) + "-" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  void write(const std::string& relative, const std::string& bytes) {
    const auto path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  int open(const std::string& dosPath, std::string* firstLine = nullptr) {
    platform::DosFileSystem files(root_.string());
    std::unique_ptr<reference::ByteStream> stream;
    const int code = files.open(dosPath, stream);
    if (code == 0 && firstLine) {
      DataFileReader reader(std::move(stream));
      reader.readLine(*firstLine);
    }
    return code;
  }
  std::filesystem::path root_;
};

TEST_F(DosFilesTest, NamesMatchWithoutRegardToCase) {
  write("ORDERS/O5", "upper\r\n");
  write("azarthro/barthros", "lower\r\n");
  std::string line;
  EXPECT_EQ(open("orders\\o5", &line), 0);
  EXPECT_EQ(line, "upper");
  EXPECT_EQ(open("azarthro\\Barthros", &line), 0);
  EXPECT_EQ(line, "lower");
}

TEST_F(DosFilesTest, AnExactMatchComesFirstThenTheFirstNameInByteOrder) {
  write("fa/fa29", "exact\r\n");
  write("fa/FA29", "upper\r\n");
  write("fa/Fa29", "mixed\r\n");
  std::string line;
  EXPECT_EQ(open("fa\\fa29", &line), 0);
  EXPECT_EQ(line, "exact");
  EXPECT_EQ(open("fa\\fA29", &line), 0);
  EXPECT_EQ(line, "upper");  // "FA29" < "Fa29" < "fa29"
}

TEST_F(DosFilesTest, FailuresBecomeTheirErrorCodes) {
  write("orders/o1", "x\r\n");
  std::filesystem::create_directories(root_ / "orders" / "o2");
  EXPECT_EQ(open("orders\\o9"), 53);      // missing file
  EXPECT_EQ(open("ordres\\o1"), 76);      // missing directory
  EXPECT_EQ(open("orders\\o2"), 75);      // a directory is no file
  EXPECT_EQ(open("orders\\..\\o1"), 64);  // no way out of the data directory
  EXPECT_EQ(open("orders\\o1/x"), 64);
  EXPECT_EQ(open("orders\\"), 64);
  EXPECT_EQ(open("orders\\o1"), 0);
}

}  // namespace
