// insects in the browser: the same program as in the terminal, on the page's screen, keyboard and
// sound, with the texts of the site. When the program ends, its last screen stays and the page
// offers to start it again. Beside the screen the page shows drawings of the key's leads, told
// which screen of the key is shown.
#include "program/run.h"
#include "web/browser_host.h"
#include "web/key_view.h"
#include "web/page_texts.h"
#include "web/web_sound.h"

int main() {
  web::BrowserHost host;
  web::KeyView keyView;
  for (;;) {
    web::PageTexts files;
    web::WebSoundDevice sound;
    keyView.clear();
    program::runOnHost(
        host, files, sound,
        [&](const console::Screen& screen, bool byBreak) { host.offerRestart(screen, byBreak); },
        [&](const shell::State& state) { keyView.entering(state); });
  }
}
