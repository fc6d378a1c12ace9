#include "worldmap/WorldMapRandom.h"

#include <algorithm>
#include <climits>

#include "core/RandomGenerator.h"

namespace vorrak {

size_t drawWorldMapIndex(size_t count) {
  if (count <= 1) return 0;
  const int bound = static_cast<int>(std::min<size_t>(count, INT_MAX));
  // The generator may round its draw up to the bound itself.
  return static_cast<size_t>(std::clamp(RandomGenerator::getGlobal().nextInt(bound), 0, bound - 1));
}

}  // namespace vorrak
