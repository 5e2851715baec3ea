// The built program started from a folder without texts: the options that print the texts, and
// the ways it finds its texts (beside the build tree, the installed folder, --data and
// INSECTS_DATA) or says where it looked; the screens started from there in a real terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "reference/data_file_reader.h"
#include "tests/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using testing_support::shellQuote;
using testing_support::TmuxSession;

const fs::path kSourceData = fs::path(INSECTS_SOURCE_DIR) / "data";

struct Outcome {
  int status;
  std::string out, err;
};

// Runs `command` in the shell, in `folder`, without standard input and without INSECTS_DATA
// unless the command sets it; its standard error goes through `errFile`.
Outcome runIn(const std::string& command, const fs::path& folder, const fs::path& errFile) {
  const std::string line = "cd " + shellQuote(folder.string()) + " && unset INSECTS_DATA && " +
                           command + " </dev/null 2>" + shellQuote(errFile.string());
  Outcome result{-1, {}, {}};
  FILE* pipe = ::popen(line.c_str(), "r");
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errFile);
  result.err.assign(std::istreambuf_iterator<char>(in), {});
  fs::remove(errFile);
  return result;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Line `number` of a bundled text (plain ASCII in the lines used here), read as bytes up to its
// CR LF.
std::string lineOf(const std::string& relative, int number) {
  std::ifstream in(kSourceData / relative, std::ios::binary);
  std::string line;
  for (int i = 0; i < number; ++i) {
    std::getline(in, line, '\r');
    in.ignore(1);  // the LF
  }
  return line;
}

std::string titleOf(const std::string& relative) {
  return lineOf(relative, 1);
}

