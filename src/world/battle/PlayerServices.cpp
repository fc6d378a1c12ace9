/*
 * Holds the default answers that work without the full battle services: a look at the unit's own
 * ability component, and plain arithmetic on the map node for the view.
 */
#include "battle/PlayerServices.h"

#include "GxDirector.h"
#include "abilities/AbilityComponent.h"
#include "actions/GxActionTransform.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "units/Unit.h"
#include "units/UnitServices.h"

namespace vorrak {

bool PlayerServices::isRecording() { return UnitServices::get().isRecordingActions(); }

// Hands out a new copy, so a change to its fields leaves the component's channel as it is.
std::shared_ptr<AbilityCastingInfo> PlayerServices::copyQueuedCast(Unit* unit) {
  auto* component = unit ? dynamic_cast<AbilityComponent*>(unit->getComponent("ability_component")) : nullptr;
  if (!component || !component->getChannelingInfo()) return nullptr;
  const AbilityCastingInfo& channel = *component->getChannelingInfo();
  return std::make_shared<AbilityCastingInfo>(channel);
}

gx::GxPoint PlayerServices::getPositionCentring(HexMap* map, const Coordinate& tile, float scale) {
  if (!map) return {};
  const gx::GxSize screen = gx::GxDirector::sharedDirector()->getWinSize();
  const gx::GxPoint centre = map->tileToPosition(static_cast<float>(tile.x), static_cast<float>(tile.y));
  // With a screen of 800 x 600, a tile at (500, 300) and scale 2, the map goes to (400 - 1000, 300
  // - 600) = (-600, -300).
  return {screen.width / 2 - centre.x * scale, screen.height / 2 - centre.y * scale};
}

// This default sets the scale only and does not set a position.
void PlayerServices::centreView(HexMap* map, float scale) {
  if (map) map->setScale(scale);
}

gx::GxAction* PlayerServices::createMoveAction(HexMap* map, HexTile* tile, float duration) {
  if (!map || !tile) return nullptr;
  // The target is worked out from the map's scale now; rescaling while the action runs would leave
  // the tile off centre.
  return gx::GxMoveTo::create(duration, getPositionCentring(map, tile->getTilePosition(), map->getScale()));
}

}  // namespace vorrak
