#include "reference/viewer.h"

#include "reference/data_file_reader.h"
#include "reference/data_paths.h"
#include "shell/choice.h"
#include "shell/frame.h"

namespace reference {

using console::Console;
using console::retryUntilDone;
using shell::App;
using shell::Judgement;
using shell::State;
using shell::Verdict;
namespace to = shell::to;

namespace {

// One showing of one file. Leaving the viewer destroys it, which closes the file.
class Showing {
 public:
  Showing(App& app, const std::string& filePath)
      : app_(app), con_(app.console), filePath_(filePath) {}

  // A group's or a topic's file: its title and rule above the body.
  State fromStart() {
    shell::UseWholeScreen(con_);
    con_.ClearScreen();
    open();
    header();
    return bodyLoop();
  }

  // An index list, under the heading the index has drawn.
  State fromOpenStep() {
    open();
    return bodyLoop();
  }

 private:
  std::string readLine() {
    std::string line;
    retryUntilDone(app_.failures, [&] { return reader_->readLine(line); });
    return line;
  }

  bool atEnd() {
    bool end = false;
    retryUntilDone(app_.failures, [&] { return reader_->endOfFile(end); });
    return end;
  }

  void open() {
    retryUntilDone(app_.failures, [this] {
      lineCount_ = 0;
      std::unique_ptr<shell::ByteStream> stream;
      if (const console::ErrorCode code = app_.files.open(filePath_, stream)) return code;
      reader_.emplace(std::move(stream), [this] { con_.check(); });
      return console::kNoError;
    });
  }

  // Closes the file and gives the whole screen back as the window.
  void close() {
    reader_.reset();
    shell::UseWholeScreen(con_);
  }
  // The same, with the cursor on the bottom row, where the next prompt writes.
  void closeAtPromptLine() {
    close();
    con_.MoveCursor(console::kPromptLine, 1);
  }

  void header() {
    con_.PrintLine(readLine());  // the title line, on row 1
    readLine();                  // line 2 is not shown
    con_.PrintLine(console::kDoubleRule);
    shell::CloseFrame(con_);
    shell::UseTextWindow(con_);
  }

  State bodyLoop() {
    for (;;) {
      do {
        if (atEnd()) {
          closeAtPromptLine();
          return endPrompt();
        }
        con_.PrintLine(readLine());
        ++lineCount_;
      } while (lineCount_ < kPageLines);

      lineCount_ = 0;
      const std::string answer = con_.AskOnPromptLine(
          "ENTER (0) for program or (#) for arthropod, or Press ENTER to continue:  ");
      if (answer == "0") {
        closeAtPromptLine();
        return to::MainMenu{};
      }
      if (answer.empty()) {
        shell::UseTextWindow(con_);
        con_.MoveCursor(shell::kTextBottom, 1);
        continue;
      }
      close();
      if (auto next = topicJump(answer)) return *next;
      return endPrompt();
    }
  }

  State endPrompt() {
    for (;;) {
      std::string answer;
      do {
        answer = con_.AskOnPromptLine("ENTER (0) for program or (#) for arthropod:  ");
        shell::UseWholeScreen(con_);
      } while (answer.empty());
      if (auto next = topicJump(answer)) return *next;
    }
  }

  // The answer's way on: the main menu, a topic, or nothing (ask again).
  std::optional<State> topicJump(const std::string& answer) {
    const Judgement j = shell::judgeStandard(answer, kFirstTopic, kLastTopic, {"0"});
    if (j.verdict == Verdict::Extra) return to::MainMenu{};
    if (j.verdict != Verdict::Accepted) return std::nullopt;
    return to::TopicChosen{j.number};
  }

  App& app_;
  Console& con_;
  const std::string filePath_;
  std::optional<DataFileReader> reader_;
  int lineCount_ = 0;
};

}  // namespace

State TextFileViewer(App& app, const std::string& filePath) {
  return Showing(app, filePath).fromStart();
}

State TextFileViewerAtOpenStep(App& app, const std::string& filePath) {
  return Showing(app, filePath).fromOpenStep();
}

}  // namespace reference
