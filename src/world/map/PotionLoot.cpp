/*
 * Fills in the data of a dropped potion, creates an interactable object from it and sets the loot
 * kind once that has succeeded.
 */
#include "map/PotionLoot.h"

#include <string>

#include "battle/scripting/InteractableObject.h"
#include "data/LevelLayer.h"

namespace vorrak {

InteractableObject* createPotionObject(int kind) {
  // With other kinds refused here, the tests against 1 further down can treat the rest as mana.
  if (kind != 1 && kind != 2) return nullptr;
  InteractableObjectData data;
  data.name = "objects/random_objects_animations/loot.json";
  data.skin = kind == 1 ? "health_potion" : "mana_potion";
  data.animation = "stand_idle";
  data.scriptFile = "Potion.lua";
  data.activationKind = InteractableObject::kClickActivated;
  data.rewardMode = 1;
  data.initialState = InteractableObject::kEntering;
  data.customValues[0] = std::to_string(kind);
  InteractableObject* potion = InteractableObject::create(data, true);
  if (potion)
    potion->setLootKind(kind == 1 ? InteractableObject::kHealthPotionLoot : InteractableObject::kManaPotionLoot);
  return potion;
}

}  // namespace vorrak
