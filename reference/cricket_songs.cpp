#include "reference/cricket_songs.h"

#include <cstdint>
#include <string_view>

#include "console/music_player.h"
#include "shell/frame.h"

namespace reference {

namespace {

// The title screens of the songs: the title, the rule, an empty line, the subtitle and another
// empty line, from row 1 of a cleared screen.
void SongScreen(console::Console& console, std::string_view title, std::string_view subtitle) {
  console.PrintLine(title);
  console.PrintLine(console::kDoubleRule);
  console.PrintLine();
  console.PrintLine(subtitle);
  console.PrintLine();
}

// Each repetition's strings end with the settings of the next: the first repetition of a song
// plays under whatever the one before left set.
constexpr std::string_view kIntroduction = "o4;t112;c4;p4;c4;p4;c4;p4;c4;p4";
constexpr std::string_view kFightingSong = "c32;o6;t112;ms";
constexpr std::string_view kCallingSong = "c#48;d24;d24;d24;p24;o6;t115;ms";
constexpr std::string_view kCourtingSong[] = {
    "p8;o6;t255;ms",
    "<a16;a#16;g#12;<f16;p24;p12;>g32;a32;p12;p8",
    "p12;g32;p12;a32;p32;g#32;p16;g#8;p16;a64;g#64;p32",
    "a32;p12;p32;f#32;p16;p16;g#64;g#64;p32;p12;g#32;p16;g#16;p8",
    "p32;g#16;p32;p16;g32;p32;p32;p64;g#24;p32;p16;p64;g#64;p32",
    "p16;g32;p32;p16;p32;g#32;p8;p8;p8;p8",
};

}  // namespace

void CricketSongs(shell::App& app) {
  console::Console& console = app.console;
  console::MusicStringPlayer& player = app.player;

  shell::UseWholeScreen(console);
  console.ClearScreen();
  console.PrintLine("A BRIEF AUDIO PRESENTATION OF THREE SONGS OF CRICKETS...");
  console.PrintLine(console::kDoubleRule);
  player.play(kIntroduction);

  console.ClearScreen();
  console.MoveCursor(1, 1);
  SongScreen(console, "FIGHTING SONG OF A MALE FIELD CRICKET", "1 octave low");
  std::int16_t repeats = 0;
  do {
    player.play(kFightingSong);
    ++repeats;
  } while (repeats < 50);

  console.ClearScreen();
  SongScreen(console, "CALLING SONG OF A MALE FIELD CRICKET", "Approximate, 1 Octave Low");
  repeats = 0;
  do {
    player.play(kCallingSong);
    ++repeats;
  } while (repeats < 9);

  console.ClearScreen();
  SongScreen(console, "COURTING SONG OF THE BEACH CRICKET",
             "Approximate, About 1/3 Tempo, 2 Octaves Low");
  repeats = 0;
  do {
    for (std::string_view text : kCourtingSong) player.play(text);
    ++repeats;
  } while (repeats < 3);

  console.ClearScreen();
}

}  // namespace reference
