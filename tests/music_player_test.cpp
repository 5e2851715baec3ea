// The music string player on a simulated clock: what each string queues (or where it raises
// error 5), the pitch rule, the queue's limit of 38 entries, and the moments play() returns.
#include "console/music_player.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/music_rig.h"

namespace {

using console::Articulation;
using console::PlayerState;
using console::PlayMode;
using console::SoundEntry;
using testing_support::gap;
using testing_support::MusicRig;
using testing_support::rest;
using testing_support::tone;

struct StringCase {
  std::string text;
  bool raises;
  std::vector<SoundEntry> queued;  // everything queued, up to the offending command
  std::optional<PlayerState> after = std::nullopt;
};

// In the start-up state (octave 4, tempo 120, quarter notes, normal) a quarter note lasts 200
// note units: a sound of 175 units (262 ticks) and a gap of 25 (37 ticks).
const std::vector<SoundEntry> kC = {tone(1047, 262), gap(37)};
const std::vector<SoundEntry> kCSharp = {tone(1109, 262), gap(37)};
const std::vector<SoundEntry> kC32 = {tone(1047, 31), gap(4)};  // 25 units: 21 + 3

std::vector<StringCase> stringCases() {
  return {
      // notes, pitch and accidentals
      {"C", false, kC},
      {"O2A", false, {tone(440, 262), gap(37)}},
      {"C#", false, kCSharp},
      {"C+", false, kCSharp},
      {"D-", false, kCSharp},
      {"c#", false, kCSharp},
      {"D-4", false, kCSharp},
      {"B#", true, {}},
      {"E#", true, {}},
      {"e+", true, {}},
      {"C-", true, {}},
      {"F-", true, {}},
      {"C-4", true, {}},
      {"C D E",
       false,
       {tone(1047, 262), gap(37), tone(1175, 262), gap(37), tone(1319, 262), gap(37)}},
      // octave limits
      {"O0<C", false, {tone(65, 262), gap(37)}, PlayerState{.octave = 0}},
      {"O6>C", false, {tone(4186, 262), gap(37)}, PlayerState{.octave = 6}},
      {"O<C", false, {tone(65, 262), gap(37)}, PlayerState{.octave = 0}},
      {"O7", true, {}},
      // ranges and lengths
      {"T31", true, {}},
      {"L0", true, {}},
      {"L65", true, {}},
      {"C65", true, {}},
      {"T255", false, {}, PlayerState{.tempo = 255}},
      {"C64", false, {tone(1047, 15), gap(1)}},
      {"P64", false, {rest(18)}},
      {"P0", false, {}},
      {"P0.", false, {}},
      {"C0", false, kC},
      {"L8C4", false, kC, PlayerState{.defaultLength = 8}},
      {"c32", false, kC32},
      {"C32", false, kC32},
      {"c 3 2", false, kC32},
      {"C\t32", false, kC32},
      // articulation; a pause is one counted silence whatever the articulation
      {"MSC",
       false,
       {tone(1047, 225), gap(75)},
       PlayerState{.articulation = Articulation::Staccato}},
      {"MLC", false, {tone(1047, 300)}, PlayerState{.articulation = Articulation::Legato}},
      {"M S P4", false, {rest(300)}, PlayerState{.articulation = Articulation::Staccato}},
      {"T255MSC64", false, {tone(1047, 4), gap(1)}},  // 5 units: 3 + 1
      {"T255C64", false, {tone(1047, 6)}},            // the gap of 0 units is not queued
      {"MB", false, {}, PlayerState{.mode = PlayMode::Background}},
      {"M", true, {}},
      {"MX", true, {}},
      // dots: each adds half of what the one before added
      {"C.", false, {tone(1047, 393), gap(55)}},  // 300 units
      {"C4.;", false, {tone(1047, 393), gap(55)}},
      {"P4..", false, {rest(525)}},  // 350 units
      // N: note n of the whole range in the default length; N0 is a pause
      {"N37", false, {tone(523, 262), gap(37)}, PlayerState{}},
      {"N1", false, {tone(65, 262), gap(37)}},
      {"N84", false, {tone(7902, 262), gap(37)}},
      {"N0", false, {rest(300)}},
      {"N;", false, {rest(300)}},
      {"N85", true, {}},
      // the semicolon
      {"C;", false, kC},
      {"C#;", false, kCSharp},
      {"O;C", false, {tone(65, 262), gap(37)}, PlayerState{.octave = 0}},
      {"P;", false, {}},
      {";C", true, {}},
      {"C;;", true, kC},
      {"<;", true, {}, PlayerState{.octave = 3}},
      {"ms;", true, {}, PlayerState{.articulation = Articulation::Staccato}},
      {"ms", false, {}, PlayerState{.articulation = Articulation::Staccato}},
      {"T;", true, {}},
      {"L;", true, {}},
      // commands that need their number
      {"O", true, {}},
      {"OC", true, {}},
      {"O C", true, {}},
      {"O,", true, {}, PlayerState{.octave = 0}},
      // digits: four, or five at the very end
      {"T0120C", false, kC},
      {"C00004", false, kC},
      {"C0 0 0 0 4", false, kC},
      {"C00004D", true, {}},
      {"C000004", true, {}},
      {"C99999", true, {}},
      {"C999999", true, {}},
      // signs
      {"O+2A", false, {tone(440, 262), gap(37)}, PlayerState{.octave = 2}},
      {"O-2", true, {}},
      {"O-0C", false, {tone(65, 262), gap(37)}},
      {"T+120C", false, kC},
      {"P+4", false, {rest(300)}},
      {"P-4", true, {}},
      // characters that are no command
      {"X", true, {}},
      {",", true, {}},
      {"C,D", true, kC},
      {"C\nD", true, kC},
      {"", false, {}},
      // what came before the offending command stands
      {"O5T200CX", true, {tone(2093, 157), gap(22)}, PlayerState{.octave = 5, .tempo = 200}},
  };
}

TEST(MusicStringPlayer, QueuesWhatEachStringSaysOrRaisesErrorFive) {
  for (const StringCase& c : stringCases()) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    MusicRig rig;
    EXPECT_EQ(rig.playRaises(c.text), c.raises);
    rig.sound.drain();
    EXPECT_EQ(rig.sound.entries(), c.queued);
    if (c.after) {
      EXPECT_EQ(rig.player.state(), *c.after);
    }
    EXPECT_EQ(rig.failures.calls, c.raises ? 1 : 0);
  }
}