class CommandLineTest : public testing::Test {
 protected:
  void SetUp() override {
    scratch_ =
        fs::temp_directory_path() / ("insects-command-line-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(scratch_);
    fs::create_directories(scratch_ / "empty");
  }
  void TearDown() override { fs::remove_all(scratch_); }
  Outcome run(const std::string& command, const fs::path& folder) {
    return runIn(command, folder, scratch_ / "stderr");
  }

  fs::path scratch_;
};

// The build tree's program beside the source's data folder (the usual `build/`), run from an
// empty folder.
TEST_F(CommandLineTest, TheOptionsPrintTheTextsAsPlainUtf8WithTheirExitStatus) {
  const fs::path program = INSECTS_BINARY;
  if (fs::weakly_canonical(program.parent_path() / ".." / "data") !=
      fs::weakly_canonical(kSourceData))
    GTEST_SKIP() << "the build tree is not beside the data folder";
  const struct {
    std::string arguments;
    int status;
    std::vector<std::string> first;  // the first lines of the output
    std::string error;               // a part of the message on standard error
  } cases[] = {
      // The title, then the body without the revision line.
      {"--topic 12",
       0,
       {titleOf("orders/o12"), lineOf("orders/o12", 3), lineOf("orders/o12", 4)},
       ""},
      {"--topic 38", 0, {titleOf("fa/fa38")}, ""},
      {"--topic=5", 0, {titleOf("orders/o5")}, ""},
      {"--topic 0", 2, {}, "no topic \"0\""},
      {"--topic 39", 2, {}, "no topic \"39\""},
      {"--topic 05", 2, {}, "no topic \"05\""},
      {"--topic", 2, {}, "--topic needs a value"},
      // A name under V, a letter without a list, found in its inverted form under S and named
      // in its natural form.
      {"--find violin spider",
       0,
       {"Violin spider", "   2  " + titleOf("orders/o2"), "  31  " + titleOf("fa/fa31")},
       ""},
      {"--find VELVET ant", 0, {"Cow killer (velvet ant)"}, ""},
      {"--find xylophonist", 1, {}, "no index entry contains these words"},
      {"--find", 2, {}, "--find needs a word"},
      {"--topics", 0, {" 1  " + titleOf("orders/o1"), " 2  " + titleOf("orders/o2")}, ""},
      {"--version", 0, {"insects 1.0"}, ""},
      // The key needs no texts: the empty folder is enough.
      {"--key", 0, {"IDENTIFICATION KEY FOR INSECTS ETC. (AS ADULTS)"}, ""},
      {"--key 5", 0, {"Couplet 5 (from couplet 4)"}, ""},
      {"--key=K40", 0, {"Couplet 40 (from couplet 1)"}, ""},
      {"--key 43", 2, {}, "no couplet \"43\": the couplets are 1 to 42"},
      {"--key 05", 2, {}, "no couplet \"05\""},
      {"--key 3 --topics", 2, {}, "only one of"},
      {"--help",
       0,
       {"usage: insects [--data DIR] [--topic N | --find WORDS... | --topics | --key [N] | "
        "--help | --version]"},
       ""},
      {"extra", 2, {}, "usage: insects [--data DIR]"},
      {"--topics --topic 3", 2, {}, "only one of"},
      // Control characters in an argument are named made visible, never sent to the terminal.
      {"\"$(printf '\\033]0;PWNED\\033\\\\')\"", 2, {}, "unknown argument \"^[]0;PWNED^[\\\""},
      {"--topic \"$(printf '\\033[2J')\"", 2, {}, "no topic \"^[[2J\""},
      {"--data \"$(printf '/no\\033[2Jthing')\" --topics",
       1,
       {},
       "/no^[[2Jthing (named by --data)"},
      {"\"$(printf 'caf\\303\\251\\302\\233\\233')\"", 2, {}, "\"caf\xC3\xA9M-^[M-^[\""},
      // An output that cannot be written is a failure, for every option that prints.
      {"--help >/dev/full", 1, {}, "the output could not be written"},
      {"--version >/dev/full", 1, {}, "the output could not be written"},
      {"--version >&-", 1, {}, "the output could not be written"},
      {"--topics >/dev/full", 1, {}, "the output could not be written"},
  };
  for (const auto& c : cases) {
    const Outcome r = run(shellQuote(program.string()) + " " + c.arguments, scratch_ / "empty");
    EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.err;
    const std::vector<std::string> lines = linesOf(r.out);
    ASSERT_GE(lines.size(), c.first.size()) << c.arguments << "\n" << r.out;
    for (std::size_t i = 0; i < c.first.size(); ++i)
      EXPECT_EQ(lines[i], c.first[i]) << c.arguments << " line " << i + 1;
    if (c.status != 0) {
      EXPECT_EQ(r.out, "") << c.arguments;
    }
    if (!c.error.empty()) {
      EXPECT_NE(r.err.find(c.error), std::string::npos) << c.arguments << r.err;
    }
    if (c.status == 0) {
      EXPECT_EQ(r.err, "") << c.arguments;
    }
    for (char ch : r.err)
      EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 || ch == '\n') << c.arguments << r.err;
  }

  // The topics are 38 lines; a text is UTF-8 with LF line ends and no control code, its code
  // page 437 frame lines turned into box-drawing glyphs.
  EXPECT_EQ(linesOf(run(shellQuote(program.string()) + " --topics", scratch_).out).size(), 38u);
  const std::string text = run(shellQuote(program.string()) + " --topic 1", scratch_).out;
  for (char c : text)
    EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n') << static_cast<int>(c);
  EXPECT_NE(text.find("\xE2\x95\x91"), std::string::npos);  // U+2551, code 186
  // So is the key, whose couplet's leads say where they can still end.
  const std::string key = run(shellQuote(program.string()) + " --key 5", scratch_).out;
  for (char c : key + run(shellQuote(program.string()) + " --key", scratch_).out)
    EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n') << static_cast<int>(c);
  EXPECT_NE(key.find("Can still end at: Mayflies (9)"), std::string::npos) << key;
  EXPECT_NE(key.find("End: topic 26, Order Diptera"), std::string::npos) << key;
}

