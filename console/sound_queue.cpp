#include "console/sound_queue.h"

#include <algorithm>

namespace console {

bool SoundQueue::push(const SoundEntry& entry) {
  if (full()) return false;
  ring_[(head_ + size_) % kCapacity] = entry;
  ++size_;
  return true;
}

SoundEntry SoundQueue::pop() {
  SoundEntry entry = ring_[head_];
  head_ = (head_ + 1) % kCapacity;
  --size_;
  return entry;
}

bool SoundClock::tryQueue(const SoundEntry& entry, bool& nowFull) {
  std::lock_guard lock(mutex_);
  if (!queue_.push(entry)) {
    nowFull = true;
    return false;
  }
  if (entry.counted) ++waiting_;
  nowFull = queue_.full();
  return true;
}

bool SoundClock::hasRoom() const {
  std::lock_guard lock(mutex_);
  return !queue_.full();
}

std::size_t SoundClock::room() const {
  std::lock_guard lock(mutex_);
  return SoundQueue::kCapacity - queue_.size();
}

bool SoundClock::start() {
  std::lock_guard lock(mutex_);
  if (running_) return false;
  running_ = true;
  remaining_ = 0;
  return true;
}

void SoundClock::watch(bool on) {
  std::lock_guard lock(mutex_);
  watching_ = on;
  roomWanted_ = 0;
  if (!on) drainArmed_ = false;
}

void SoundClock::watchForRoom(std::size_t places) {
  std::lock_guard lock(mutex_);
  watching_ = true;
  roomWanted_ = places;
}

void SoundClock::armDrainWatch() {
  std::lock_guard lock(mutex_);
  watching_ = true;
  drainArmed_ = true;
  drainReached_ = drainConditionLocked();
}

bool SoundClock::drainReached() const {
  std::lock_guard lock(mutex_);
  return drainReached_;
}

SoundClockStatus SoundClock::status() const {
  std::lock_guard lock(mutex_);
  return SoundClockStatus{queue_.size(), waiting_, remaining_, running_,
                          sounding_,     started_, ticks_};
}

bool SoundClock::running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

std::uint16_t SoundClock::tone() const {
  std::lock_guard lock(mutex_);
  return remaining_ > 0 ? sounding_.frequency : 0;
}

std::uint32_t SoundClock::ticksToNextEvent() const {
  std::lock_guard lock(mutex_);
  if (!running_) return 0;
  return remaining_ >= 2 ? remaining_ - 1u : 1u;
}

std::uint32_t SoundClock::advance(std::uint32_t maxTicks) {
  std::uint32_t done = 0;
  bool notify = false;
  {
    std::lock_guard lock(mutex_);
    while (done < maxTicks && running_) {
      if (remaining_ >= 2) {
        // Ticks inside an entry only count it down: run them all up to its last tick.
        const std::uint32_t run = std::min<std::uint32_t>(maxTicks - done, remaining_ - 1u);
        remaining_ = static_cast<std::uint16_t>(remaining_ - run);
        done += run;
        ticks_ += run;
        if (remaining_ == 1) {
          notify = true;
          break;
        }
        continue;
      }
      // The sounding entry has no tick left after this one (or this is the first tick after a
      // start): the next entry starts on this same tick, or the clock stops.
      remaining_ = 0;
      ++done;
      ++ticks_;
      notify = true;
      if (queue_.empty()) {
        running_ = false;
        sounding_ = SoundEntry{};
      } else {
        sounding_ = queue_.pop();
        remaining_ = sounding_.ticks;
        ++started_;
        if (sounding_.counted) --waiting_;
      }
      break;
    }
    bool waitEnded = !running_;
    if (notify && drainArmed_ && drainConditionLocked() && !drainReached_) {
      drainReached_ = true;
      waitEnded = true;
    }
    if (roomWanted_ > 0 && SoundQueue::kCapacity - queue_.size() >= roomWanted_) waitEnded = true;
    // Waiting for the drain or for room, the player is woken only when its wait may end.
    if (drainArmed_ || roomWanted_ > 0) notify = notify && waitEnded;
    notify = notify && watching_;
  }
  if (notify && listener_) listener_();
  return done;
}

}  // namespace console
