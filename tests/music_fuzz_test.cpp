// Random and oversized music strings: every one plays or raises error 5 at once, never hangs or
// crashes, and the entries it queues reach the clock exactly once each, in order, however the
// clock's ticks fall between the steps of play().
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/music_player.h"
#include "tests/music_rig.h"

namespace {

using console::SoundEntry;
using testing_support::MusicRig;

struct Outcome {
  bool raised = false;
  std::vector<SoundEntry> entries;
  console::PlayerState state;
};

// Plays the strings one after another (stopping at the first that raises), with the clock moving
// `ticksPerWait` ticks whenever the program waits, and collects everything the clock starts.
Outcome playAll(const std::vector<std::string>& texts, int ticksPerWait) {
  MusicRig rig;
  rig.host.onIdleWait = [&] {
    rig.sound.tick();  // a wait on an idle clock counts as one idle tick
    for (int i = 1; i < ticksPerWait && rig.player.clock().running(); ++i) rig.sound.tick();
  };
  Outcome outcome;
  for (const std::string& text : texts) {
    outcome.raised = rig.playRaises(text);
    if (outcome.raised) break;
  }
  rig.sound.drain();
  EXPECT_EQ(rig.sound.idleTicks, 0) << "the player waited on an idle clock";
  const console::SoundClockStatus end = rig.player.clock().status();
  EXPECT_EQ(end.queued, 0u);
  EXPECT_EQ(end.waiting, 0u);
  EXPECT_EQ(end.started, rig.sound.heard.size());
  outcome.entries = rig.sound.entries();
  outcome.state = rig.player.state();
  return outcome;
}

// One random command that the rules accept, written with random letter case, blanks and tabs.
std::string randomCommand(std::mt19937& random) {
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  auto blanks = [&] {
    return std::string(static_cast<std::size_t>(pick(0, 3) == 0 ? pick(1, 2) : 0),
                       pick(0, 1) ? ' ' : '\t');
  };
  auto number = [&](int low, int high) {
    std::string digits = std::to_string(pick(low, high));
    std::string out;
    for (char d : digits) out += blanks() + d;
    return out;
  };
  auto maybeCase = [&](char c) { return static_cast<char>(pick(0, 1) ? c : c - 'A' + 'a'); };
  std::string out;
  switch (pick(0, 9)) {
    case 0:
    case 1:
    case 2: {
      const char letter = static_cast<char>('A' + pick(0, 6));
      out += maybeCase(letter);
      const int accidental = pick(0, 3);
      if (accidental == 1 && letter != 'B' && letter != 'E') out += pick(0, 1) ? "#" : "+";
      if (accidental == 2 && letter != 'C' && letter != 'F') out += "-";
      if (pick(0, 1)) out += blanks() + number(0, 64);
      out += std::string(static_cast<std::size_t>(pick(0, 3) == 0 ? pick(1, 3) : 0), '.');
      if (pick(0, 1)) out += ";";
      break;
    }
    case 3:
      out += maybeCase('P') + number(0, 64);
      if (pick(0, 3) == 0) out += ".";
      if (pick(0, 1)) out += ";";
      break;
    case 4:
      out += maybeCase('O') + number(0, 6) + (pick(0, 1) ? ";" : "");
      break;
    case 5:
      out += maybeCase('T') + number(32, 255) + (pick(0, 1) ? ";" : "");
      break;
    case 6:
      out += maybeCase('L') + number(1, 64) + (pick(0, 1) ? ";" : "");
      break;
    case 7:
      out += maybeCase('N') + number(0, 84) + (pick(0, 1) ? ";" : "");
      break;
    case 8:
      out += pick(0, 1) ? "<" : ">";
      break;
    case 9: {
      const char kinds[] = {'N', 'S', 'L'};
      out += maybeCase('M');
      out += blanks();
      out += maybeCase(kinds[pick(0, 2)]);
      break;
    }
  }
  return blanks() + out + blanks();
}

TEST(MusicStringFuzz, ALongStringPlaysLikeItsCommandsOneByOne) {
  std::mt19937 random(20240601);
  for (int round = 0; round < 60; ++round) {
    std::vector<std::string> commands;
    const int count = std::uniform_int_distribution<int>(1, 120)(random);
    // Short notes, so that the queue fills and play() waits for room often.
    commands.push_back("T255 L32");
    for (int i = 0; i < count; ++i) commands.push_back(randomCommand(random));
    std::string whole;
    for (const std::string& c : commands) whole += c;
    SCOPED_TRACE("text \"" + whole + "\"");

    const Outcome joined = playAll({whole}, 1);
    const Outcome separate = playAll(commands, 1);
    const Outcome bursts = playAll({whole}, 97);
    EXPECT_FALSE(joined.raised);
    EXPECT_FALSE(separate.raised);
    EXPECT_EQ(joined.entries, separate.entries);
    EXPECT_EQ(joined.entries, bursts.entries);
    EXPECT_EQ(joined.state, separate.state);
  }
}

TEST(MusicStringFuzz, RandomBytesPlayOrRaiseTheSameWayHoweverTheClockRuns) {
  std::mt19937 random(7);
  const std::string alphabet = "ABCDEFGabcdefgPpOoTtLlNnMm<>#+-.;, \t0123456789SFBX";
  for (int round = 0; round < 1500; ++round) {
    const int length = std::uniform_int_distribution<int>(0, 60)(random);
    std::string text;
    for (int i = 0; i < length; ++i) {
      if (std::uniform_int_distribution<int>(0, 9)(random) == 0) {
        text += static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
      } else {
        text +=
            alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
      }
    }
    SCOPED_TRACE("round " + std::to_string(round));
    const Outcome steady = playAll({text, text}, 1);
    const Outcome bursts = playAll({text, text}, 131);
    EXPECT_EQ(steady.raised, bursts.raised);
    EXPECT_EQ(steady.entries, bursts.entries);
    EXPECT_EQ(steady.state, bursts.state);
  }
}

TEST(MusicStringFuzz, HugeStringsAndNumbers) {
  struct Huge {
    std::string name;
    std::string text;
    bool raises;
    std::size_t entries;
  };
  const std::string hundredThousand(100000, '9');
  const std::vector<Huge> cases = {
      {"a note and 100 000 digits", "C" + hundredThousand, true, 0},
      {"a tempo of 100 000 digits", "T" + hundredThousand, true, 0},
      {"100 000 zeros before a length", std::string("C").append(100000, '0').append("4"), true, 0},
      {"a sign and 100 000 digits", "O-" + hundredThousand, true, 0},
      {"100 000 blanks and tabs", std::string(50000, ' ') + std::string(50000, '\t') + "C", false,
       2},
      {"a note and 100 000 dots", std::string("C").append(100000, '.'), false, 2},
      {"100 000 octave downs", std::string(100000, '<') + "C", false, 2},
      {"100 000 semicolons", std::string("C").append(100000, ';'), true, 2},
      {"100 000 short notes", std::string("MLT255L64").append(100000, 'C'), false, 100000},
  };
  for (const Huge& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = playAll({c.text}, 1);
    EXPECT_EQ(outcome.raised, c.raises);
    EXPECT_EQ(outcome.entries.size(), c.entries);
  }
}

}  // namespace
