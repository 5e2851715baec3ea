#include "reference/data_paths.h"

namespace reference {

std::string topicPath(int topic) {
  return (topic < 29 ? "orders\\o" : "fa\\fa") + std::to_string(topic);
}

std::string indexPath(char letter) {
  return std::string("azarthro\\") + letter + "arthros";
}

}  // namespace reference
