/*
 * Translates the element names used in quest files into HudElement values through one fixed lookup
 * table.
 */
#include "quests/HudElement.h"

#include <map>

namespace vorrak {

bool findHudElement(const std::string& name, HudElement& element) {
  // Built on the first call and kept for later ones. kHudElementNone has no name here, so a
  // successful lookup never yields it; a new enum value can be found by name only after it gets a
  // row.
  static const std::map<std::string, HudElement> s_hudElementNames = {
      {"POTION_HEALTH", kHudPotionHealth},
      {"POTION_MANA", kHudPotionMana},
      {"AP_DISPLAY", kHudApDisplay},
      {"ABILITY_SLOT_1", kHudAbilitySlot1},
      {"ABILITY_SLOT_2", kHudAbilitySlot2},
      {"ABILITY_SLOT_3", kHudAbilitySlot3},
      {"CHARACTER_NEXT", kHudCharacterNext},
      {"CHARACTER_PREVIOUS", kHudCharacterPrevious},
      {"BUTTON_NEXT", kHudButtonNext},
      {"BUTTON_MENU", kHudButtonMenu},
      {"BUTTON_QUEST", kHudButtonQuest},
      {"ABILITY", kHudAbility},
      {"CHARACTER", kHudCharacter},
      {"TILE", kHudTile},
      {"POTION_HEALTH_DROP", kHudPotionHealthDrop},
      {"POTION_MANA_DROP", kHudPotionManaDrop},
      {"GOLD_DROP", kHudGoldDrop},
  };
  const auto found = s_hudElementNames.find(name);
  if (found == s_hudElementNames.end()) return false;
  element = found->second;
  return true;
}

}  // namespace vorrak
