#!/usr/bin/env python3
"""Runs a sample of one-line mutations against the whole test suite and reports which survive.

The mutations go to a copy of the source tree, never to the tree itself. Each replaces one exact
text (found once) in one source file of the copy, rebuilds, runs ctest until the first failure, and
puts the file back. A mutation that does not build counts apart; one whose text is no longer there
exactly once is reported stale and the run goes on (the exit status is then 1).

Usage: tools/mutation_sample.py [WORK_DIR] [FILTER,FILTER...]   (run from the source folder)
WORK_DIR holds the copy and its build and is kept, for a later run to build on; without it they go
to a temporary folder that is removed at the end. A filter is a sample's number, or a piece of the
file name or description of the mutations to run.

       tools/mutation_sample.py --check [SOURCE_DIR]
only looks for every mutation's text in the source tree, builds nothing, and fails listing those
that are stale (ctest runs this, so that the list is mended in the change that makes it stale).
"""
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# (sample, file, original, mutated, what the mutation does)
MUTATIONS = [
    # console: the screen model
    (1, "console/screen.cpp", "  if (bottom_ < kRows) clearRow(kRows);\n", "", "ClearScreen keeps row 25"),
    (1, "console/screen.cpp", "(row_ == kRows && bottom_ < kRows)", "(row_ == kRows && bottom_ < kRows - 1)",
     "row-25 scroll only below windows ending above row 24"),
    (1, "console/screen.cpp", "(column_ - 1) % 8 != 0", "(column_ - 1) % 4 != 0", "tab stops every 4"),
    (1, "console/screen.cpp", "      if (column_ >= kColumns) {", "      if (column_ > kColumns) {",
     "cursor-right boundary shifted"),
    (1, "console/screen.cpp", "if (static_cast<int>(text.size()) > room && column_ != 1)",
     "if (static_cast<int>(text.size()) >= room && column_ != 1)", "text that just fits moves down"),
    # console: line input
    (1, "console/read_line.cpp", "        if (pos_ > 0) --pos_;", "        if (pos_ > 1) --pos_;",
     "Left stops at position 1"),
    (1, "console/read_line.cpp", "        } while (pos_ % 8 != 0);", "        } while (pos_ % 7 != 0);",
     "editor tab to multiples of 7"),
    (1, "console/read_line.cpp", "line_.size() >= kMaxLineLength", "line_.size() > kMaxLineLength",
     "line may grow to 256"),
    (1, "console/read_line.cpp", "      case Action::End:\n        insert_ = false;\n",
     "      case Action::End:\n", "End keeps insert mode"),
    # console: interrupt keys and keyboard buffer
    (1, "console/console.cpp", "  if (buffer_.size() >= kKeyBufferLimit) {", "  if (buffer_.size() > kKeyBufferLimit) {",
     "keyboard buffer one larger"),
    (1, "console/console.cpp", "    paused_ = false;  // during a pause Ctrl-Break only ends the pause\n    return;",
     "    return;", "Ctrl-Break in a pause does not end it"),
    # console: music strings
    (1, "console/music_player.cpp", "constexpr int kLongestLength = 64;", "constexpr int kLongestLength = 63;",
     "longest note length 63"),
    (1, "console/music_player.cpp", "      sound = 7 * units / 8;", "      sound = 3 * units / 4;",
     "normal articulation 3/4"),
    (1, "console/music_player.cpp", "state_.octave = std::min(6, state_.octave + 1);",
     "state_.octave = std::min(5, state_.octave + 1);", "'>' stops at octave 5"),
    # shell: the choice rule and start-up
    (1, "shell/choice.cpp", "  if (!value || *value < lo || *value > hi) return {};",
     "  if (!value || *value < lo || *value >= hi) return {};", "menu range excludes its top"),
    (1, "shell/choice.cpp", "  if (text.size() > 2) return {};", "  if (text.size() > 3) return {};",
     "three-digit numerals accepted"),
    (1, "shell/startup.cpp", "    if (start + 4 <= current) return;", "    if (start + 3 <= current) return;",
     "timed wait one second short"),
    (1, "shell/startup.cpp", "(hundredths % 100 >= 50 ? 1 : 0)", "(hundredths % 100 > 50 ? 1 : 0)",
     "half a second rounds down"),
    # reference: menus, viewer, data files
    (1, "reference/data_paths.h", 'kIndexLetters = "ABCDEFGHIJKLMNOPRSTWY";',
     'kIndexLetters = "ABCDEFGHIJKLMNOPRSTWXY";', "X gets an index list"),
    (1, "reference/menus.cpp", "      for (int n = 15; n <= 28; ++n)", "      for (int n = 15; n < 28; ++n)",
     "second page loses group 28"),
    (1, "reference/menus.cpp", "judgeStandard(answer, 29, 39);", "judgeStandard(answer, 30, 39);",
     "first aid refuses 29"),
    (1, "reference/data_paths.cpp", "(topic < 29 ? ", "(topic <= 29 ? ",
     "topic 29 looked for among the groups"),
    (1, "reference/viewer.cpp", "      } while (lineCount_ < kPageLines);", "      } while (lineCount_ <= kPageLines);",
     "20 lines a page"),
    (1, "reference/data_file_reader.cpp", "constexpr std::uint8_t kEndOfFile = 26;", "constexpr std::uint8_t kEndOfFile = 27;",
     "end-of-file character 27"),
    (1, "reference/data_file_reader.cpp", "(!lone && !afterLoneLineFeed)", "(!lone)",
     "CR after a lone LF ends the line"),
    # key
    (1, "key/key_engine.cpp", 'firstCouplet ? "125" : "12345"', 'firstCouplet ? "1235" : "12345"',
     "K1 accepts 3"),
    (1, "key/key_engine.cpp", 'if (j.extra == "29") return to::KeyStart{};',
     'if (j.extra == "30") return to::KeyStart{};', "outcome answers 29 and 30 swapped"),
    (1, "key/key_table.cpp", '     goesOn({"2) Has five or more pairs of legs."}, 40), 0},',
     '     goesOn({"2) Has five or more pairs of legs."}, 41), 0},', "K1 lead 2 goes on to K41"),
    # recovery
    (1, "recovery/error_trap.cpp", "    case console::kDiskNotReady:\n      return TrapCase::CheckDisk;",
     "    case console::kDiskNotReady:\n      return TrapCase::MediaFault;", "disk not ready ends the program"),
    (1, "recovery/error_trap.cpp",
     '    case TrapCase::CheckPrinter:\n      console_.PrintLine();\n',
     '    case TrapCase::CheckPrinter:\n', "printer prompt without its empty line"),
    (1, "recovery/error_trap.cpp",
     '      awaitEnter("CHECK disk/drive, and then Press ENTER to resume:  ");\n      console_.ClearScreen();\n',
     '      awaitEnter("CHECK disk/drive, and then Press ENTER to resume:  ");\n',
     "disk prompt not cleared"),
    # platform
    (1, "platform/files/error_codes.cpp", "    case EIO:\n      return console::kDeviceIoError;",
     "    case EIO:\n      return console::kIllegalFunctionCall;", "EIO as code 5"),
    (1, "platform/files/dos_files.cpp", "  if (a.size() != b.size()) return false;\n", "",
     "names of other lengths compared"),
    (1, "platform/files/dos_files.cpp",
     "  for (const std::string& candidate : names)\n    if (sameIgnoringCase(candidate, name)) return &candidate;",
     "  for (auto c = names.rbegin(); c != names.rend(); ++c)\n    if (sameIgnoringCase(*c, name)) return &*c;",
     "last matching name instead of the first"),
    (1, "hostcommon/cp437.cpp", "  if (code >= 0xB3 && code <= 0xDA) return '+';", "  if (code >= 0xB3 && code < 0xDA) return '+';",
     "ASCII stand-in of 218 lost"),
    (1, "platform/terminal/printer.cpp", "    if (n == 1) {\n      result = Outcome::Sent;",
     "    if (n == 0) {\n      result = Outcome::Sent;",
     "printer write result misread"),
    (1, "platform/terminal/screen_update.cpp", "    if (invalid_ || allCleared) eraseAll();",
     "    if (allCleared) eraseAll();", "full redraw skips unchanged cells"),
    (1, "platform/terminal/keyboard_reader.cpp", "    if (n == 0) {  // the terminal has gone\n      sink.hangUp();",
     "    if (n == 0) {  // the terminal has gone", "end of terminal input not a hang-up"),
    # The second sample, drawn after tests were added for what the first one found.
    (2, "console/screen.cpp", "      if (row_ > top_) --row_;", "      if (row_ >= top_) --row_;",
     "cursor up leaves the window"),
    (2, "console/read_line.cpp", "        } else if (!line_.empty()) {\n          erase(0, 1);\n",
     "        } else if (!line_.empty()) {\n", "backspace at the start deletes nothing"),
    (2, "console/read_line.cpp", "  return isLetter(c) || isDigit(c);", "  return isLetter(c);",
     "digits are not word characters"),
    (2, "console/music_player.cpp", "constexpr int kLastNote = 84;", "constexpr int kLastNote = 83;",
     "note 84 refused"),
    (2, "console/music_player.cpp", "      sound = 3 * units / 4;\n      gap = units / 4;",
     "      sound = 3 * units / 4;\n      gap = units / 8;", "staccato gap an eighth"),
    (2, "console/console.cpp", "    if (key.kind != KeyKind::Insert) paused_ = false;",
     "    paused_ = false;", "Ins ends a pause"),
    (2, "console/sound_queue.cpp", "  nowFull = queue_.full();\n", "  nowFull = false;\n",
     "sound queue never reports full"),
    (2, "shell/choice.cpp", "  if (!value || *value < 1 || *value > 5) return {};",
     "  if (!value || *value < 1 || *value > 6) return {};", "single digit up to 6"),
    (2, "shell/choice.cpp", "rounded > 32767.0", "rounded >= 32767.0", "32767 out of range"),
    (2, "reference/menus.cpp", "    if (first < 'A' || first > 'Z') continue;",
     "    if (first < 'A' || first >= 'Z') continue;", "letter Z refused at the index"),
    (2, "reference/viewer.cpp", "        shell::UseTextWindow(con_);\n        con_.MoveCursor(shell::kTextBottom, 1);\n",
     "        shell::UseTextWindow(con_);\n", "next page starts at the top"),
    (2, "reference/cricket_songs.cpp", 'constexpr std::string_view kFightingSong = "c32;o6;t112;ms";',
     'constexpr std::string_view kFightingSong = "c32;o6;t113;ms";', "fighting song tempo 113"),
    (2, "key/key_engine.cpp", '  if (lead.group != 0) line += " (" + std::to_string(lead.group) + ")";',
     '  line += " (" + std::to_string(lead.group) + ")";', "outcome without a group shows (0)"),
    (2, "key/key_engine.cpp", "  if (answer.number == 3) return", "  if (answer.number == 2) return",
     "answer 2 goes back"),
    (2, "recovery/error_trap.cpp", "  if (handling_) throw console::ProgramExit{0};\n", "",
     "a failure while handling enters the trap again"),
    (2, "hostcommon/cp437.cpp", "  } else if (c < 0x800) {", "  } else if (c < 0x7FF) {",
     "UTF-8 two-byte boundary shifted"),
    (2, "hostcommon/dos_path.cpp", '  if (name.empty() || name == "." || name == "..") return false;',
     '  if (name.empty() || name == ".") return false;', "'..' is a valid name"),
    (2, "platform/terminal/keyboard_reader.cpp", "constexpr auto kEscapeTimeout = std::chrono::milliseconds(40);",
     "constexpr auto kEscapeTimeout = std::chrono::milliseconds(0);", "no wait for an escape sequence"),
    # The third sample, after the screens' hand-over moved into the states.
    (3, "program/run.cpp", "  if (chosen.topic == 12) reference::CricketSongs(app);",
     "  if (chosen.topic == 13) reference::CricketSongs(app);", "the songs before group 13"),
    (3, "reference/viewer.cpp", "    open();\n    header();\n", "    open();\n",
     "group files shown without their title"),
    (3, "reference/menus.cpp", "to::ViewerOpenStep{indexPath(letter)};",
     "to::ViewerStart{indexPath(letter)};", "index lists entered from the start"),
    (3, "key/key_engine.cpp", "  return to::OutcomeScreen{c.id, answer.number};",
     "  return to::OutcomeScreen{c.id, 1};", "the outcome of lead 1 whichever lead was taken"),
    (3, "shell/startup.cpp", "constexpr int kMakerTop = 8, kMakerBottom = 14,",
     "constexpr int kMakerTop = 8, kMakerBottom = 15,", "the maker's box a row taller"),
    (3, "platform/terminal/screen_update.cpp",
     "    for (auto& row : shown_) row.fill(kUnknown);  // every cell is drawn, blanks too\n", "",
     "a clear without an erase code keeps what was shown"),
]


