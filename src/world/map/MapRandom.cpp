/*
 * Draws list indexes and entries from a given generator or the global one.
 */
#include "map/MapRandom.h"

#include <algorithm>

#include "core/RandomGenerator.h"

namespace vorrak {

int drawIndex(RandomGenerator& random, int count) {
  if (count <= 1) return 0;
  return std::min(random.nextIntInRange(0, count - 1), count - 1);
}

int drawIndex(int count) { return drawIndex(RandomGenerator::getGlobal(), count); }

std::string randomElement(RandomGenerator& random, const std::vector<std::string>& names) {
  // Needed before the lookup: drawIndex returns 0 for an empty list, which would index past its
  // end.
  if (names.empty()) return {};
  return names[static_cast<size_t>(drawIndex(random, static_cast<int>(names.size())))];
}

std::string randomElement(const std::vector<std::string>& names) {
  return randomElement(RandomGenerator::getGlobal(), names);
}

}  // namespace vorrak
