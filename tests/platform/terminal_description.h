// The terminfo description of a terminal type, read without a terminal: lets the drawing be
// checked and measured for a type without the terminal itself.
#pragma once

namespace testing_support {

class TerminalDescription {
 public:
  explicit TerminalDescription(const char* type);
  ~TerminalDescription();
  TerminalDescription(const TerminalDescription&) = delete;
  TerminalDescription& operator=(const TerminalDescription&) = delete;
  bool loaded() const { return loaded_; }

 private:
  bool loaded_ = false;
};

}  // namespace testing_support
