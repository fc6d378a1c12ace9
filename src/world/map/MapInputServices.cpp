/*
 * Default answers for the map's input code: calls are forwarded to the battle utilities, the
 * script manager, the click components and the unit figures, with null checks where a pointer may
 * be missing and sets of tiles turned into vectors.
 */
#include "map/MapInputServices.h"

#include <set>

#include "battle/LineOfSight.h"
#include "battle/Utility.h"
#include "battle/scripting/InteractableObject.h"
#include "battle/scripting/InteractableObjectScriptManager.h"
#include "core/HexRange.h"
#include "map/ClickActivationComponent.h"
#include "units/AnimatedSpineNode.h"

namespace vorrak {

bool MapInputServices::isInputBlocked() { return Utility::isInputBlocked(); }

void MapInputServices::pushInputBlock() { Utility::pushInputBlock(); }

void MapInputServices::popInputBlock() { Utility::popInputBlock(); }

void MapInputServices::resetInputBlock() { Utility::resetInputBlock(); }

gx::GxRect MapInputServices::getVisibleRect() { return Utility::getVisibleRect(); }

bool MapInputServices::canSelectUnit(Unit* unit) { return Utility::canSelectUnit(unit); }

std::vector<Coordinate> MapInputServices::collectTilesInRange(const std::vector<Coordinate>& tiles, int radius) {
  // The qualified name picks the free function; unqualified, the call would find this method
  // itself. The set lists each position once.
  const std::set<Coordinate> found = vorrak::collectTilesInRange(tiles, radius);
  return std::vector<Coordinate>(found.begin(), found.end());
}

std::vector<Coordinate> MapInputServices::filterTilesInLineOfSight(Unit* unit, int range,
                                                                   const std::vector<Coordinate>& tiles) {
  // The tiles pass through a set, so duplicates collapse and the result follows Coordinate's
  // order, not the caller's.
  const std::set<Coordinate> seen = Utility::filterTilesInLineOfSightOfUnit(
      kTileModeAbilityLine, unit, range, std::set<Coordinate>(tiles.begin(), tiles.end()), true);
  return std::vector<Coordinate>(seen.begin(), seen.end());
}

bool MapInputServices::hasInteractableAt(const Coordinate& tile) {
  InteractableObjectScriptManager* host = InteractableObjectScriptManager::getInstance();
  return host && host->findObjectAtTile(tile);
}

int MapInputServices::getPickOrder(ClickActivationComponent* component) {
  InteractableObject* object = component ? component->getObject() : nullptr;
  // 0 stands for a missing component or object and can't be told apart from a real order of 0.
  return object ? object->getClickOrder() : 0;
}

MapObject* MapInputServices::getClickableObject(ClickActivationComponent* component) {
  return component ? component->getObject() : nullptr;
}

void MapInputServices::click(ClickActivationComponent* component) {
  if (component) component->onTap();
}

bool MapInputServices::tapListenerContains(AnimatedSpineNode* node, const gx::GxPoint& point) {
  // containsPoint is given the point in the node's own space, hence the conversion first.
  return node && node->containsPoint(node->convertToNodeSpace(point));
}

}  // namespace vorrak
