/*
 * Builds the loot objects for potions and gold as run-time drops. Each function fills a record,
 * creates the object from it and then sets the loot kind, which the record does not supply.
 */
#include "core/PotionLoot.h"

#include <sstream>
#include <string>

#include "battle/scripting/InteractableObject.h"
#include "data/LevelLayer.h"

namespace vorrak {

InteractableObject* createPotionObject(int kind) {
  // Only 1 (health) and 2 (mana) are potions; others give null.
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

InteractableObject* createGoldDropObject(int amount) {
  InteractableObjectData data;
  data.kind = LevelObject::Interactable;
  data.name = "objects/random_objects_animations/loot.json";
  // The pile grows with the amount: 249 is small, 250 to 499 medium, 500 and above big.
  data.skin = amount < 250 ? "gold_small" : amount < 500 ? "gold_medium" : "gold_big";
  data.animation = "stand_idle";
  data.scriptFile = "GoldDrop.lua";
  data.text2 = "gold";
  // Activation kind 3: a click activates it, and no tap icon is shown at creation.
  data.value1 = 3;
  data.value2 = 1;
  data.value3 = 1;
  // The script reads the amount as the stream prints a float.
  std::ostringstream text;
  // Default float formatting keeps six significant digits: 250 gives "250", while 1,500,000 gives
  // "1.5e+06".
  text << static_cast<float>(amount);
  data.text3 = text.str();
  InteractableObject* gold = InteractableObject::create(data, true);
  if (gold) gold->setLootKind(InteractableObject::kGoldLoot);
  return gold;
}

}  // namespace vorrak
