// The runtime functions of Emscripten that a file's EM_JS code calls. Emscripten 3.1.34 and later
// link only the runtime functions something asks for, and these bodies are JavaScript that the
// linker does not read: each file names the ones it calls (without a semicolon after). Earlier
// versions always link them. The build's check (check_page_names.js) fails on any it misses.
#pragma once

#include <emscripten.h>

#ifdef EM_JS_DEPS
#define INSECTS_EM_JS_DEPS(tag, deps) EM_JS_DEPS(tag, deps)
#else
#define INSECTS_EM_JS_DEPS(tag, deps)
#endif
