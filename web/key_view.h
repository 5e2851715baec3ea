// Tells the page which of the key's screens is shown, so that it can show the drawings of the
// couplet's leads beside the screen, or on the outcome screen the road taken (site/key_view.js).
#pragma once

#include "shell/app.h"

namespace web {

class KeyView {
 public:
  // Called for every state before its screen is entered.
  void entering(const shell::State& state);
  // Nothing of the key is shown (a new run).
  void clear();

 private:
  void tell(int couplet, int lead);
  int couplet_ = -1, lead_ = -1;  // what the page was last told
};

}  // namespace web
