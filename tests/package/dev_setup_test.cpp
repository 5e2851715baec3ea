// ./dev as a newcomer without root meets it: each command asks only for its own Debian packages,
// and where it cannot install them it says what to run with sudo or as root, without making sudo
// ask for a password that would not help.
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
// an apt-get that records being called and fails, and optionally a sudo.
class DevSetupTest : public testing::Test {
 protected:
  void SetUp() override {
    bin_ = fs::temp_directory_path() / ("insects-dev-setup-" + std::to_string(::getpid()));
    fs::remove_all(bin_);
    fs::create_directories(bin_);
    for (const char* tool : {"dirname", "grep", "cat", "env"}) {
      const std::string real = runCommand(std::string("command -v ") + tool);
      fs::create_symlink(real.substr(0, real.find('\n')), bin_ / tool);
    }
    groups("newcomer users");
    script("dpkg-query", "echo not-installed");
    script("apt-get",
           "echo called >> " + shellQuote((bin_ / "apt-called").string()) + "; exit 100");
  }
  void TearDown() override { fs::remove_all(bin_); }

  // The user "newcomer", uid 1000, in these groups.
  void groups(const std::string& names) {
    script("id",
           "case \"$1\" in -u) echo 1000 ;; -un) echo newcomer ;; -Gn) echo " + names + " ;; esac");
  }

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
    {"run",
     {"g++", "cmake", "make", "pkg-config", "libncurses-dev", "libasound2-dev", "man-db", "less"}},
    {"check",
     {"g++", "cmake", "make", "pkg-config", "libncurses-dev", "libasound2-dev", "libgtest-dev",
      "python3"}},
    {"test",
     {"g++",
      "cmake",
      "make",
      "pkg-config",
      "libncurses-dev",
      "libasound2-dev",
      "man-db",
      "less",
      "libgtest-dev",
      "tmux",
      "procps",
      "dpkg-dev",
      "file",
      "lintian",
      "libasound2-plugins",
      "emscripten",
      "python3",
      "brotli",
      "chromium",
      "chromium-driver",
      "python3-selenium"}},
    {"bench",
     {"g++", "cmake", "make", "pkg-config", "libncurses-dev", "libasound2-dev", "libbenchmark-dev",
      "tmux", "dialog", "less", "python3", "strace"}},
    {"package",
     {"g++", "cmake", "make", "pkg-config", "libncurses-dev", "libasound2-dev", "man-db", "less",
      "dpkg-dev", "file", "lintian"}},
    {"web", {"cmake", "make", "emscripten", "python3", "brotli"}},
};

TEST_F(DevSetupTest, WithoutRootOrSudoEachCommandNamesItsPackagesAndTheCommandForRoot) {
  for (const auto& c : kCases) {
    const Outcome out = dev(c.command);
    EXPECT_EQ(out.status, 1) << c.command << "\n" << out.output;
    EXPECT_EQ(namedAsMissing(out.output), c.packages) << c.command << "\n" << out.output;
    EXPECT_NE(out.output.find("su -c 'apt-get update && apt-get install --no-install-recommends "),
              std::string::npos)
        << out.output;
    EXPECT_EQ(out.output.find("sudo"), std::string::npos) << out.output;
    EXPECT_EQ(out.output.find("command not found"), std::string::npos) << out.output;
  }
  EXPECT_FALSE(fs::exists(bin_ / "apt-called"));
}

// Where sudo is there: used when it lets the user in without a password or the user is in the
// group that Debian's sudoers let in (sudo then asks for the password); else never called but to
// ask without a password. Each message offers the sudo line beside root's.
TEST_F(DevSetupTest, WithSudoItIsUsedWhereItWouldLetTheUserInAndOfferedInTheMessage) {
  const struct {
    std::string name;
    bool withoutPassword;
    std::string groups;
    bool allowed;
  } rows[] = {
      {"sudo lets the user in without a password", true, "newcomer users", true},
      {"a member of the group sudo, whom sudo asks for the password", false, "newcomer sudo", true},
      {"a user sudo would refuse", false, "newcomer users", false},
  };
  const std::string calls = (bin_ / "sudo-calls").string();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove(bin_ / "apt-called");
    fs::remove(calls);
    groups(row.groups);
    script("sudo", "echo \"$*\" >> " + shellQuote(calls) + "\n[ \"$*\" = '-n true' ] && exit " +
                       (row.withoutPassword ? "0" : "1") + "\nexec \"$@\"");
    const Outcome out = dev("run");
    EXPECT_EQ(out.status, 1) << out.output;
    EXPECT_EQ(fs::exists(bin_ / "apt-called"), row.allowed) << out.output;
    std::ifstream in(calls);
    for (std::string call; std::getline(in, call);) {
      if (!row.allowed) {
        EXPECT_EQ(call, "-n true") << "sudo would ask for a password";
      }
    }
    const std::string install = "apt-get update && apt-get install --no-install-recommends g++";
    EXPECT_NE(out.output.find("Install them with sudo or as root"), std::string::npos)
        << out.output;
    EXPECT_NE(out.output.find("sudo sh -c '" + install), std::string::npos) << out.output;
    EXPECT_NE(out.output.find("su -c '" + install), std::string::npos) << out.output;
    EXPECT_EQ(
        out.output.find("newcomer is not in the group sudo: it would refuse") != std::string::npos,
        !row.allowed)
        << out.output;
  }
}

}  // namespace