TEST(MusicStringPlayer, SettingsCarryOverFromOneStringToTheNext) {
  MusicRig rig;
  rig.player.play("c32;o6;t112;ms");
  rig.player.play("c");
  rig.sound.drain();
  const std::vector<SoundEntry> expected = {tone(1047, 31), gap(4), tone(4186, 240), gap(79)};
  EXPECT_EQ(rig.sound.entries(), expected);
  EXPECT_EQ(rig.player.state(),
            (PlayerState{.octave = 6, .tempo = 112, .articulation = Articulation::Staccato}));
}

TEST(MusicStringPlayer, PitchFollowsTheHalvingRule) {
  struct Octave {
    int octave;
    std::vector<int> hertz;  // C to B
  };
  const std::vector<Octave> table = {
      {6, {4186, 4435, 4699, 4978, 5274, 5588, 5920, 6272, 6645, 7040, 7459, 7902}},
      {5, {2093, 2218, 2350, 2489, 2637, 2794, 2960, 3136, 3323, 3520, 3730, 3951}},
      {4, {1047, 1109, 1175, 1245, 1319, 1397, 1480, 1568, 1661, 1760, 1865, 1976}},
      {2, {262, 277, 294, 311, 330, 349, 370, 392, 415, 440, 466, 494}},
  };
  for (const Octave& row : table) {
    for (int step = 0; step < 12; ++step) {
      EXPECT_EQ(console::noteFrequency(row.octave, step), row.hertz[step])
          << "octave " << row.octave << " step " << step;
    }
  }
  EXPECT_EQ(console::noteFrequency(0, 0), 65);
  EXPECT_EQ(console::noteFrequency(2, 9), 440);
}

// ---- the queue ---------------------------------------------------------------------------------

