// The music string player: play() reads a short text of notes, pauses and settings, queues the
// tones and silences it describes on the sound clock, and (in foreground mode) waits until they
// have all but drained, so that strings played one after another join into one melody. The
// settings carry over from one string to the next for the whole run.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/error_code.h"
#include "console/host.h"
#include "console/sound_device.h"
#include "console/sound_queue.h"

namespace console {

enum class Articulation : std::uint8_t { Normal, Staccato, Legato };
enum class PlayMode : std::uint8_t { Foreground, Background };

struct PlayerState {
  int octave = 4;         // 0 to 6
  int tempo = 120;        // 32 to 255 quarter notes a minute
  int defaultLength = 4;  // 1 to 64: 1 a whole note, 4 a quarter note
  Articulation articulation = Articulation::Normal;
  PlayMode mode = PlayMode::Foreground;
  bool operator==(const PlayerState&) const = default;
};

// The frequency in Hz of a step (0 = C to 11 = B) of an octave (0 to 6): octave 6's frequency
// halved once per octave below, rounding up the halving that drops a remainder last.
std::uint16_t noteFrequency(int octave, int step);

class MusicStringPlayer {
 public:
  MusicStringPlayer(Console& console, FailureHandler& failures, SoundDevice& device);
  ~MusicStringPlayer();
  MusicStringPlayer(const MusicStringPlayer&) = delete;
  MusicStringPlayer& operator=(const MusicStringPlayer&) = delete;

  // Reads the whole text, changing the settings and queueing entries command by command; then,
  // in foreground mode, waits until at most one of the queued notes or pauses is still to start.
  // A text that breaks the rules hands error 5 to the failure handler at the offending command,
  // with everything before it in effect (if the handler returns, the rest of the text is
  // dropped).
  void play(std::string_view text);

  const PlayerState& state() const { return state_; }
  SoundClock& clock() { return clock_; }
  const SoundClock& clock() const { return clock_; }

 private:
  class Reader;

  void runCommands(Reader& reader);
  void note(int octave, int step, int length, int dots);
  void pause(int length, int dots);
  void queue(const SoundEntry& entry);
  void startClockIfIdle();
  void waitUntilDrained();

  Console& console_;
  FailureHandler& failures_;
  SoundDevice& device_;
  SoundClock clock_;
  PlayerState state_;
  bool queuedThisCall_ = false;
};

}  // namespace console
