#include "reference/viewer.h"

#include "reference/cricket_songs.h"
#include "reference/data_files.h"
#include "shell/choice.h"
#include "shell/frame.h"

namespace reference {

using console::Console;
using console::retryUntilDone;
using shell::App;
using shell::Judgement;
using shell::ScreenId;
using shell::Verdict;

ScreenId showTopic(App& app) {
  if (app.choiceText == "12") CricketSongs(app);
  app.filePath = (app.choiceNumber < 29 ? "orders\\o" : "fa\\fa") + app.choiceText;
  return ScreenId::ViewerStart;
}

namespace {

// One showing of one file. Leaving the viewer destroys it, which closes the file.
class Showing {
 public:
  explicit Showing(App& app) : app_(app), con_(app.console) {}

  ScreenId fromStart() {
    shell::UseWholeScreen(con_);
    con_.ClearScreen();
    return fromOpenStep();
  }

  ScreenId fromOpenStep() {
    retryUntilDone(app_.failures, [this] {
      lineCount_ = 0;
      std::unique_ptr<shell::ByteStream> stream;
      if (int code = app_.files.open(app_.filePath, stream)) return code;
      reader_.emplace(std::move(stream), [this] { con_.check(); });
      return 0;
    });
    if (app_.filePath.compare(0, 8, "azarthro") != 0) header();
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

  ScreenId bodyLoop() {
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
      app_.choiceText = con_.AskOnPromptLine(
          "ENTER (0) for program or (#) for arthropod, or Press ENTER to continue:  ");
      if (app_.choiceText == "0") {
        closeAtPromptLine();
        return ScreenId::MainMenu;
      }
      if (app_.choiceText.empty()) {
        shell::UseTextWindow(con_);
        con_.MoveCursor(shell::kTextBottom, 1);
        continue;
      }
      close();
      if (auto next = topicJump()) return *next;
      return endPrompt();
    }
  }

  ScreenId endPrompt() {
    for (;;) {
      do {
        app_.choiceText = con_.AskOnPromptLine("ENTER (0) for program or (#) for arthropod:  ");
        shell::UseWholeScreen(con_);
      } while (app_.choiceText.empty());
      if (auto next = topicJump()) return *next;
    }
  }

  // The answer in app.choiceText: the main menu, a topic's file, or nothing (ask again).
  std::optional<ScreenId> topicJump() {
    const Judgement j = shell::judgeStandard(app_.choiceText, 1, 38, {"0"});
    if (j.verdict == Verdict::Extra) return ScreenId::MainMenu;
    if (j.verdict != Verdict::Accepted) return std::nullopt;
    app_.choiceNumber = j.number;
    return showTopic(app_);
  }

  App& app_;
  Console& con_;
  std::optional<DataFileReader> reader_;
  int lineCount_ = 0;
};

}  // namespace

ScreenId TextFileViewer(App& app) {
  return Showing(app).fromStart();
}

ScreenId TextFileViewerAtOpenStep(App& app) {
  return Showing(app).fromOpenStep();
}

}  // namespace reference
