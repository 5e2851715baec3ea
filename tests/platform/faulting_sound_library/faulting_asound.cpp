// A sound library that crashes: it stands in for ALSA's run-time library (first on the loader's
// path) and makes a memory fault inside the call that INSECTS_TEST_FAULT names, "open" or
// "writei", on the sound card's threads. Everything before that call succeeds.
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool faultsIn(const char* call) {
  const char* chosen = std::getenv("INSECTS_TEST_FAULT");
  return chosen != nullptr && std::strcmp(chosen, call) == 0;
}

// A store through an address the compiler cannot see is null, past the sanitizers' checks.
__attribute__((no_sanitize("address", "undefined"), noinline)) void fault() {
  static volatile std::uintptr_t address = 0;
  *reinterpret_cast<volatile int*>(address) = 1;
}

int gStream;  // what the stand-in hands out as its stream

}  // namespace

extern "C" {

int snd_lib_error_set_handler(void*) {
  return 0;
}
int snd_pcm_open(void** pcm, const char*, int, int) {
  if (faultsIn("open")) fault();
  *pcm = &gStream;
  return 0;
}
int snd_pcm_set_params(void*, int, int, unsigned, unsigned, int, unsigned) {
  return 0;
}
int snd_pcm_get_params(void*, unsigned long* buffer, unsigned long* period) {
  *buffer = 1920;
  *period = 480;
  return 0;
}
long snd_pcm_avail_update(void*) {
  return 1920;
}
int snd_pcm_wait(void*, int) {
  return 1;
}
long snd_pcm_writei(void*, const void*, unsigned long frames) {
  if (faultsIn("writei")) fault();
  return static_cast<long>(frames);
}
int snd_pcm_recover(void*, int, int) {
  return 0;
}
int snd_pcm_drop(void*) {
  return 0;
}
int snd_pcm_close(void*) {
  return 0;
}
int snd_config_update_free_global() {
  return 0;
}

}  // extern "C"
