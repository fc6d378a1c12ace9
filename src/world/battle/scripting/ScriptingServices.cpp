/*
 * Gives the default answers for services that can be worked out from the units, the current map
 * and the object itself, for use when no battle has replaced them.
 */
#include "battle/scripting/ScriptingServices.h"

#include "abilities/AbilityComponent.h"
#include "abilities/AbilityProcHandlerComponent.h"
#include "battle/scripting/InteractableObject.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "map/HexMap.h"
#include "units/UnitServices.h"

namespace vorrak {

bool ScriptingServices::isRecording() { return UnitServices::get().isRecordingActions(); }

bool ScriptingServices::hasPendingProcs() {
  const AbilityProcHandlerComponent* procs = AbilityProcHandlerComponent::getFrom(HexMap::getCurrent());
  return procs && procs->hasPendingProcs();
}

Component* ScriptingServices::createAbilityComponent(InteractableObject* object) {
  return object ? AbilityComponent::create(object, 0, "ability_component") : nullptr;
}

// With a null map or object nothing is announced either. Listeners hear of the object before this
// call sets its tile and adds it to the map, so they must not look for it there yet.
void ScriptingServices::placeObject(HexMap* map, const Coordinate& tile, InteractableObject* object, bool announce) {
  if (!map || !object) return;
  const CustomValuesMessage<InteractableObject*, bool> created(kMsgInteractableCreated, object, announce);
  GameEventDispatcher::getInstance()->dispatch(&created);
  object->setTilePosition(tile);
  map->addMapObjectAt(tile.x, tile.y, object);
}

}  // namespace vorrak
