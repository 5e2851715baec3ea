// Installing into a prefix, and starting the installed command from another directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using testing_support::runCommand;
using testing_support::shellQuote;
using testing_support::TmuxSession;

TEST(InstallTest, TheInstalledCommandFindsItsTextsFromAnyDirectory) {
  const fs::path prefix =
      fs::temp_directory_path() / ("insects-install-" + std::to_string(::getpid()));
  fs::remove_all(prefix);
  const std::string log = runCommand("cmake --install " + shellQuote(INSECTS_BUILD_DIR) +
                                     " --prefix " + shellQuote(prefix.string()) + " 2>&1");
  ASSERT_TRUE(fs::exists(prefix / "bin" / "insects")) << log;
  EXPECT_TRUE(fs::exists(prefix / "share" / "insects" / "orders" / "o26"));
  EXPECT_TRUE(fs::exists(prefix / "share" / "insects" / "azarthro" / "barthros"));
  // The manual page is compressed and names the texts' folder of this prefix.
  const fs::path manual = prefix / "share" / "man" / "man1" / "insects.1.gz";
  ASSERT_TRUE(fs::exists(manual));
  EXPECT_NE(runCommand("gzip -dc " + shellQuote(manual.string()))
                .find((prefix / "share" / "insects").string()),
            std::string::npos);
  EXPECT_TRUE(fs::exists(prefix / "share" / "doc" / "insects" / "copyright"));

  const fs::path elsewhere = prefix / "elsewhere";
  fs::create_directories(elsewhere);
  // The program itself, started without the command, finds the installed texts too.
  EXPECT_EQ(runCommand("cd " + shellQuote(elsewhere.string()) + " && unset INSECTS_DATA && " +
                       shellQuote((prefix / "libexec" / "insects" / "insects").string()) +
                       " --topic 26 2>&1 | head -1"),
            runCommand("head -1 " + shellQuote(INSECTS_SOURCE_DIR "/data/orders/o26") +
                       " | tr -d '\\r'"));
  if (testing_support::haveTmux()) {
    TmuxSession t(shellQuote((prefix / "bin" / "insects").string()), elsewhere.string());
    ASSERT_TRUE(t.toMainMenu());
    t.line("1");
    ASSERT_TRUE(t.waitForRow(1, "THE MAJOR GROUPS OF INSECTS ETC."));
    t.line("26");
    ASSERT_TRUE(t.waitForRow(1, "DIPTERA")) << t.row(1);
    t.keys("C-\\\\");  // Ctrl-backslash, the Ctrl-Break of the terminal
    EXPECT_EQ(t.exitStatus(), 0);
  }
  fs::remove_all(prefix);
}

}  // namespace