def run(command, cwd, timeout=None):
    return subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, timeout=timeout)


def copy_tree(source, to, work):
    """The source tree without its build folders, its history and the work folder: the mutations
    go to this copy, so the source tree is never changed, however the run ends."""
    names_skipped = shutil.ignore_patterns(".git", "build", "build-*", "__pycache__")

    def skip(folder, names):
        return set(names_skipped(folder, names)) | {n for n in names if Path(folder, n) == work}

    shutil.copytree(source, to, ignore=skip, symlinks=True)


def staleness(tree, path, original, mutated):
    """Why a mutation no longer fits its file (its text is not there exactly once, or it would
    change nothing), or None when it does."""
    file = tree / path
    if not file.is_file():
        return "no such file"
    count = file.read_text().count(original)
    if count != 1:
        return f"the text to mutate is there {count} times"
    if mutated == original:
        return "the mutated text is the same"
    return None


def check(tree):
    """Lists each stale mutation of the list; returns 1 if there is one."""
    stale = [(path, what, why) for _, path, original, mutated, what in MUTATIONS
             if (why := staleness(tree, path, original, mutated))]
    for path, what, why in stale:
        print(f"stale: {path}: {what}: {why}")
    print(f"{len(MUTATIONS) - len(stale)} of {len(MUTATIONS)} mutations find their text once")
    return 1 if stale else 0


