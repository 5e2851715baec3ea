// The texts in the browser: one pack that the page fetches when the program first opens a text
// (site/texts.js, Insects.texts). A path such as "orders\o5" is matched without regard to
// letter case, as on the terminal's file system.
#pragma once

#include "shell/data_file_system.h"

namespace web {

class PageTexts : public shell::DataFileSystem {
 public:
  console::ErrorCode open(std::string_view path, std::unique_ptr<shell::ByteStream>& file) override;
};

}  // namespace web
