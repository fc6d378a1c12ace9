/*
 * Computes camera positions and moves through the map passed in, and asks the recorder about
 * replays only if one already exists. A missing map, tile or recorder gives a default point, null
 * or false.
 */
#include "battle/BattlePlayerServices.h"

#include "battle/ActionRecorder.h"
#include "map/HexMap.h"
#include "map/HexTile.h"

namespace vorrak {

gx::GxPoint BattlePlayerServices::getPositionCentring(HexMap* map, const Coordinate& tile, float scale) {
  if (!map) return {};
  return map->getCenteringPosition(map->tileToPosition(static_cast<float>(tile.x), static_cast<float>(tile.y)), scale);
}

gx::GxAction* BattlePlayerServices::createMoveAction(HexMap* map, HexTile* tile, float duration) {
  if (!map || !tile) return nullptr;
  return map->createCameraMoveToObject(tile, duration);
}

bool BattlePlayerServices::hasReplay() {
  ActionRecorder* recorder = ActionRecorder::existingInstance();
  return recorder && recorder->hasReplay();
}

}  // namespace vorrak
