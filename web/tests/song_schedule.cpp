// Prints what the music player hands the tone generator for the cricket songs, one entry a line as
// "frequency ticks", on the first run after the program starts: the table that the browser's
// tones are checked against.
#include <cstdio>
#include <memory>

#include "reference/cricket_songs.h"
#include "shell/app.h"
#include "tests/memory_files.h"
#include "tests/music_rig.h"

int main() {
  testing_support::MusicRig rig;
  testing_support::NoFiles files;
  shell::App app{rig.console, rig.failures, files, rig.player};
  reference::CricketSongs(app);
  rig.sound.drain();
  for (const console::SoundEntry& entry : rig.sound.entries()) {
    std::printf("%u %u\n", static_cast<unsigned>(entry.frequency),
                static_cast<unsigned>(entry.ticks));
  }
}
