// ./dev as a newcomer without root meets it: each command asks only for its own Debian packages,
// and without root and a working sudo it installs nothing but says what to run as root.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tests/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using testing_support::runCommand;
using testing_support::shellQuote;

// A PATH of stand-ins: a user who is not root, a package database where nothing is installed,
// an apt-get that records being called, and optionally a sudo that refuses.
class DevSetupTest : public testing::Test {
 protected:
  void SetUp() override {
    bin_ = fs::temp_directory_path() / ("insects-dev-setup-" + std::to_string(::getpid()));
    fs::remove_all(bin_);
    fs::create_directories(bin_);
    for (const char* tool : {"dirname", "grep", "cat"}) {
      const std::string real = runCommand(std::string("command -v ") + tool);
      fs::create_symlink(real.substr(0, real.find('\n')), bin_ / tool);
    }
    script("id", "echo 1000");
    script("dpkg-query", "echo not-installed");
    script("apt-get", "echo called >> " + shellQuote((bin_ / "apt-called").string()));
  }
  void TearDown() override { fs::remove_all(bin_); }

  void script(const std::string& name, const std::string& body) {
    std::ofstream(bin_ / name) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(bin_ / name, fs::perms::owner_all);
  }

  struct Outcome {
    int status;
    std::string output;
  };
  Outcome dev(const std::string& command) {
    const std::string line = "env -i PATH=" + shellQuote(bin_.string()) + " JOBS=1 /bin/bash " +
                             shellQuote(std::string(INSECTS_SOURCE_DIR) + "/dev") + " " + command +
                             " </dev/null 2>&1";
    std::string output;
    FILE* pipe = ::popen(line.c_str(), "r");
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
  }

  fs::path bin_;
};

// The packages ./dev names as missing when none is installed, from its message.
std::set<std::string> namedAsMissing(const std::string& output) {
  const std::string lead = "these Debian packages are missing: ";
  const std::size_t start = output.find(lead);
  if (start == std::string::npos) return {};
  std::istringstream in(
      output.substr(start + lead.size(), output.find('\n', start) - start - lead.size()));
  std::set<std::string> names;
  for (std::string name; in >> name;) names.insert(name);
  return names;
}

// Every package each command needs, all of them: one too few or too many shows.
const struct {
  std::string command;
  std::set<std::string> packages;
} kCases[] = {
    {"run", {"g++", "cmake", "make", "pkg-config", "libncurses-dev", "libasound2-dev"}},
    {"check",
     {"g++", "cmake", "make", "pkg-config", "libncurses-dev", "libasound2-dev", "libgtest-dev",
      "python3"}},
    {"test",
     {"g++", "cmake", "make", "pkg-config", "libncurses-dev", "libasound2-dev", "libgtest-dev",
      "tmux", "procps", "dpkg-dev", "file", "lintian", "emscripten", "python3", "chromium",
      "chromium-driver", "python3-selenium"}},
    {"bench",
     {"g++", "cmake", "make", "pkg-config", "libncurses-dev", "libasound2-dev", "libbenchmark-dev",
      "tmux", "dialog", "less", "python3", "strace"}},
    {"package",
     {"g++", "cmake", "make", "pkg-config", "libncurses-dev", "libasound2-dev", "dpkg-dev", "file",
      "lintian"}},
    {"web", {"cmake", "make", "emscripten", "python3"}},
};

TEST_F(DevSetupTest, WithoutRootOrSudoEachCommandNamesItsPackagesAndTheCommandForRoot) {
  for (const auto& c : kCases) {
    const Outcome out = dev(c.command);
    EXPECT_EQ(out.status, 1) << c.command << "\n" << out.output;
    EXPECT_EQ(namedAsMissing(out.output), c.packages) << c.command << "\n" << out.output;
    EXPECT_NE(out.output.find("su -c 'apt-get update && apt-get install --no-install-recommends "),
              std::string::npos)
        << out.output;
    EXPECT_EQ(out.output.find("command not found"), std::string::npos) << out.output;
  }
  EXPECT_FALSE(fs::exists(bin_ / "apt-called"));
}

TEST_F(DevSetupTest, ASudoThatRefusesEndsInTheSameMessage) {
  script("sudo", "echo 'user is not in the sudoers file' >&2; exit 1");
  const Outcome out = dev("run");
  EXPECT_EQ(out.status, 1) << out.output;
  EXPECT_NE(out.output.find("su -c 'apt-get update && apt-get install --no-install-recommends g++"),
            std::string::npos)
      << out.output;
}

}  // namespace
