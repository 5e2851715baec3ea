#include "platform/sdl_sound.h"

#ifdef INSECTS_HAVE_SDL2

#include <SDL.h>  // types and constants only: the functions are looked up in the loaded library
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/tone_stream.h"

namespace platform {

namespace {

// The functions of the library that the program calls.
struct SdlFunctions {
  decltype(&SDL_SetHint) setHint = nullptr;
  decltype(&SDL_LogSetOutputFunction) logSetOutputFunction = nullptr;
  decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
  decltype(&SDL_Quit) quit = nullptr;
  decltype(&SDL_OpenAudioDevice) openAudioDevice = nullptr;
  decltype(&SDL_CloseAudioDevice) closeAudioDevice = nullptr;
  decltype(&SDL_PauseAudioDevice) pauseAudioDevice = nullptr;
  decltype(&SDL_LockAudioDevice) lockAudioDevice = nullptr;
  decltype(&SDL_UnlockAudioDevice) unlockAudioDevice = nullptr;
  decltype(&SDL_TLSCleanup) tlsCleanup = nullptr;  // since SDL 2.0.16: may be missing
};

template <typename Function>
bool lookUp(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

bool lookUpAll(void* library, SdlFunctions& f) {
  return lookUp(library, "SDL_SetHint", f.setHint) &&
         lookUp(library, "SDL_LogSetOutputFunction", f.logSetOutputFunction) &&
         lookUp(library, "SDL_InitSubSystem", f.initSubSystem) &&
         lookUp(library, "SDL_QuitSubSystem", f.quitSubSystem) &&
         lookUp(library, "SDL_Quit", f.quit) &&
         lookUp(library, "SDL_OpenAudioDevice", f.openAudioDevice) &&
         lookUp(library, "SDL_CloseAudioDevice", f.closeAudioDevice) &&
         lookUp(library, "SDL_PauseAudioDevice", f.pauseAudioDevice) &&
         lookUp(library, "SDL_LockAudioDevice", f.lockAudioDevice) &&
         lookUp(library, "SDL_UnlockAudioDevice", f.unlockAudioDevice) &&
         (lookUp(library, "SDL_TLSCleanup", f.tlsCleanup) || true);
}

// Some audio libraries under SDL report a missing sound card on the standard error, which is the
// user's terminal: while SDL opens and closes, that goes nowhere.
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

void SDLCALL discardLog(void*, int, SDL_LogPriority, const char*) {}

constexpr int kWantedRate = 48000;
constexpr int kWantedBufferSamples = 512;

class SdlCardStream final : public SdlStream {
 public:
  SdlCardStream(void* library, const SdlFunctions& sdl) : library_(library), sdl_(sdl) {}
  ~SdlCardStream() override {
    {
      StderrSilenced quiet;
      if (device_ != 0) sdl_.closeAudioDevice(device_);
      if (initialised_) sdl_.quitSubSystem(SDL_INIT_AUDIO);
      sdl_.quit();  // SDL's hints and the rest, so that the library can go
    }
    forgetThreadData();
    // Every thread of SDL has ended: the library and the audio libraries under it are unloaded,
    // and loaded again for the next stream.
    ::dlclose(library_);
  }
  SdlCardStream(const SdlCardStream&) = delete;
  SdlCardStream& operator=(const SdlCardStream&) = delete;

  // SDL keeps data (its error text) for each thread that calls it, and frees it at the end of
  // its own threads only: the device's thread, which opens and closes streams, frees its own.
  void forgetThreadData() {
    if (sdl_.tlsCleanup != nullptr) sdl_.tlsCleanup();
  }

  bool openDevice() {
    sdl_.setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl_.setHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "insects");
    sdl_.logSetOutputFunction(discardLog, nullptr);
    StderrSilenced quiet;
    if (sdl_.initSubSystem(SDL_INIT_AUDIO) != 0) return false;
    initialised_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = kWantedRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kWantedBufferSamples;
    wanted.callback = &SdlCardStream::callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    device_ =
        sdl_.openAudioDevice(nullptr, 0, &wanted, &obtained,
                             SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0 || obtained.freq <= 0) return false;
    // A device opens paused: the callback runs only from here on.
    tones_.emplace(obtained.freq);
    bufferSamples_ = obtained.samples;
    sdl_.pauseAudioDevice(device_, 0);
    return true;
  }

  void drive(console::SoundClock& clock) override {
    sdl_.lockAudioDevice(device_);
    tones_->drive(clock);
    sdl_.unlockAudioDevice(device_);
  }
  void release(console::SoundClock& clock) override {
    sdl_.lockAudioDevice(device_);
    tones_->release(clock);
    sdl_.unlockAudioDevice(device_);
  }
  bool driving() const override { return tones_->driving(); }
  int sampleRate() const override { return tones_->sampleRate(); }
  int bufferSamples() const override { return bufferSamples_; }

 private:
  static void SDLCALL callback(void* self, Uint8* stream, int bytes) {
    static_cast<SdlCardStream*>(self)->tones_->render(reinterpret_cast<std::int16_t*>(stream),
                                                      static_cast<std::size_t>(bytes) / 2);
  }

  void* library_;
  SdlFunctions sdl_;
  bool initialised_ = false;
  SDL_AudioDeviceID device_ = 0;
  int bufferSamples_ = 0;
  std::optional<ToneStream> tones_;  // touched by the callback, or with the device locked
};

}  // namespace

std::unique_ptr<SdlStream> SdlStream::open(const char* library) {
  void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  SdlFunctions sdl;
  if (!lookUpAll(handle, sdl)) {
    ::dlclose(handle);
    return nullptr;
  }
  auto stream = std::make_unique<SdlCardStream>(handle, sdl);
  const bool opened = stream->openDevice();
  stream->forgetThreadData();
  if (!opened) return nullptr;
  return stream;
}

}  // namespace platform

#else  // built without SDL's headers: there is no sound card output

namespace platform {

std::unique_ptr<SdlStream> SdlStream::open(const char*) {
  return nullptr;
}

}  // namespace platform

#endif
