// insects in the browser: the same program as in the terminal, on the page's screen, keyboard and
// sound, with the texts of the site. When the program ends, its last screen stays and the page
// offers to start it again.
#include "console/console.h"
#include "console/music_player.h"
#include "program/run.h"
#include "recovery/error_trap.h"
#include "shell/app.h"
#include "web/browser_host.h"
#include "web/page_texts.h"
#include "web/web_sound.h"

int main() {
  web::BrowserHost host;
  for (;;) {
    console::Console console(host);
    recovery::ErrorTrap trap(console);
    console.setFailureHandler(&trap);
    web::PageTexts files;
    web::WebSoundDevice sound;
    console::MusicStringPlayer player(console, trap, sound);
    shell::App app{console, trap, files, player};
    program::runProgram(app);
    host.offerRestart(console.screen());
  }
}
