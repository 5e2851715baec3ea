// The printer of the printer echo, with a stand-in spooler on the PATH that records its jobs.
#include "platform/printer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class PrinterTest : public testing::Test {
 protected:
  void SetUp() override {
    // The program ignores SIGPIPE while it runs, so a spooler that has gone shows as a failed
    // write; the test does the same.
    oldPipeHandler_ = ::signal(SIGPIPE, SIG_IGN);
    root_ = fs::temp_directory_path() / ("insects-printer-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "bin");
    const fs::path lpr = root_ / "bin" / "lpr";
    // One line in `jobs` per start; then either take the job into `printed` or quit unread.
    std::ofstream(lpr) << "#!/bin/sh\n"
                          "echo started >> \"$INSECTS_TEST_JOBS\"\n"
                          "[ -n \"$INSECTS_TEST_QUIT\" ] && exit 0\n"
                          "exec cat >> \"$INSECTS_TEST_PRINTED\"\n";
    fs::permissions(lpr, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    ::setenv("PATH", ((root_ / "bin").string() + ":" + oldPath_).c_str(), 1);
    ::setenv("INSECTS_TEST_JOBS", (root_ / "jobs").c_str(), 1);
    ::setenv("INSECTS_TEST_PRINTED", (root_ / "printed").c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", oldPath_.c_str(), 1);
    ::unsetenv("INSECTS_TEST_QUIT");
    ::signal(SIGPIPE, oldPipeHandler_);
    fs::remove_all(root_);
  }
  std::string contents(const char* name) const {
    std::ifstream in(root_ / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path root_;
  std::string oldPath_;
  sighandler_t oldPipeHandler_ = SIG_DFL;
};

TEST_F(PrinterTest, EverythingEchoedBecomesOneJob) {
  {
    platform::Printer printer;
    for (char c : std::string("A\r\nline two\r\n")) {
      EXPECT_EQ(printer.write(static_cast<std::uint8_t>(c)), 0);
    }
  }  // the end of the run closes the job and waits for the spooler
  EXPECT_EQ(contents("printed"), "A\r\nline two\r\n");
  EXPECT_EQ(contents("jobs"), "started\n");
}

TEST_F(PrinterTest, NoSpoolerIsADeviceFault) {
  ::setenv("PATH", (root_ / "nothing-here").c_str(), 1);
  platform::Printer printer;
  EXPECT_EQ(printer.write('A'), 25);
  EXPECT_EQ(printer.write('A'), 25);  // and stays one on every attempt
}

TEST_F(PrinterTest, ASpoolerThatStopsTakingOutputIsADeviceFaultAndTheNextAttemptStartsAnother) {
  ::setenv("INSECTS_TEST_QUIT", "1", 1);
  {
    platform::Printer printer;
    int result = 0;
    // The first bytes may still fit in the pipe before the spooler has gone.
    for (int i = 0; i < 1 << 20 && result == 0; ++i) result = printer.write('x');
    EXPECT_EQ(result, 25);
    ::unsetenv("INSECTS_TEST_QUIT");
    EXPECT_EQ(printer.write('B'), 0);
  }
  EXPECT_EQ(contents("jobs"), "started\nstarted\n");
  EXPECT_EQ(contents("printed"), "B");
}

}  // namespace
