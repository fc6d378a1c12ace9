/*
 * Turns scripted camera requests into calls on the battle scene's map. A script's target name
 * first becomes a tile through findTarget, and createMoveAction then turns a tile into a map
 * position and a timed action. Without a map the fog calls do nothing, hasTile is false and
 * createMoveAction gives null.
 */
#include "battle/BattleCameraStage.h"

#include "battle/GameScene.h"
#include "battle/Player.h"
#include "battle/scripting/InteractableObject.h"
#include "battle/scripting/InteractableObjectScriptManager.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "units/Unit.h"

namespace vorrak {

gx::GxNode* BattleCameraStage::getMapNode() { return m_scene.getMap(); }

// Writes target only when it returns true, so after a failure the caller's coordinate is
// unchanged.
bool BattleCameraStage::findTarget(const std::string& targetName, Coordinate& target) {
  Unit* firstAlive = nullptr;
  Unit* seen = nullptr;
  const std::vector<Player*> players = m_scene.getPlayers();
  Player* firstPlayer = players.empty() ? nullptr : players.front();
  for (Unit* unit : Unit::findByName(targetName)) {
    if (!unit->isAlive()) continue;
    // Kept as the fallback while the search for a visible unit goes on. With A alive but hidden
    // and B alive and visible, B wins; if B is hidden too, A is taken.
    if (!firstAlive) firstAlive = unit;
    if (firstPlayer && firstPlayer->isTileVisible(unit->getTilePosition())) {
      seen = unit;
      break;
    }
  }
  if (Unit* unit = seen ? seen : firstAlive) {
    target = unit->getTilePosition();
    return true;
  }
  InteractableObjectScriptManager* scripts = InteractableObjectScriptManager::getInstance();
  const std::vector<InteractableObject*> objects =
      scripts ? scripts->findObjectsByName(targetName) : std::vector<InteractableObject*>();
  // Only the first object of the name counts; a null first entry is a failure even when others
  // follow.
  if (objects.empty() || !objects.front()) return false;
  target = objects.front()->getTilePosition();
  return true;
}

bool BattleCameraStage::hasTile(const Coordinate& tile) {
  HexMap* map = m_scene.getMap();
  return map && map->getTile(tile);
}

gx::GxFiniteTimeAction* BattleCameraStage::createMoveAction(const Coordinate& tile, float seconds) {
  HexMap* map = m_scene.getMap();
  if (!map) return nullptr;
  const gx::GxPoint point = map->tileToPosition(static_cast<float>(tile.x), static_cast<float>(tile.y));
  return map->createCameraMoveToPoint(point, seconds, map->getScale());
}

void BattleCameraStage::revealArea(const Coordinate& tile, int radius) {
  if (HexMap* map = m_scene.getMap()) map->revealFog({tile, radius});
}

void BattleCameraStage::hideArea(const Coordinate& tile, int radius) {
  if (HexMap* map = m_scene.getMap()) map->coverFog({tile, radius});
}

void BattleCameraStage::setRevealTrail(bool on, int radius) {
  if (HexMap* map = m_scene.getMap()) map->setFogTrail(on, radius);
}

}  // namespace vorrak
