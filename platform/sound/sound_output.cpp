// The sound device's phases. Its worker thread moves it from one to the next; the program's
// thread asks for a start (which wakes the worker from Idle) and, from any phase, for the end:
//
//                a start               opened
//     Idle --------------> Opening --------------> Playing <------------+
//      ^                      |                       |                 | driving
//      |                      |                       | nothing to play | again
//      |                      |                       v                 |
//      |                      |                   Lingering ------------+
//      |                      |                       |
//      |                      |                       | the linger over; or stuck (*)
//      |                      |                       v with nothing to play, from either
//      +--------------------- | ----------------- Closing
//                 closed      |                       |
//                             | no card, or not       | not closed within [limit]
//                             v opened within [limit] v
//                           Silent <------------------+------ from Playing or Lingering:
//                                                             failed; stuck (*) while driving
//
//     any phase --the device's end--> Ending --the stream closed within [limit/2], or left--> Ended
//
//   (*) stuck: nothing rendered for [limit]
//
// The one-second promises live here. [limit] is `SoundOptions::limit`, a second: no wait for the
// sound card lasts longer, and on every way into Silent the silent timer takes the clock on from
// where the card left it, so a card that stalls or is missing costs the music its sound and at
// most [limit] of delay, never a tick. Ending the device waits 3/4 of the limit at most for Ended
// and then leaves the worker behind; from the end on, each of the worker's waits for the card is
// cut to half the limit, and the waits of Idle, Playing, Lingering and Silent end at once. So a
// break or SIGTERM ends the program within a second whatever the card does.
#include "platform/sound/sound_output.h"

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

#include "platform/sound/alsa_sound.h"
#include "platform/sound/silent_sound.h"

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

// What the device is doing. The worker moves it from phase to phase; the program's thread starts
// the worker at the first tone and moves the device to Ending, from any phase, when it ends it.
enum class Phase {
  Idle,       // no stream: the worker sleeps until a start asks for one
  Opening,    // an errand opens a stream; a start meanwhile waits for it (`startPending`)
  Playing,    // a stream is open and, when the worker last looked, drove the clock (or had just
              // opened)
  Lingering,  // a stream is open with nothing to play, since `lingeringSince`
  Closing,    // an errand closes the stream
  Silent,     // for good: the silent timer keeps the time
  Ending,     // the device ends: the worker closes what is open, or leaves it, and returns
  Ended,      // the worker has returned
};

// One call into the sound card, on a thread of its own, so that the worker can stop waiting for
// it: one that does not come back in time is left to finish alone.
struct Errand {
  bool done = false;
  bool abandoned = false;  // an opening: the stream it opens too late, it closes itself
  std::unique_ptr<SoundStream> stream;
  std::thread thread;
};

// What the program's thread, the device's worker and its errands share, all under `mutex`. It
// lives as long as the last of them: a thread left behind in the sound card keeps it alive.
struct State {
  explicit State(const SoundOptions& o) : options(o), library(o.library) {}

  const SoundOptions options;
  const std::string library;
  std::mutex mutex;
  std::condition_variable changed;
  Phase phase = Phase::Idle;
  SoundClock* clock = nullptr;
  bool startPending = false;                // a start that the stream to be opened is to drive
  std::unique_ptr<SoundStream> card;        // while Playing or Lingering (or Ending)
  steady_clock::time_point lingeringSince;  // while Lingering
  std::shared_ptr<Errand> lastClose;        // the errand that closes (or closed) the last stream
  SilentTimer timer;
  SoundOutputInfo last;
};

// The worker's moves. The device's end, once asked for, is never undone.
void moveTo(State& s, Phase next) {
  if (s.phase != Phase::Ending) s.phase = next;
}