TEST(MusicStringPlayer, AStringLongerThanTheQueueWaitsForRoomAndQueuesEachEntryOnce) {
  MusicRig rig;
  std::string text = "ML T255 L64";
  std::vector<SoundEntry> expected;
  for (int n = 1; n <= 50; ++n) {
    text.append("N").append(std::to_string(n));
    expected.push_back(tone(console::noteFrequency((n - 1) / 12, (n - 1) % 12), 7));
  }
  std::optional<console::SoundClockStatus> atFirstTick;
  rig.host.onIdleWait = [&] {
    if (!atFirstTick) atFirstTick = rig.player.clock().status();
    rig.sound.tick();
  };
  rig.player.play(text);
  // The clock started the moment the queue first held 38 entries.
  ASSERT_TRUE(atFirstTick.has_value());
  EXPECT_TRUE(atFirstTick->running);
  EXPECT_EQ(atFirstTick->queued, console::SoundQueue::kCapacity);
  EXPECT_EQ(atFirstTick->ticks, 0u);
  rig.sound.drain();
  EXPECT_EQ(rig.sound.entries(), expected);
  EXPECT_EQ(rig.sound.starts, 1);
  EXPECT_EQ(rig.sound.idleTicks, 0);
}

TEST(SoundClock, EachEntryLastsItsTicksAndTheNextFollowsOnTheSameTick) {
  console::SoundClock clock;
  bool full = false;
  ASSERT_TRUE(clock.tryQueue(tone(440, 3), full));
  ASSERT_TRUE(clock.tryQueue(gap(1), full));
  ASSERT_TRUE(clock.tryQueue(rest(2), full));
  EXPECT_EQ(clock.status().waiting, 2u);
  ASSERT_TRUE(clock.start());
  EXPECT_FALSE(clock.start());
  // tick:           1    2    3    4  5  6  7 (stops)
  const std::vector<std::uint16_t> tones = {440, 440, 440, 0, 0, 0, 0};
  const std::vector<unsigned> waiting = {1, 1, 1, 1, 0, 0, 0};
  for (std::size_t t = 0; t < tones.size(); ++t) {
    ASSERT_EQ(clock.advance(1), 1u) << "tick " << t + 1;
    EXPECT_EQ(clock.tone(), tones[t]) << "tick " << t + 1;
    EXPECT_EQ(clock.status().waiting, waiting[t]) << "tick " << t + 1;
  }
  EXPECT_FALSE(clock.running());
  EXPECT_EQ(clock.advance(1), 0u);
  EXPECT_EQ(clock.status().started, 3u);
}

TEST(SoundClock, AdvancingManyTicksStopsAtEveryEventAndRefusesAFullQueue) {
  console::SoundClock clock;
  bool full = false;
  for (std::size_t i = 0; i < console::SoundQueue::kCapacity; ++i) {
    ASSERT_TRUE(clock.tryQueue(tone(100, 10), full));
    EXPECT_EQ(full, i + 1 == console::SoundQueue::kCapacity);
  }
  EXPECT_FALSE(clock.tryQueue(tone(200, 10), full));
  EXPECT_EQ(clock.status().waiting, console::SoundQueue::kCapacity);
  int events = 0;
  clock.setListener([&] { ++events; });
  clock.watch(true);
  clock.start();
  // Each entry: the tick that starts it, then 9 ticks down to its last one.
  std::vector<std::uint32_t> runs;
  for (int i = 0; i < 4; ++i) runs.push_back(clock.advance(1000));
  EXPECT_EQ(runs, (std::vector<std::uint32_t>{1, 9, 1, 9}));
  EXPECT_EQ(events, 4);
  EXPECT_TRUE(clock.hasRoom());
  EXPECT_EQ(clock.ticksToNextEvent(), 1u);
  clock.watch(false);
  while (clock.advance(1000) > 0) {
  }
  EXPECT_EQ(events, 4);
  EXPECT_EQ(clock.status().ticks, 38u * 10u + 1u);
}

