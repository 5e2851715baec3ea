// Reading the data files: the line rules.
#include "reference/data_file_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
      {"a\r\nb", V{"a", "b"}},                // the last line needs no line end
      {"a\rb\r", V{"a", "b"}},                // a carriage return alone ends a line
      {"t\r\na\nb\r\n", V{"t", "a\nb"}},      // after a carriage-return line end, a lone
      {"t\r\na\n\rb\r\n", V{"t", "a\n\rb"}},  // line feed is a character, and so is a
      {std::string("t\ra\n\0\rb", 7), V{"t", "a\n\rb"}},  // carriage return right after it
      // A text whose first line end is a lone line feed has line feeds for line ends; a carriage
      // return, alone or with a line feed, ends a line there too.
      {"a\nb\n", V{"a", "b"}},
      {"a\nb\r\nc\rd", V{"a", "b", "c", "d"}},
      {"a\n\n\nb", V{"a", "", "", "b"}},
      {"a\n\rb", V{"a", "", "b"}},
      {std::string("a\0\nb\0\n\0", 7), V{"a", "b"}},
      {"\r\n\r\n", V{"", ""}},  // two line ends: one empty line each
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
  DataFileReader reader(std::make_unique<MemoryStream>("abc\r\ndef", 4, /*failAfterReads=*/1,
                                                       console::kDeviceIoError));
  std::string line;
  EXPECT_EQ(reader.readLine(line), 0);
  EXPECT_EQ(line, "abc");
  EXPECT_EQ(reader.readLine(line), 57);
}

}  // namespace