// Waits for the errand until it is done or `limit` has passed; once the device is ending, half the
// limit from then at most. The errand's thread is joined if it is done, else left to run alone.
bool awaitErrand(State& s, std::unique_lock<std::mutex>& lock, Errand& errand, milliseconds limit) {
  auto deadline = steady_clock::now() + limit;
  bool endingSeen = false;
  for (;;) {
    if (s.phase == Phase::Ending && !endingSeen) {
      endingSeen = true;
      deadline = std::min(deadline, steady_clock::now() + s.options.limit / 2);
    }
    if (!s.changed.wait_until(lock, deadline, [&] {
          return errand.done || (s.phase == Phase::Ending && !endingSeen);
        })) {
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
  s.lastClose = errand;
  try {
    errand->thread = std::thread([state, errand] {
      const SoundThreadSignals signals;
      errand->stream.reset();
      std::lock_guard lock(state->mutex);
      errand->done = true;
      state->changed.notify_all();
    });
  } catch (const std::system_error&) {
    lock.unlock();
    errand->stream.reset();
    lock.lock();
    errand->done = true;
    return true;
  }
  if (limit.count() == 0) {
    errand->thread.detach();
    return false;
  }
  return awaitErrand(s, lock, *errand, limit);
}

void goSilent(State& s) {
  moveTo(s, Phase::Silent);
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

// Idle: sleeps until a start asks for a stream, or the device ends.
void awaitStart(State& s, std::unique_lock<std::mutex>& lock) {
  s.changed.wait(lock, [&] { return s.phase == Phase::Ending || s.startPending; });
  moveTo(s, Phase::Opening);
}

// Opening: the stream opened drives the clock if a start is still waiting for it.
void openStream(const std::shared_ptr<State>& state, std::unique_lock<std::mutex>& lock) {
  State& s = *state;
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
  moveTo(s, Phase::Playing);
}

// Playing and Lingering: the worker looks in on the stream only when something may be due: at
// the moment the stream would have rendered nothing for the limit (it is then stuck, and the
// silent timer takes the clock), and, while it lingers, at the end of the linger time (the stream
// closes; the next start opens it again). A failure of the card is seen at the latest then too.
// The end of the music and the device's end wake it at once; a start while it lingers drives the
// stream at once, and the worker finds it driving again at its next look.
void lookIn(const std::shared_ptr<State>& state, std::unique_lock<std::mutex>& lock) {
  State& s = *state;
  auto next = s.card->lastRendered() + s.options.limit;
  if (s.phase == Phase::Lingering) next = std::min(next, s.lingeringSince + s.options.linger);
  s.changed.wait_until(lock, std::max(next, steady_clock::now() + milliseconds(10)));
  if (s.phase == Phase::Ending) return;
  const steady_clock::time_point now = steady_clock::now();
  if (s.card->failed()) {
    fallBack(state, lock);
  } else if (now - s.card->lastRendered() >= s.options.limit) {
    if (s.card->driving()) {
      s.last.gaveUp = true;
      fallBack(state, lock);
    } else {
      moveTo(s, Phase::Closing);  // stuck with nothing to play: it closes as an idle stream does
    }
  } else if (s.card->driving()) {
    moveTo(s, Phase::Playing);
  } else if (s.phase == Phase::Playing) {
    moveTo(s, Phase::Lingering);
    s.lingeringSince = now;
  } else if (now - s.lingeringSince >= s.options.linger) {
    moveTo(s, Phase::Closing);
  }
}

// Closing: the next start opens a new stream; a stream that does not close in time is left
// behind, and the silent timer keeps the time from then on.
void closeStream(const std::shared_ptr<State>& state, std::unique_lock<std::mutex>& lock) {
  State& s = *state;
  if (closeCard(state, lock, s.options.limit)) {
    moveTo(s, Phase::Idle);
    return;
  }
  s.last.gaveUp = true;
  goSilent(s);
}

// The worker's loop: a round of the phase the device is in, until the device has ended.
void serve(const std::shared_ptr<State>& state, std::unique_lock<std::mutex>& lock) {
  State& s = *state;
  for (;;) {
    switch (s.phase) {
      case Phase::Idle:
        awaitStart(s, lock);
        break;
      case Phase::Opening:
        openStream(state, lock);
        break;
      case Phase::Playing:
      case Phase::Lingering:
        lookIn(state, lock);
        break;
      case Phase::Closing:
        closeStream(state, lock);
        break;
      case Phase::Silent:
        s.timer.run(lock, s.changed, [&s] { return s.phase == Phase::Ending; });
        break;
      case Phase::Ending:
        if (s.card) closeCard(state, lock, s.options.limit / 2);
        return;
      case Phase::Ended:
        return;
    }
  }
}

void work(const std::shared_ptr<State>& state) {
  const SoundThreadSignals signals;  // the sound card's threads, started from here, inherit this
  State& s = *state;
  std::unique_lock lock(s.mutex);
  for (;;) {
    try {
      serve(state, lock);
      break;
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
  }
  s.phase = Phase::Ended;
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
    state_->phase = Phase::Ending;
    state_->changed.notify_all();
    const bool ended = state_->changed.wait_for(lock, state_->options.limit * 3 / 4,
                                                [this] { return state_->phase == Phase::Ended; });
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
    switch (s.phase) {
      case Phase::Silent:
        s.timer.start(clock);
        s.changed.notify_all();
        break;
      case Phase::Playing:
      case Phase::Lingering:
        s.card->drive(clock);
        break;
      case Phase::Idle:
      case Phase::Opening:
      case Phase::Closing:
        s.startPending = true;
        if (!worker_.joinable()) worker_ = std::thread([state = state_] { work(state); });
        s.changed.notify_all();
        break;
      case Phase::Ending:
      case Phase::Ended:
        break;  // not before the device's end
    }
  }

  void stop(SoundClock& clock) override {
    State& s = *state_;
    std::lock_guard lock(s.mutex);
    if (s.clock == &clock) {
      s.clock = nullptr;
      s.startPending = false;
    }
    switch (s.phase) {
      case Phase::Silent:
        s.timer.stop(clock);
        s.changed.notify_all();
        break;
      case Phase::Playing:
      case Phase::Lingering:
        s.card->release(clock);
        break;
      default:
        break;  // no stream drives the clock
    }
  }

  SoundOutputInfo info() const {
    std::lock_guard lock(state_->mutex);
    SoundOutputInfo info = state_->last;
    info.silent = state_->phase == Phase::Silent;
    // A stream handed to an errand to close is open until the errand is done, also when it has
    // been left behind.
    info.streamOpen =
        state_->card != nullptr || (state_->lastClose != nullptr && !state_->lastClose->done);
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
