// The cricket songs on a simulated clock: every entry heard on the first run and on a later one,
// the length of each song, the screens shown while they play, and the screen left behind.
#include "reference/cricket_songs.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "shell/app.h"
#include "tests/memory_files.h"
#include "tests/music_rig.h"

namespace {

using testing_support::NoFiles;

using console::SoundEntry;
using testing_support::gap;
using testing_support::Heard;
using testing_support::MusicRig;
using testing_support::rest;
using testing_support::tone;
using Entries = std::vector<SoundEntry>;

struct Presentation : MusicRig {
  NoFiles files;
  shell::App app{console, failures, files, player};
};

void append(Entries& to, const Entries& more, int times = 1) {
  for (int i = 0; i < times; ++i) to.insert(to.end(), more.begin(), more.end());
}
Entries note(std::uint16_t hertz, std::uint16_t sound, std::uint16_t silence) {
  return {tone(hertz, sound), gap(silence)};
}

constexpr std::size_t kIntroductionEntries = 12;
constexpr std::size_t kFightingEntries = 100;
constexpr std::size_t kCallingEntries = 81;

// What is heard, section by section; `firstRun` is the first call after the program starts.
Entries presentation(bool firstRun) {
  Entries all;
  Entries beat = firstRun ? note(1047, 280, 39) : note(1047, 240, 79);
  beat.push_back(rest(321));
  append(all, beat, 4);

  append(all, firstRun ? note(1047, 33, 4) : note(1047, 28, 9));
  append(all, note(4186, 28, 9), 49);

  for (int repetition = 1; repetition <= 9; ++repetition) {
    const bool slow = repetition == 1;
    append(all, note(4435, 18, 6));
    append(all, note(4699, slow ? 39 : 37, 12), 3);
    all.push_back(rest(slow ? 52 : 51));
  }

  // The courting song, octave 5 (f16 in octave 4), tempo 255, staccato.
  const Entries a32 = note(3520, 12, 3), g32 = note(3136, 12, 3), gs32 = note(3323, 12, 3);
  const Entries gs64 = note(3323, 4, 1), gs16 = note(3323, 25, 7);
  const SoundEntry p8 = rest(70), p12 = rest(46), p16 = rest(34), p24 = rest(22), p32 = rest(16),
                   p64 = rest(7);
  for (int repetition = 1; repetition <= 3; ++repetition) {
    all.push_back(rest(repetition == 1 ? 156 : 70));
    append(all, note(3520, 25, 7));
    append(all, note(3730, 25, 7));
    append(all, note(3323, 34, 10));
    append(all, note(1397, 25, 7));
    all.insert(all.end(), {p24, p12});
    append(all, g32);
    append(all, a32);
    all.insert(all.end(), {p12, p8});

    all.push_back(p12);
    append(all, g32);
    all.push_back(p12);
    append(all, a32);
    all.push_back(p32);
    append(all, gs32);
    all.push_back(p16);
    append(all, note(3323, 52, 16));
    all.push_back(p16);
    append(all, note(3520, 4, 1));
    append(all, gs64);
    all.push_back(p32);

    append(all, a32);
    all.insert(all.end(), {p12, p32});
    append(all, note(2960, 12, 3));
    all.insert(all.end(), {p16, p16});
    append(all, gs64, 2);
    all.insert(all.end(), {p32, p12});
    append(all, gs32);
    all.push_back(p16);
    append(all, gs16);
    all.push_back(p8);

    all.push_back(p32);
    append(all, gs16);
    all.insert(all.end(), {p32, p16});
    append(all, g32);
    all.insert(all.end(), {p32, p32, p64});
    append(all, note(3323, 16, 4));
    all.insert(all.end(), {p32, p16, p64});
    append(all, gs64);
    all.push_back(p32);

    all.push_back(p16);
    append(all, g32);
    all.insert(all.end(), {p32, p16, p32});
    append(all, gs32);
    all.insert(all.end(), {p8, p8, p8, p8});
  }
  return all;
}

unsigned totalTicks(std::vector<Heard>::const_iterator from,
                    std::vector<Heard>::const_iterator to) {
  return std::accumulate(from, to, 0u,
                         [](unsigned sum, const Heard& h) { return sum + h.entry.ticks; });
}

TEST(CricketSongs, PlaysEveryEntryOfTheFirstAndOfALaterRun) {
  Presentation p;
  reference::CricketSongs(p.app);
  p.sound.drain();
  EXPECT_EQ(p.sound.entries(), presentation(true));

  p.sound.heard.clear();
  reference::CricketSongs(p.app);
  p.sound.drain();
  EXPECT_EQ(p.sound.entries(), presentation(false));
  EXPECT_EQ(p.sound.starts, 2);
  EXPECT_EQ(p.sound.idleTicks, 0);
}

TEST(CricketSongs, EachSongLastsItsTicksWithoutABreakOnEveryRun) {
  Presentation p;
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    p.sound.heard.clear();
    reference::CricketSongs(p.app);
    // It returns with the last pause of the courting song still to come.
    const console::SoundClockStatus atReturn = p.player.clock().status();
    EXPECT_EQ(atReturn.waiting, 1u);
    EXPECT_LE(atReturn.remaining, 1);
    p.sound.drain();

    const std::vector<Heard>& h = p.sound.heard;
    ASSERT_GT(h.size(), kIntroductionEntries + kFightingEntries + kCallingEntries);
    const auto introEnd = h.begin() + kIntroductionEntries;
    const auto fightingEnd = introEnd + kFightingEntries;
    const auto callingEnd = fightingEnd + kCallingEntries;
    EXPECT_EQ(totalTicks(h.begin(), introEnd), 2560u);
    EXPECT_EQ(totalTicks(introEnd, fightingEnd), 1850u);
    EXPECT_EQ(totalTicks(fightingEnd, callingEnd), 2005u);
    EXPECT_EQ(totalTicks(callingEnd, h.end()), 5432u);
    for (std::size_t i = 1; i < h.size(); ++i) {
      ASSERT_EQ(h[i].startTick, h[i - 1].startTick + h[i - 1].entry.ticks) << "entry " << i;
    }
    // From the first entry's start to the tick on which the clock stops.
    EXPECT_EQ(p.player.clock().status().ticks - h.front().startTick, 11847u);
  }
}