TEST_F(CommandLineTest, TheTextsAreFoundWhereverTheyAreNamedOrSaidWhereTheyWereLookedFor) {
  // A copy of the program in a tree of its own: nothing beside it, nothing installed.
  const fs::path tree = scratch_ / "tree";
  fs::create_directories(tree / "libexec" / "insects");
  const fs::path program = tree / "libexec" / "insects" / "insects";
  fs::copy_file(INSECTS_BINARY, program);
  const std::string p = shellQuote(program.string());
  const fs::path empty = scratch_ / "empty";

  Outcome r = run(p + " --topic 26", empty);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  // Each folder looked in, with where it came from.
  const std::pair<fs::path, std::string> looked[] = {
      {empty, "the working folder"},
      {tree / "libexec" / "data", "beside the program's build tree"},
      {tree / "share" / "insects", "the installed folder"}};
  for (const auto& [folder, origin] : looked)
    EXPECT_NE(r.err.find("\n  " + folder.string() + " (" + origin + ")\n"), std::string::npos)
        << r.err;
  EXPECT_NE(r.err.find("--data DIR"), std::string::npos);
  EXPECT_NE(r.err.find("INSECTS_DATA"), std::string::npos);
  // So does the full-screen program, before it takes the terminal.
  r = run(p, empty);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(tree.string() + "/share/insects"), std::string::npos) << r.err;

  // Named by --data or INSECTS_DATA, and only there.
  const std::string title = titleOf("orders/o26");
  r = run(p + " --data " + shellQuote(kSourceData.string()) + " --topic 26", empty);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), title);
  r = run("INSECTS_DATA=" + shellQuote(kSourceData.string()) + " " + p + " --topic 26", empty);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), title);
  r = run("INSECTS_DATA=" + shellQuote(kSourceData.string()) + " " + p + " --data . --topic 26",
          empty);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("not in\n  " + empty.string() + " (named by --data)\nName"),
            std::string::npos)
      << r.err;
  // A wrong INSECTS_DATA is named as such, its control characters made visible; one that names
  // the installed folder (as the installed command sets it) is the installed folder.
  r = run("INSECTS_DATA=\"$(printf '/no\\033[2Jthing')\" " + p + " --topics", empty);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("not in\n  /no^[[2Jthing (named by INSECTS_DATA)\nName"), std::string::npos)
      << r.err;
  r = run("INSECTS_DATA=" + shellQuote((tree / "libexec" / ".." / "share" / "insects").string()) +
              " " + p + " --topics",
          empty);
  EXPECT_NE(r.err.find("not in\n  " + (tree / "libexec" / ".." / "share" / "insects").string() +
                       " (the installed folder)\nName"),
            std::string::npos)
      << r.err;

  // The working directory, then the installed folder.
  r = run(p + " --topic 26", kSourceData);
  EXPECT_EQ(r.status, 0) << r.err;
  fs::create_directories(tree / "share");
  fs::create_directory_symlink(kSourceData, tree / "share" / "insects");
  r = run(p + " --topic 26", empty);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), title);
}

TEST_F(CommandLineTest, TheScreensStartFromAnotherFolderAndATextMissingBesideTheOthersIsTrapped) {
  if (!testing_support::haveTmux()) GTEST_SKIP() << "tmux is not installed";
  // Every text but group 5's.
  const fs::path texts = scratch_ / "texts";
  fs::copy(kSourceData, texts, fs::copy_options::recursive);
  fs::remove(texts / "orders" / "o5");
  TmuxSession t(shellQuote(INSECTS_BINARY) + " --data " + shellQuote(texts.string()),
                (scratch_ / "empty").string());
  ASSERT_TRUE(t.waitForRow(6, "M O R V A N T E L I C"));
  t.keys("Enter");
  ASSERT_TRUE(t.waitForRow(1, "MORVANTELIC INSECTS"));
  t.line("1");
  ASSERT_TRUE(t.waitForRow(1, "THE MAJOR GROUPS OF INSECTS ETC."));
  t.line("26");
  ASSERT_TRUE(t.waitForRow(1, titleOf("orders/o26").substr(0, 20))) << t.row(1);
  t.line("5");
  ASSERT_TRUE(t.waitFor([&] {
    for (const std::string& row : t.screen())
      if (row.find("INSERT proper disk, and then Press ENTER to resume:") != std::string::npos)
        return true;
    return false;
  }));
  t.keys("C-\\\\");  // Ctrl-backslash, the Ctrl-Break of the terminal
  EXPECT_EQ(t.exitStatus(), 0);
}

