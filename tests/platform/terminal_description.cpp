#include "tests/platform/terminal_description.h"

#include <term.h>

namespace testing_support {

TerminalDescription::TerminalDescription(const char* type) {
  int error = 0;
  loaded_ = setupterm(const_cast<char*>(type), 1, &error) == 0;
}

TerminalDescription::~TerminalDescription() {
  if (!loaded_) return;
  del_curterm(cur_term);
  cur_term = nullptr;
}

}  // namespace testing_support
