#ifndef GX_BENCH_GXBENCHMAP_H
#define GX_BENCH_GXBENCHMAP_H

#include "GxDirector.h"
#include "battle/Player.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "map/HexMap.h"

namespace gxbench {

/// A human player on this device, never saved.
class BenchPlayer : public vorrak::Player {
 public:
  vorrak::DataChunk* save() override { return nullptr; }
  bool isAi() const override { return false; }
  bool isHuman() const override { return true; }
  bool isNeutral() const override { return false; }
};

/// A retained battle map of size × size plain tiles, 64 × 20 points each, built from `level`,
/// which must outlive it.
inline vorrak::HexMap* makeBenchMap(vorrak::LevelData& level, int size) {
  gx::GxDirector::sharedDirector();
  vorrak::levelStores().tileTypes.resize(1);
  level.width = size;
  level.height = size;
  level.tileWidth = 64;
  level.tileHeight = 20;
  level.tileGrid.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
  vorrak::HexMap* map = vorrak::HexMap::create(nullptr, &level, nullptr, {}, nullptr, true, nullptr);
  map->retain();
  return map;
}

}  // namespace gxbench

#endif