def try_mutation(tree, build, path, original, mutated):
    """Applies one mutation to the copy, builds and tests it, and puts the file back. Returns
    "stale" (see staleness), "stillborn", "killed" or "survived", with the first failing test
    when killed."""
    why = staleness(tree, path, original, mutated)
    if why:
        return "stale", why
    file = tree / path
    text = file.read_text()
    file.write_text(text.replace(original, mutated))
    try:
        if run(["cmake", "--build", str(build), "-j2"], tree).returncode != 0:
            return "stillborn", ""
        try:
            tests = run(["ctest", "-j2", "--stop-on-failure", "--timeout", "90"], build, timeout=900)
        except subprocess.TimeoutExpired:
            return "killed", "the suite hung"
        first = next((line.strip() for line in tests.stdout.splitlines()
                      if ("***" in line and "***Skipped" not in line) or "(Failed)" in line
                      or "Timeout" in line), "")
        return ("killed", first) if tests.returncode != 0 else ("survived", "")
    finally:
        file.write_text(text)


def selected(only, sample, path, what):
    return not only or any(f == str(sample) if f.isdigit() else f in path or f in what
                           for f in only)


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--check":
        return check(Path(sys.argv[2]) if len(sys.argv) > 2 else Path.cwd())
    source = Path.cwd()
    work = Path(sys.argv[1]).resolve() if len(sys.argv) > 1 and sys.argv[1] else None
    if work == source:
        sys.exit("the work folder must not be the source folder")
    only = [f for f in (sys.argv[2] if len(sys.argv) > 2 else "").split(",") if f]
    # A signal that ends the run still takes the copy away (unless it was asked to be kept).
    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(number, lambda *_: sys.exit(1))
    scratch = Path(tempfile.mkdtemp(prefix="insects-mutation-")) if work is None else work
    try:
        tree, build = scratch / "tree", scratch / "build"
        if tree.exists():
            shutil.rmtree(tree)
        copy_tree(source, tree, scratch)
        if run(["cmake", "-S", str(tree), "-B", str(build)], tree).returncode != 0:
            sys.exit("cmake failed")
        if run(["cmake", "--build", str(build), "-j2"], tree).returncode != 0:
            sys.exit("the unmutated tree does not build")
        outcomes = {"killed": [], "survived": [], "stillborn": [], "stale": []}
        for sample, path, original, mutated, what in MUTATIONS:
            if not selected(only, sample, path, what):
                continue
            started = time.time()
            outcome, detail = try_mutation(tree, build, path, original, mutated)
            outcomes[outcome].append((path, what))
            shown = {"survived": "SURVIVED", "stillborn": "does not build"}.get(outcome, outcome)
            print(f"{path:30} {what:45} {shown}  {detail}  ({time.time() - started:.0f} s)",
                  flush=True)
        total = len(outcomes["killed"]) + len(outcomes["survived"])
        print(f"\n{total} mutations that build: {len(outcomes['killed'])} killed, "
              f"{len(outcomes['survived'])} survived; {len(outcomes['stillborn'])} did not build; "
              f"{len(outcomes['stale'])} stale")
        for path, what in outcomes["survived"]:
            print(f"  survived: {path}: {what}")
        for path, what in outcomes["stale"]:
            print(f"  stale (its text has changed): {path}: {what}")
        return 1 if outcomes["stale"] else 0
    finally:
        if work is None:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
