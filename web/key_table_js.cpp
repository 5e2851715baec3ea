// Writes the page's key_table.js on standard output when the site is built: the key's couplets,
// their links and, for each lead, the groups it can still end at, all from the key's own table,
// so that the page keeps no copy of its own. Run under Node.js by the build.
#include <cstdio>
#include <string>

#include "key/key_routes.h"
#include "key/key_table.h"

namespace {

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

int main() {
  std::string js =
      "// Written by the build from the key's table: each couplet's links, and for each lead the\n"
      "// groups it can still end at, as [topic number, name] (0 for animals no topic describes).\n"
      "'use strict';\n\nconst InsectsKey = Object.freeze({\n  couplets: [\n";
  for (const key::Couplet& c : key::keyTable()) {
    js += "    { couplet: " + std::to_string(c.id) + ", previous: " + std::to_string(c.previous) +
          ", leads: [\n";
    for (int lead = 1; lead <= 2; ++lead) {
      const key::Lead& l = c.lead(lead);
      js += "      { lead: " + std::to_string(lead) + ", next: " + std::to_string(l.next) +
            ", ends: [";
      bool first = true;
      for (const key::Ending& e : key::endingsOf(c.id, lead)) {
        js += (first ? "[" : ", [") + std::to_string(e.group) + ", " + quoted(e.name) + "]";
        first = false;
      }
      js += "] },\n";
    }
    js += "    ] },\n";
  }
  js += "  ],\n});\n";
  std::fputs(js.c_str(), stdout);
  return 0;
}
