#include "web/web_sound.h"

#include <emscripten.h>

#include <cmath>

// The start of a run: the moment on the clock that the run is timed by (chosen now, for the run).
EM_JS(double, js_sound_begin, (), { return Insects.sound.begin(); });
EM_JS(double, js_sound_now, (), { return Insects.sound.now(); });
EM_JS(void, js_sound_entry, (int run, double tick, int frequency, double at),
      { Insects.sound.entry(run, tick, frequency, at); });
EM_JS(void, js_sound_end, (int run, double tick, double at), { Insects.sound.end(run, tick, at); });
EM_JS(void, js_sound_wake_at, (double at, void* device), {
  Insects.sound.wakeAt(
      at, function() { _insects_sound_step(device); });
});
EM_JS(void, js_sound_halt, (), { Insects.sound.halt(); });

extern "C" EMSCRIPTEN_KEEPALIVE void insects_sound_step(void* device) {
  static_cast<web::WebSoundDevice*>(device)->step();
}

namespace web {

namespace {

constexpr double kTicksPerSecond =
    static_cast<double>(console::kTimerInputHz) / console::kTimerPeriodsPerTick;

}  // namespace

WebSoundDevice::WebSoundDevice() = default;

WebSoundDevice::~WebSoundDevice() {
  js_sound_halt();
}

void WebSoundDevice::start(console::SoundClock& clock) {
  clock_ = &clock;
  origin_ = js_sound_begin();
  done_ = 0;
  started_ = clock.status().started;
  ++run_;
  step();
}

void WebSoundDevice::stop(console::SoundClock& clock) {
  if (clock_ != &clock) return;
  clock_ = nullptr;
  js_sound_halt();
}

void WebSoundDevice::step() {
  if (clock_ == nullptr) return;
  const double now = js_sound_now();
  const auto due = static_cast<std::int64_t>(std::floor((now - origin_) * kTicksPerSecond));
  for (;;) {
    const std::uint32_t ahead = clock_->ticksToNextEvent();
    if (ahead == 0) {
      js_sound_end(run_, static_cast<double>(done_), origin_ + done_ / kTicksPerSecond);
      clock_ = nullptr;
      return;
    }
    if (done_ + ahead > due) break;
    done_ += clock_->advance(ahead);
    const console::SoundClockStatus status = clock_->status();
    if (status.started != started_) {
      started_ = status.started;
      js_sound_entry(run_, static_cast<double>(done_), clock_->tone(),
                     origin_ + done_ / kTicksPerSecond);
    }
  }
  scheduleNextStep();
}

void WebSoundDevice::scheduleNextStep() {
  const std::int64_t next = done_ + clock_->ticksToNextEvent();
  js_sound_wake_at(origin_ + next / kTicksPerSecond, this);
}

}  // namespace web
