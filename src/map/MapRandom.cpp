/*
 * Picks random indices and names from the global generator; one candidate or none costs no draw,
 * and an empty list gives an empty string.
 */
#include "map/MapRandom.h"

#include <algorithm>

#include "core/RandomGenerator.h"

namespace vorrak {

int drawIndex(int count) {
  if (count <= 1) return 0;
  return std::min(RandomGenerator::getGlobal().nextIntInRange(0, count - 1), count - 1);
}

std::string randomElement(const std::vector<std::string>& names) {
  if (names.empty()) return {};
  return names[static_cast<size_t>(drawIndex(static_cast<int>(names.size())))];
}

}  // namespace vorrak
