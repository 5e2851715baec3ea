#include "web/key_view.h"

#include <emscripten.h>

#include <string>
#include <variant>

#include "key/key_routes.h"
#include "web/em_js_deps.h"

INSECTS_EM_JS_DEPS(key_view, "$UTF8ToString")

// The page's side: InsectsKeyView.show(couplet, lead, road) of site/key_view.js, through
// Insects.keyShown of site/terminal.js (the drawings come after the first screen). `couplet` is the
// couplet shown (1 for K1 ... 42), or 0 when no screen of the key is; `lead` is 0 for the couplet
// screen, or 1 or 2 for the outcome screen of that lead; `road` is the leads taken from K1 as
// "couplet.lead" words, the outcome's own lead last.
EM_JS(void, js_key_shown, (int couplet, int lead, const char* road),
      { Insects.keyShown(couplet, lead, UTF8ToString(road)); });

namespace web {

void KeyView::entering(const shell::State& state) {
  if (const auto* shown = std::get_if<shell::to::Couplet>(&state.handed())) {
    tell(shown->couplet, 0);
  } else if (const auto* outcome = std::get_if<shell::to::OutcomeScreen>(&state.handed())) {
    tell(outcome->couplet, outcome->lead);
  } else {
    tell(0, 0);
  }
}

void KeyView::clear() {
  tell(0, 0);
}

void KeyView::tell(int couplet, int lead) {
  if (couplet == couplet_ && lead == lead_) return;
  couplet_ = couplet;
  lead_ = lead;
  std::string road;
  if (couplet) {
    for (const key::Step& step : key::roadTo(couplet))
      road += std::to_string(step.couplet) + "." + std::to_string(step.lead) + " ";
    if (lead) road += std::to_string(couplet) + "." + std::to_string(lead);
  }
  while (!road.empty() && road.back() == ' ') road.pop_back();
  js_key_shown(couplet, lead, road.c_str());
}

}  // namespace web