// Waiting for room or for the drain, the player is woken only once its wait can end, not at
// every note: a few wake-ups a second while the songs play.
TEST(SoundClock, WaitsForRoomAndForTheDrainAreWokenOnlyWhenTheyCanEnd) {
  console::SoundClock clock;
  bool full = false;
  for (std::size_t i = 0; i < console::SoundQueue::kCapacity; ++i)
    ASSERT_TRUE(clock.tryQueue(tone(100, 10), full));
  int events = 0;
  clock.setListener([&] { ++events; });
  clock.watchForRoom(3);
  clock.start();
  std::vector<int> eventsAtRoom;  // after each entry has started, with that much room
  while (clock.room() < 4) {
    clock.advance(1000);
    if (clock.status().remaining == 10) eventsAtRoom.push_back(events);
  }
  // Nothing until the third place frees; from then on every event (the player has its room).
  EXPECT_EQ(eventsAtRoom, (std::vector<int>{0, 0, 1, 3}));
  clock.watch(false);
  while (clock.advance(1000) > 0) {
  }

  // Three counted notes: the drain is reached when the second has come down to its last tick.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(clock.tryQueue(tone(100, 10), full));
  events = 0;
  clock.armDrainWatch();
  clock.start();
  while (!clock.drainReached()) {
    EXPECT_EQ(events, 0);
    clock.advance(1000);
  }
  EXPECT_EQ(events, 1);
  EXPECT_EQ(clock.status().waiting, 1u);
  EXPECT_EQ(clock.status().remaining, 1u);
  clock.watch(false);
}

// ---- when play() returns -----------------------------------------------------------------------

TEST(MusicStringPlayer, ForegroundPlayReturnsWhenTheLastNoteIsDueToStart) {
  {
    SCOPED_TRACE("a single note on an idle clock returns at once");
    MusicRig rig;
    rig.player.play("C");
    EXPECT_EQ(rig.sound.ticks, 0u);
    EXPECT_TRUE(rig.player.clock().running());
  }
  {
    SCOPED_TRACE("two notes: when the first has one tick left");
    MusicRig rig;
    rig.player.play("CC");
    EXPECT_EQ(rig.sound.ticks, 262u);
    const console::SoundClockStatus now = rig.player.clock().status();
    EXPECT_EQ(now.waiting, 1u);
    EXPECT_EQ(now.remaining, 1);
    EXPECT_EQ(now.queued, 3u);
  }
  {
    SCOPED_TRACE("the next string follows without a break");
    MusicRig rig;
    rig.player.play("CC");
    rig.player.play("D");
    EXPECT_EQ(rig.sound.ticks, 561u);  // s1 1-262, g1 263-299, s2 300-561: D is due on 599
    rig.sound.drain();
    ASSERT_EQ(rig.sound.heard.size(), 6u);
    for (std::size_t i = 1; i < rig.sound.heard.size(); ++i) {
      EXPECT_EQ(rig.sound.heard[i].startTick,
                rig.sound.heard[i - 1].startTick + rig.sound.heard[i - 1].entry.ticks);
    }
    EXPECT_EQ(rig.sound.starts, 1);
  }
  {
    SCOPED_TRACE("an empty string waits for what earlier strings queued");
    MusicRig rig;
    EXPECT_TRUE(rig.playRaises("CCCX"));  // three notes queued, no wait
    EXPECT_EQ(rig.sound.ticks, 0u);
    rig.player.play("");
    EXPECT_EQ(rig.sound.ticks, 561u);
  }
  {
    SCOPED_TRACE("background mode never waits but for room");
    MusicRig rig;
    rig.player.play("MB CCCC");
    EXPECT_EQ(rig.sound.ticks, 0u);
    EXPECT_EQ(rig.player.clock().status().queued, 8u);
  }
}

TEST(MusicStringPlayer, AClockThatRunsManyTicksAtOnceCannotCarryPlayPastItsMoment) {
  // An audio callback runs the clock in bursts; play must still return after the burst in which
  // its moment came, not wait for a later one.
  MusicRig rig;
  rig.host.onIdleWait = [&] {
    for (int i = 0; i < 400; ++i) rig.sound.tick();
  };
  rig.player.play("CC");  // its moment is tick 262; by tick 400 the second note sounds
  EXPECT_EQ(rig.sound.ticks, 400u);
}

TEST(MusicStringPlayer, TheInterruptKeysEndAWaitingPlay) {
  MusicRig rig;
  rig.host.press(testing_support::breakKey());
  EXPECT_THROW(rig.player.play("CC"), console::ProgramExit);
  EXPECT_EQ(rig.console.screen().rowText(1).substr(0, 7), "*Break*");
}

}  // namespace