// Texts larger than a read, in both kinds of line ends, each with a line across the end of a read:
// a topic comes out whole as UTF-8, and the index entries after the first read are found.
TEST_F(CommandLineTest, TextsLargerThanAReadComeOutWhole) {
  const std::size_t block = reference::DataFileReader::kBlockSize;
  // The body: lines of code page 437 with a frame character (186, U+2551) and an e acute (130),
  // one of them longer than two reads.
  std::vector<std::string> body;
  std::string expected = "A BIG TOPIC\n";
  for (std::size_t size = 0; size < 2 * block;) {
    std::string line = "\xBA line " + std::to_string(body.size()) + " caf\x82";
    if (body.size() == 100) line += std::string(2 * block, 'w');
    size += line.size() + 2;
    body.push_back(line);
  }
  for (std::string line : body) {
    for (std::size_t at; (at = line.find('\xBA')) != std::string::npos;)
      line.replace(at, 1, "\xE2\x95\x91");
    for (std::size_t at; (at = line.find('\x82')) != std::string::npos;)
      line.replace(at, 1, "\xC3\xA9");
    expected += line + "\n";
  }
  // The index of T: filler lines up to just before the end of the first read, then the names.
  std::vector<std::string> index;
  std::size_t size = 0;
  while (size + 40 < block) {
    index.push_back("Termite, filler " + std::to_string(index.size()) + " ..... 15");
    size += index.back().size() + 2;
  }
  index.push_back("Tick, deer ........................... 2, 29");  // across the end of the read
  for (int i = 0; i < 3000; ++i)
    index.push_back("Thrips, filler " + std::to_string(i) + " ..... 16");
  index.push_back("Ticks ..... 2");

  for (const std::string lineEnd : {"\r\n", "\n"}) {
    const fs::path data = scratch_ / "texts";
    fs::remove_all(data);
    fs::create_directories(data / "ORDERS");
    fs::create_directories(data / "fa");
    fs::create_directories(data / "azarthro");
    auto write = [&](const fs::path& path, const std::vector<std::string>& lines) {
      std::ofstream out(path, std::ios::binary);
      for (const std::string& line : lines) out << line << lineEnd;
    };
    std::vector<std::string> topic = {"A BIG TOPIC", "revision"};
    topic.insert(topic.end(), body.begin(), body.end());
    write(data / "ORDERS" / "O7", topic);
    write(data / "ORDERS" / "o2", {"ARACHNIDS", "revision", "body"});
    write(data / "fa" / "fa29", {"FIRST AID", "revision", "body"});
    write(data / "azarthro" / "Tarthros", index);
    ASSERT_GT(fs::file_size(data / "ORDERS" / "O7"), 2 * block);
    ASSERT_GT(fs::file_size(data / "azarthro" / "Tarthros"), block + 40);

    const std::string program = shellQuote(INSECTS_BINARY) + " --data " + shellQuote(data.string());
    Outcome r = run(program + " --topic 7", scratch_);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == expected) << "line ends " << testing::PrintToString(lineEnd) << ": "
                                   << r.out.size() << " bytes against " << expected.size();
    r = run(program + " --find ticks", scratch_);
    EXPECT_EQ(r.status, 1);  // lists of other letters missing
    EXPECT_EQ(linesOf(r.out),
              (std::vector<std::string>{"Deer tick", "   2  ARACHNIDS", "  29  FIRST AID", "Ticks",
                                        "   2  ARACHNIDS"}))
        << testing::PrintToString(lineEnd);
  }
}

}  // namespace
