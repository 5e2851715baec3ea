#include "platform/sound_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/alsa_sound.h"
#include "platform/silent_sound.h"

namespace platform {

namespace {

using console::SoundClock;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Some plugins under the sound library report a missing server or card on the standard error,
// which is the user's terminal: while a stream opens or closes, that goes nowhere. The device's
// worker holds this while it waits for the card, so that a card that never answers does not keep
// the standard error away for good.
class StderrSilenced {
 public:
  StderrSilenced() {
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved_ >= 0) ::dup2(null, STDERR_FILENO);
    ::close(null);
  }
  ~StderrSilenced() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  StderrSilenced(const StderrSilenced&) = delete;
  StderrSilenced& operator=(const StderrSilenced&) = delete;

 private:
  int saved_ = -1;
};

// What the program's thread, the device's worker and its errands share, all under `mutex`. It
// lives as long as the last of them: a thread left behind in the sound card keeps it alive.
struct State {
  explicit State(const SoundOptions& o) : options(o), library(o.library) {}

  const SoundOptions options;
  const std::string library;
  std::mutex mutex;
  std::condition_variable changed;
  SoundClock* clock = nullptr;
  bool startPending = false;  // a start that the stream being opened is to drive
  bool quit = false;
  bool workerDone = false;
  std::unique_ptr<SoundStream> card;
  bool closing = false;  // a stream is being closed
  bool silent = false;   // for good: the worker keeps the time with the timer
  SilentTimer timer;
  SoundOutputInfo last;
};

// One call into the sound card, on a thread of its own, so that the worker can stop waiting for
// it: one that does not come back in time is left to finish alone.
struct Errand {
  bool done = false;
  bool abandoned = false;  // an opening: the stream it opens too late, it closes itself
  std::unique_ptr<SoundStream> stream;
  std::thread thread;
};

// Waits for the errand until it is done or `limit` has passed; once the device is ending, half the
// limit from then at most. The errand's thread is joined if it is done, else left to run alone.
bool awaitErrand(State& s, std::unique_lock<std::mutex>& lock, Errand& errand, milliseconds limit) {
  auto deadline = steady_clock::now() + limit;
  bool quitSeen = false;
  for (;;) {
    if (s.quit && !quitSeen) {
      quitSeen = true;
      deadline = std::min(deadline, steady_clock::now() + s.options.limit / 2);
    }
    if (!s.changed.wait_until(lock, deadline,
                              [&] { return errand.done || (s.quit && !quitSeen); })) {
      break;
    }
    if (errand.done) break;
  }
  if (errand.done) {
    lock.unlock();
    errand.thread.join();  // it only has to return
    lock.lock();
    return true;
  }
  errand.thread.detach();
  return false;
}

// Opens a stream of the sound card; none if there is none, or if it does not open in time.
std::unique_ptr<SoundStream> openCard(const std::shared_ptr<State>& state,
                                      std::unique_lock<std::mutex>& lock) {
  State& s = *state;
  StderrSilenced quiet;  // from before the errand starts: the library may write at once
  auto errand = std::make_shared<Errand>();
  try {
    errand->thread = std::thread([state, errand] {
      const SoundThreadSignals signals;
      std::unique_ptr<SoundStream> stream;
      try {
        // The music's end is told at once, for the linger to count from there.
        stream = SoundStream::open(state->library.c_str(), [state] {
          std::lock_guard lock(state->mutex);
          state->changed.notify_all();
        });
      } catch (const std::exception&) {
        // no memory or no thread for it: no stream
      }
      std::unique_lock lock(state->mutex);
      errand->done = true;
      if (!errand->abandoned) {
        errand->stream = std::move(stream);
        state->changed.notify_all();
        return;
      }
      lock.unlock();
      stream.reset();  // too late: the silent timer keeps the time now
    });
  } catch (const std::system_error&) {
    return nullptr;
  }
  if (!awaitErrand(s, lock, *errand, s.options.limit)) {
    errand->abandoned = true;
    s.last.gaveUp = true;
    return nullptr;
  }
  return std::move(errand->stream);
}

// Closes the stream of the sound card; false if it did not close within `limit`. Without a
// thread for it, it is closed here.
bool closeCard(const std::shared_ptr<State>& state, std::unique_lock<std::mutex>& lock,
               milliseconds limit) {
  State& s = *state;
  StderrSilenced quiet;  // from before the errand starts: the library may write at once
  auto errand = std::make_shared<Errand>();
  errand->stream = std::move(s.card);
  s.closing = true;
  try {
    errand->thread = std::thread([state, errand] {
      const SoundThreadSignals signals;
      errand->stream.reset();
      std::lock_guard lock(state->mutex);
      errand->done = true;
      state->closing = false;
      state->changed.notify_all();
    });
  } catch (const std::system_error&) {
    lock.unlock();
    errand->stream.reset();
    lock.lock();
    s.closing = false;
    return true;
  }
  if (limit.count() == 0) {
    errand->thread.detach();
    return false;
  }
  return awaitErrand(s, lock, *errand, limit);
}

void goSilent(State& s) {
  s.silent = true;
  s.startPending = false;
  if (s.clock != nullptr) s.timer.start(*s.clock);
}

// The stream stopped taking samples or failed: the silent timer takes over the clock where the
// stream left it, and the stream is closed without waiting for it.
void fallBack(const std::shared_ptr<State>& state, std::unique_lock<std::mutex>& lock) {
  State& s = *state;
  if (s.clock != nullptr) s.card->release(*s.clock);
  goSilent(s);
  closeCard(state, lock, milliseconds(0));
}

// The worker's round while the sound card is in use: opens the stream when the clock is first
// started, then looks in on it only when something may be due: at the moment the stream would
// have rendered nothing for the limit (it is then stuck, and the silent timer takes the clock),
// and once the music has stopped, at the end of the linger time (the stream closes; the next
// start opens it again). Returns when the device ends or falls silent.
void serve(const std::shared_ptr<State>& state, std::unique_lock<std::mutex>& lock) {
  State& s = *state;
  // Since when the stream has had nothing to play; none (the epoch) while it plays.
  constexpr steady_clock::time_point kNone{};
  steady_clock::time_point idleSince = kNone;
  while (!s.quit) {
    if (!s.card) {
      s.changed.wait(lock, [&] { return s.quit || s.startPending; });
      if (s.quit) break;
      std::unique_ptr<SoundStream> card = openCard(state, lock);
      if (!card) {
        goSilent(s);
        return;
      }
      s.card = std::move(card);
      s.last.audible = true;
      ++s.last.streamsOpened;
      s.last.sampleRate = s.card->sampleRate();
      s.last.bufferSamples = s.card->bufferSamples();
      if (s.startPending && s.clock != nullptr) s.card->drive(*s.clock);
      s.startPending = false;
      idleSince = kNone;
      continue;
    }
    // The next look: when the stream is stuck if it renders nothing more, or when it has
    // lingered long enough; a failure of the card is seen at the latest then too.
    auto next = s.card->lastRendered() + s.options.limit;
    if (idleSince != kNone) next = std::min(next, idleSince + s.options.linger);
    // Any change wakes it too: the end of the music, a start, the device's end.
    s.changed.wait_until(lock, std::max(next, steady_clock::now() + milliseconds(10)));
    if (s.quit) break;
    const steady_clock::time_point now = steady_clock::now();
    if (s.card->failed()) {
      fallBack(state, lock);
      return;
    }
    if (now - s.card->lastRendered() >= s.options.limit) {
      if (!s.card->driving()) {
        // Stuck with nothing to play: it closes (or is left behind) as an idle stream does.
        idleSince = kNone;
        if (!closeCard(state, lock, s.options.limit)) {
          s.last.gaveUp = true;
          goSilent(s);
          return;
        }
        continue;
      }
      s.last.gaveUp = true;
      fallBack(state, lock);
      return;
    }
    if (s.card->driving()) {
      idleSince = kNone;
      continue;
    }
    if (idleSince == kNone) {
      idleSince = now;
      continue;
    }
    if (now - idleSince < s.options.linger) continue;
    idleSince = kNone;
    if (!closeCard(state, lock, s.options.limit)) {
      s.last.gaveUp = true;
      goSilent(s);
      return;
    }
  }
  if (s.card) closeCard(state, lock, s.options.limit / 2);
}

void work(const std::shared_ptr<State>& state) {
  const SoundThreadSignals signals;  // the sound card's threads, started from here, inherit this
  State& s = *state;
  std::unique_lock lock(s.mutex);
  try {
    serve(state, lock);
  } catch (const std::exception&) {
    // No memory or no thread for the sound card: this thread keeps the time in silence.
    if (!lock.owns_lock()) lock.lock();
    std::unique_ptr<SoundStream> card = std::move(s.card);
    if (card && s.clock != nullptr) card->release(*s.clock);
    goSilent(s);
    lock.unlock();
    card.reset();
    lock.lock();
  }
  if (s.silent) s.timer.run(lock, s.changed, [&s] { return s.quit; });
  s.workerDone = true;
  s.changed.notify_all();
}

// The device the program plays through: the sound card while it answers, the silent timer where
// it cannot be had. Its worker thread is started at the first tone. Ending it waits for that
// thread a limited time only: one held up in the sound card is left behind, with what it needs.
class OnDemandSound final : public console::SoundDevice {
 public:
  explicit OnDemandSound(const SoundOptions& options) : state_(std::make_shared<State>(options)) {}
  ~OnDemandSound() override {
    if (!worker_.joinable()) return;  // no tone was ever asked for: nothing to wait for
    std::unique_lock lock(state_->mutex);
    state_->quit = true;
    state_->changed.notify_all();
    const bool ended = state_->changed.wait_for(lock, state_->options.limit * 3 / 4,
                                                [this] { return state_->workerDone; });
    lock.unlock();
    if (ended) {
      worker_.join();
    } else {
      worker_.detach();
    }
  }
  OnDemandSound(const OnDemandSound&) = delete;
  OnDemandSound& operator=(const OnDemandSound&) = delete;

