// The Debian package made from this build tree: its name, control fields and file list, and a
// real install into a scratch root with dpkg, a run of the installed command from another
// directory, and the removal that must leave no file behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "tests/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using testing_support::runCommand;
using testing_support::shellQuote;
using testing_support::TmuxSession;

struct Result {
  int status;
  std::string output;
};

Result run(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return {-1, {}};
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

bool have(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Package names in a Depends field (or in the owners dpkg -S names), without versions or
// architectures.
std::set<std::string> packageNames(const std::string& depends) {
  std::set<std::string> names;
  std::string name;
  bool inName = true;
  for (char c : depends + ",") {
    if (c == ',' || c == '|') {
      if (!name.empty()) names.insert(name);
      name.clear();
      inName = true;
    } else if (inName &&
               (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '.' || c == '-')) {
      name += c;
    } else if (!name.empty() || c != ' ') {
      inName = false;
    }
  }
  return names;
}

class PackageTest : public testing::Test {
 protected:
  // One package for all the tests, made by CPack in a scratch folder.
  static void SetUpTestSuite() {
    std::string missing;
    for (const char* tool : {"dpkg", "dpkg-deb", "dpkg-shlibdeps", "file", "readelf"})
      if (!have(tool)) missing += std::string(" ") + tool;
    if (!missing.empty() || !fs::exists(fs::path(INSECTS_BUILD_DIR) / "CPackConfig.cmake")) {
      skipReason_ = "no Debian package tools here (missing:" + missing + ")";
      return;
    }
    scratch_ = fs::temp_directory_path() / ("insects-package-" + std::to_string(::getpid()));
    fs::remove_all(scratch_);
    fs::create_directories(scratch_);
    const Result made =
        run(shellQuote(INSECTS_CPACK) + " --config " +
            shellQuote((fs::path(INSECTS_BUILD_DIR) / "CPackConfig.cmake").string()) + " -B " +
            shellQuote((scratch_ / "out").string()));
    cpackLog_ = made.output;
    if (fs::exists(scratch_ / "out"))
      for (const auto& entry : fs::directory_iterator(scratch_ / "out"))
        if (entry.path().extension() == ".deb") deb_ = entry.path();
  }
  static void TearDownTestSuite() {
    if (!scratch_.empty()) fs::remove_all(scratch_);
  }
  void SetUp() override {
    if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
    ASSERT_FALSE(deb_.empty()) << cpackLog_;
  }

  static std::string field(const std::string& name) {
    std::string value = runCommand("dpkg-deb -f " + shellQuote(deb_.string()) + " " + name);
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
  static std::string architecture() {
    std::string arch = runCommand("dpkg --print-architecture");
    arch.erase(arch.find_last_not_of('\n') + 1);
    return arch;
  }

  static inline std::string skipReason_;
  static inline std::string cpackLog_;
  static inline fs::path scratch_;
  static inline fs::path deb_;
};

TEST_F(PackageTest, NameAndControlFields) {
  EXPECT_EQ(deb_.filename().string(), "insects_1.0-1_" + architecture() + ".deb");
  const std::map<std::string, std::string> expected = {
      {"Package", "insects"},   {"Version", "1.0-1"},     {"Architecture", architecture()},
      {"Section", "education"}, {"Priority", "optional"}, {"Recommends", "libasound2"},
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(field(name), value) << name;
  EXPECT_NE(field("Maintainer").find('@'), std::string::npos);
  EXPECT_NE(field("Description").find("arthropods"), std::string::npos);
  // Computed from the program, so with the versions its symbols need.
  const std::string depends = field("Depends");
  const std::size_t libc = depends.find("libc6 (>= ");
  ASSERT_NE(libc, std::string::npos) << depends;
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(depends[libc + 10]))) << depends;
}

TEST_F(PackageTest, FilesAreTheProgramTheTextsAndTheDocumentationUnderUsr) {
  const Result listing = run("dpkg-deb -c " + shellQuote(deb_.string()));
  ASSERT_EQ(listing.status, 0) << listing.output;
  std::map<std::string, std::string> modes;  // path -> mode string, e.g. "-rwxr-xr-x"
  for (const std::string& line : lines(listing.output)) {
    std::istringstream in(line);
    std::string mode, owner, size, date, time, path;
    in >> mode >> owner >> size >> date >> time >> path;
    EXPECT_EQ(owner, "root/root") << line;
    EXPECT_EQ(path.rfind("./usr/", 0), 0u) << line;
    EXPECT_EQ(path.rfind("./usr/local", 0), std::string::npos) << line;
    if (mode[0] == 'd') {
      EXPECT_EQ(mode, "drwxr-xr-x") << line;
    }
    modes[path] = mode;
  }
  const std::map<std::string, std::string> expected = {
      {"./usr/bin/insects", "-rwxr-xr-x"},
      {"./usr/libexec/insects/insects", "-rwxr-xr-x"},
      {"./usr/share/man/man1/insects.1.gz", "-rw-r--r--"},
      {"./usr/share/doc/insects/copyright", "-rw-r--r--"},
      {"./usr/share/doc/insects/changelog.Debian.gz", "-rw-r--r--"},
      {"./usr/share/insects/azarthro/barthros", "-rw-r--r--"},
  };
  for (const auto& [path, mode] : expected) EXPECT_EQ(modes[path], mode) << path;
  for (int n = 1; n <= 28; ++n)
    EXPECT_EQ(modes.count("./usr/share/insects/orders/o" + std::to_string(n)), 1u) << n;
  for (int n = 29; n <= 38; ++n)
    EXPECT_EQ(modes.count("./usr/share/insects/fa/fa" + std::to_string(n)), 1u) << n;
}

TEST_F(PackageTest, InstallsRunsFromAnotherDirectoryAndRemovesEveryFile) {
  // A scratch dpkg database that knows the packages Depends names, as this machine has them, so
  // that dpkg checks the dependencies and their versions.
  const fs::path root = scratch_ / "root";
  const fs::path admin = root / "var" / "lib" / "dpkg";
  fs::create_directories(admin / "info");
  fs::create_directories(admin / "updates");
  std::string status;
  for (const std::string& name : packageNames(field("Depends")))
    status += runCommand("dpkg-query -s " + shellQuote(name) + " 2>/dev/null") + "\n";
  {
    std::ofstream out(admin / "status");
    out << status;
  }
  // dpkg runs ldconfig and start-stop-daemon from the system folders, which are not on an
  // ordinary user's PATH on Debian.
  const std::string dpkg =
      "PATH=\"$PATH:/usr/local/sbin:/usr/sbin:/sbin\" dpkg --root=" + shellQuote(root.string()) +
      " --log=/dev/null --force-not-root";
  const Result installed = run(dpkg + " -i " + shellQuote(deb_.string()));
  ASSERT_EQ(installed.status, 0) << installed.output;
  EXPECT_EQ(installed.output.find("dependency problems"), std::string::npos) << installed.output;

  // Every library the program loads comes from a package named in Depends.
  const std::set<std::string> depends = packageNames(field("Depends"));
  const std::string program = (root / "usr/libexec/insects/insects").string();
  const std::string dynamic = runCommand("readelf -d " + shellQuote(program));
  int libraries = 0;
  for (const std::string& entry : lines(dynamic)) {
    if (entry.find("(NEEDED)") == std::string::npos) continue;
    const std::size_t open = entry.find('['), close = entry.find(']', open);
    const std::string library = entry.substr(open + 1, close - open - 1);
    ++libraries;
    const std::string owners = runCommand("dpkg -S " + shellQuote("*/" + library));
    bool covered = false;
    for (const std::string& line : lines(owners))
      for (const std::string& owner : packageNames(line.substr(0, line.find(": /"))))
        covered = covered || depends.count(owner) > 0;
    EXPECT_TRUE(covered) << library << " comes from " << owners;
  }
  EXPECT_GT(libraries, 0) << dynamic;

  const std::string manual =
      runCommand("gzip -dc " + shellQuote((root / "usr/share/man/man1/insects.1.gz").string()));
  EXPECT_EQ(manual.rfind(".TH INSECTS 1", 0), 0u);
  EXPECT_NE(manual.find(".IR /usr/share/insects"), std::string::npos);

  if (testing_support::haveTmux()) {
    const fs::path elsewhere = scratch_ / "elsewhere";
    fs::create_directories(elsewhere);
    TmuxSession t(shellQuote((root / "usr/bin/insects").string()), elsewhere.string());
    ASSERT_TRUE(t.waitForRow(6, "M O R V A N T E L I C"));
    t.keys("Enter");
    ASSERT_TRUE(t.waitForRow(1, "MORVANTELIC INSECTS"));
    t.keys("C-\\\\");  // Ctrl-backslash, the Ctrl-Break of the terminal
    EXPECT_EQ(t.exitStatus(), 0);
  }

  const Result removed = run(dpkg + " -r insects");
  ASSERT_EQ(removed.status, 0) << removed.output;
  std::string left;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.path().string().rfind(admin.string(), 0) != 0 && entry.path() != root / "var" &&
        entry.path() != root / "var" / "lib")
      left += entry.path().string() + "\n";
  EXPECT_EQ(left, "");
}

TEST_F(PackageTest, LintianReportsNoErrors) {
  if (!have("lintian")) GTEST_SKIP() << "lintian is not installed";
  // Its temporary files in the scratch folder, which goes with the tests: lintian leaves some.
  const fs::path temporary = scratch_ / "lintian-tmp";
  fs::create_directories(temporary);
  const Result report =
      run("TMPDIR=" + shellQuote(temporary.string()) + " lintian " + shellQuote(deb_.string()));
  for (const std::string& line : lines(report.output)) EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
}

}  // namespace
