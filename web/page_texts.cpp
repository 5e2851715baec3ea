#include "web/page_texts.h"

#include <emscripten.h>

#include <string>
#include <vector>

#include "console/ascii.h"
#include "console/error_code.h"
#include "hostcommon/dos_path.h"
#include "web/em_js_deps.h"

INSECTS_EM_JS_DEPS(page_texts, "$UTF8ToString")

// Sleeps until the page has the pack, or has failed to fetch it (a later call tries again).
EM_JS(void, js_texts_ready, (),
      { return Asyncify.handleSleep(function(wakeUp) { Insects.texts.whenReady(wakeUp); }); });
// The length of a file of the pack, or -1 when there is none by that name.
EM_JS(int, js_text_size, (const char* name), { return Insects.texts.size(UTF8ToString(name)); });
EM_JS(void, js_text_copy, (const char* name, std::uint8_t* buffer),
      { HEAPU8.set(Insects.texts.get(UTF8ToString(name)), buffer); });

namespace web {

namespace {

// A text read from memory.
class MemoryStream : public shell::ByteStream {
 public:
  explicit MemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  console::ErrorCode read(std::uint8_t* buffer, std::size_t capacity, std::size_t& got) override {
    got = std::min(capacity, bytes_.size() - at_);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), got, buffer);
    at_ += got;
    return console::kNoError;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// The pack's name for a path of the program ("orders\\O5" -> "orders/o5"), or "" for a path that
// names no file.
std::string packName(std::string_view path) {
  std::string name;
  for (std::string_view part : hostcommon::splitDosPath(path)) {
    if (!hostcommon::validDosName(part)) return "";
    if (!name.empty()) name += '/';
    for (char c : part) name += console::lower(c);
  }
  return name;
}

}  // namespace

console::ErrorCode PageTexts::open(std::string_view path,
                                   std::unique_ptr<shell::ByteStream>& file) {
  const std::string name = packName(path);
  if (name.empty()) return console::kBadFileName;
  js_texts_ready();
  const int size = js_text_size(name.c_str());
  if (size < 0) return console::kFileNotFound;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (size > 0) js_text_copy(name.c_str(), bytes.data());
  file = std::make_unique<MemoryStream>(std::move(bytes));
  return console::kNoError;
}

}  // namespace web