  void start(SoundClock& clock) override {
    State& s = *state_;
    std::lock_guard lock(s.mutex);
    s.clock = &clock;
    if (s.silent) {
      s.timer.start(clock);
      s.changed.notify_all();
    } else if (s.card) {
      s.card->drive(clock);
    } else {
      s.startPending = true;
      if (!worker_.joinable()) worker_ = std::thread([state = state_] { work(state); });
      s.changed.notify_all();
    }
  }

  void stop(SoundClock& clock) override {
    State& s = *state_;
    std::lock_guard lock(s.mutex);
    if (s.clock == &clock) {
      s.clock = nullptr;
      s.startPending = false;
    }
    if (s.silent) {
      s.timer.stop(clock);
      s.changed.notify_all();
    }
    if (s.card) s.card->release(clock);
  }

  SoundOutputInfo info() const {
    std::lock_guard lock(state_->mutex);
    SoundOutputInfo info = state_->last;
    info.silent = state_->silent;
    info.streamOpen = state_->card != nullptr || state_->closing;
    return info;
  }

 private:
  std::shared_ptr<State> state_;
  std::thread worker_;
};

}  // namespace

std::unique_ptr<console::SoundDevice> openSoundDevice(const SoundOptions& options) {
  return std::make_unique<OnDemandSound>(options);
}

SoundOutputInfo soundOutputInfo(const console::SoundDevice& device) {
  if (auto* onDemand = dynamic_cast<const OnDemandSound*>(&device)) return onDemand->info();
  SoundOutputInfo info;
  info.silent = dynamic_cast<const SilentSoundOutput*>(&device) != nullptr;
  return info;
}

}  // namespace platform