TEST(CricketSongs, ShowsEachSongsScreenWhileItPlaysAndLeavesAClearScreen) {
  Presentation p;
  p.console.PrintLine("something left from the screen before");
  // The screen as it stands when the first entry of each section starts.
  const std::map<std::size_t, std::vector<std::string>> expected = {
      {0,
       {"A BRIEF AUDIO PRESENTATION OF THREE SONGS OF CRICKETS...", console::kDoubleRule, "", "",
        ""}},
      {kIntroductionEntries,
       {"FIGHTING SONG OF A MALE FIELD CRICKET", console::kDoubleRule, "", "1 octave low", ""}},
      {kIntroductionEntries + kFightingEntries,
       {"CALLING SONG OF A MALE FIELD CRICKET", console::kDoubleRule, "",
        "Approximate, 1 Octave Low", ""}},
      {kIntroductionEntries + kFightingEntries + kCallingEntries,
       {"COURTING SONG OF THE BEACH CRICKET", console::kDoubleRule, "",
        "Approximate, About 1/3 Tempo, 2 Octaves Low", ""}},
  };
  std::map<std::size_t, std::vector<std::string>> seen;
  std::vector<bool> restBlank;
  p.host.onIdleWait = [&] {
    const std::size_t before = p.sound.heard.size();
    p.sound.tick();
    if (p.sound.heard.size() == before || !expected.count(before)) return;
    const console::Screen& screen = p.console.screen();
    std::vector<std::string>& rows = seen[before];
    for (int row = 1; row <= 5; ++row) {
      std::string text = screen.rowText(row);
      text.erase(text.find_last_not_of(' ') + 1);
      rows.push_back(text);
    }
    bool blank = true;
    for (int row = 6; row <= 25; ++row)
      blank = blank && screen.rowText(row) == std::string(80, ' ');
    restBlank.push_back(blank);
  };
  reference::CricketSongs(p.app);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(restBlank, std::vector<bool>(expected.size(), true));

  const console::Screen& screen = p.console.screen();
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen.rowText(row), std::string(80, ' ')) << row;
  EXPECT_EQ(screen.windowTop(), 1);
  EXPECT_EQ(screen.windowBottom(), 25);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

}  // namespace
