// The sound side of the music string player: the entries that play() queues, the queue of at most
// 38 of them, and the clock that takes them off the queue 1193180/2048 times a second and tells
// the tone generator what to sound. The clock is shared between the program's thread, which
// queues and watches, and the thread that drives it (an audio callback or a timer), so every
// operation takes its lock and an entry goes in with its count in one step.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ratio>

namespace console {

// The tick: 2048 periods of the 1193180 Hz timer input, about 1.7164 ms.
inline constexpr std::uint32_t kTimerInputHz = 1193180;
inline constexpr std::uint32_t kTimerPeriodsPerTick = 2048;
using SoundTicks =
    std::chrono::duration<std::int64_t, std::ratio<kTimerPeriodsPerTick, kTimerInputHz>>;

// One step of sound: a tone of `frequency` Hz (0 = silence) for `ticks` ticks of the clock.
// `counted` marks the sounding part of a note and a pause; the silent gap after a note is not
// counted.
struct SoundEntry {
  bool counted = false;
  std::uint16_t frequency = 0;
  std::uint16_t ticks = 1;
  bool operator==(const SoundEntry&) const = default;
};

// First in, first out, with room for 38 entries.
class SoundQueue {
 public:
  static constexpr std::size_t kCapacity = 38;

  bool empty() const { return size_ == 0; }
  bool full() const { return size_ == kCapacity; }
  std::size_t size() const { return size_; }
  // False, and nothing changes, when the queue is full.
  bool push(const SoundEntry& entry);
  // The oldest entry; the queue must not be empty.
  SoundEntry pop();

 private:
  std::array<SoundEntry, kCapacity> ring_{};
  std::size_t head_ = 0;
  std::size_t size_ = 0;
};

// What the clock holds at one moment.
struct SoundClockStatus {
  std::size_t queued = 0;       // entries in the queue
  unsigned waiting = 0;         // counted entries queued and not yet started
  std::uint16_t remaining = 0;  // ticks left of the entry now sounding; 0 when nothing sounds
  bool running = false;
  SoundEntry sounding{};      // the entry now sounding (meaningful while remaining > 0)
  std::uint64_t started = 0;  // entries started since the clock was made
  std::uint64_t ticks = 0;    // ticks run since the clock was made
};

class SoundClock {
 public:
  using Listener = std::function<void()>;

  SoundClock() = default;
  SoundClock(const SoundClock&) = delete;
  SoundClock& operator=(const SoundClock&) = delete;

  // Called, outside the lock and on the driving thread, whenever something that the player may
  // be waiting for has happened while it watches: with watch(true) every event (an entry
  // started, the sounding entry came down to 1 tick, the clock stopped); while it waits for room
  // or for the drain, only the event that ends that wait (or the clock's stop). Set it before any
  // driver runs.
  void setListener(Listener listener) { listener_ = std::move(listener); }

  // ---- the player's side ----

  // Adds the entry, and 1 to the waiting count if it is counted, in one step. False when the
  // queue is full. `nowFull` tells whether this entry filled the queue.
  bool tryQueue(const SoundEntry& entry, bool& nowFull);
  bool hasRoom() const;
  // Free places in the queue.
  std::size_t room() const;
  // Starts an idle clock; true if it was idle. The first tick after a start starts the first
  // entry.
  bool start();
  // While watching, every event calls the listener.
  void watch(bool on);
  // Watches for at least `places` free places in the queue (1 to its capacity): the listener is
  // called once the clock has taken enough entries, and not before. Ended by watch(false).
  void watchForRoom(std::size_t places);
  // Watches for the moment the player's foreground wait ends: the waiting count at most 1 and
  // the sounding entry at most 1 tick from its end (or nothing sounding). The clock tests this on
  // every tick that could make it true and remembers it, so a driver that runs many ticks in one
  // go cannot carry the clock past that moment unseen. Arms the watch and starts watching.
  void armDrainWatch();
  bool drainReached() const;
  SoundClockStatus status() const;

  // ---- the driver's side ----

  bool running() const;
  // The tone to sound now: the sounding entry's frequency, 0 for silence or when idle.
  std::uint16_t tone() const;
  // Ticks from now to the next tick that changes what the clock does (an entry ends, starts, or
  // comes down to its last tick); 0 when the clock is idle.
  std::uint32_t ticksToNextEvent() const;
  // Runs up to `maxTicks` ticks, each exactly as one step of the clock, and returns how many it
  // ran. It stops early right after a tick with an event, so that the driver can change the tone
  // on that very tick; a driver asks ticksToNextEvent() and then advances by that much.
  std::uint32_t advance(std::uint32_t maxTicks);

 private:
  bool drainConditionLocked() const { return waiting_ <= 1 && remaining_ <= 1; }

  mutable std::mutex mutex_;
  Listener listener_;
  SoundQueue queue_;
  unsigned waiting_ = 0;
  std::uint16_t remaining_ = 0;
  bool running_ = false;
  SoundEntry sounding_{};
  std::uint64_t started_ = 0;
  std::uint64_t ticks_ = 0;
  bool watching_ = false;
  std::size_t roomWanted_ = 0;  // while watching for room: the free places waited for
  bool drainArmed_ = false;
  bool drainReached_ = false;
};

}  // namespace console
