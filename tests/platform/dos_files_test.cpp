// The data files on the real disk: names matched without regard to case, failures as error
// codes, and the error trap's retry of an opening once the missing file is put in place.
#include "platform/files/dos_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/program_harness.h"

namespace {

using reference::DataFileReader;
using shell::ScreenId;
using testing_support::ProgramHarness;

const std::string kInsert = "INSERT proper disk, and then Press ENTER to resume:";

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
    std::unique_ptr<shell::ByteStream> stream;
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

// A name matches only a name of its own length: "O1" is not "o10", nor "O10" "o1".
TEST_F(DosFilesTest, ANameThatBeginsAnotherIsNotIt) {
  write("orders/o1", "one\r\n");
  write("orders/o10", "ten\r\n");
  std::string line;
  EXPECT_EQ(open("ORDERS\\O10", &line), 0);
  EXPECT_EQ(line, "ten");
  EXPECT_EQ(open("ORDERS\\O1", &line), 0);
  EXPECT_EQ(line, "one");
  EXPECT_EQ(open("ORDERS\\O", &line), 53);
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

// One file system for the run, its folders' names kept after the first reading: names of
// another letter case are matched from them, and a name that came or went since is read again.
TEST_F(DosFilesTest, NamesAreMatchedWithoutRegardToCaseAfterTheirFolderWasReadOnce) {
  write("Orders/O1", "one\r\n");
  write("Orders/o2", "two\r\n");
  platform::DosFileSystem files(root_.string());
  auto firstLine = [&](const std::string& dosPath) {
    std::unique_ptr<shell::ByteStream> stream;
    if (const int code = files.open(dosPath, stream)) return "error " + std::to_string(code);
    DataFileReader reader(std::move(stream));
    std::string line;
    reader.readLine(line);
    return line;
  };
  EXPECT_EQ(firstLine("orders\\o1"), "one");
  EXPECT_EQ(firstLine("ORDERS\\O2"), "two");
  EXPECT_TRUE(files.names("oRdErS\\O2"));
  EXPECT_FALSE(files.names("orders\\o3"));
  write("Orders/o3", "three\r\n");  // after the folder was read
  EXPECT_EQ(firstLine("orders\\O3"), "three");
  std::filesystem::rename(root_ / "Orders" / "O1", root_ / "Orders" / "old");
  write("Orders/o1", "new one\r\n");
  EXPECT_EQ(firstLine("ORDERS\\O1"), "new one");
  std::filesystem::remove(root_ / "Orders" / "o2");
  EXPECT_EQ(firstLine("orders\\o2"), "error 53");
  EXPECT_EQ(firstLine("orders\\OLD"), "one");
}

// On the real file system: a directory and then a file missing, put in place while the prompt
// waits; ENTER tries the same opening again.
TEST(DosFilesTrapTest, MissingAndThenPutInPlace) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("insects-trap-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  platform::DosFileSystem disk(root.string());
  ProgramHarness h;
  shell::App app(h.con, h.trap, disk, h.player);
  int prompts = 0;
  std::vector<std::string> promptRows;
  h.host.onIdleWait = [&] {
    promptRows.push_back(h.row(1));
    switch (++prompts) {
      case 1:
        fs::create_directories(root / "orders");
        break;  // the directory was missing
      case 2:
        std::ofstream(root / "orders" / "o9", std::ios::binary) << "MAYFLIES\r\nrev\r\nbody\r\n";
        break;
      default:
        throw testing_support::FakeHost::OutOfInput{};
    }
    h.host.line("");
  };
  try {
    for (shell::State s = shell::to::ViewerStart{"orders\\o9"}; s == ScreenId::ViewerStart;)
      s = program::enterScreen(app, s);
  } catch (const testing_support::FakeHost::OutOfInput&) {
  }
  ASSERT_EQ(promptRows.size(), 3u);
  EXPECT_EQ(promptRows[0], kInsert);  // code 76: the directory
  EXPECT_EQ(promptRows[1], kInsert);  // code 53: the file
  EXPECT_EQ(h.row(1), "MAYFLIES");
  EXPECT_EQ(h.row(4), "body");
  fs::remove_all(root);
}

}  // namespace
