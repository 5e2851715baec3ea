// insects in the browser: the same program as in the terminal, on the page's screen, keyboard and
// sound, with the texts of the site. When the program ends, its last screen stays and the page
// offers to start it again.
#include "program/run.h"
#include "web/browser_host.h"
#include "web/page_texts.h"
#include "web/web_sound.h"

int main() {
  web::BrowserHost host;
  for (;;) {
    web::PageTexts files;
    web::WebSoundDevice sound;
    program::runOnHost(host, files, sound,
                       [&](const console::Screen& screen) { host.offerRestart(screen); });
  }
}
