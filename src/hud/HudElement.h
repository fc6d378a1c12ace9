#ifndef VORRAK_HUD_HUDELEMENT_H
#define VORRAK_HUD_HUDELEMENT_H

#include <string>

namespace vorrak {

/// The HUD's elements a quest or the tutorial can point at (messages 208, 209, 258, 259).
enum HudElement : int {
  kHudElementNone = 0,
  kHudElementPotionHealth = 1,
  kHudElementPotionMana = 2,
  kHudElementApDisplay = 3,
  kHudElementAbilitySlot1 = 4,
  kHudElementAbilitySlot2 = 5,
  kHudElementAbilitySlot3 = 6,
  kHudElementCharacterNext = 7,
  kHudElementCharacterPrevious = 8,
  kHudElementButtonNext = 9,
  kHudElementButtonMenu = 10,
  kHudElementButtonQuest = 11,
  kHudElementAbility = 12,
  kHudElementCharacter = 13,
  kHudElementTile = 14,
  kHudElementPotionHealthDrop = 15,
  kHudElementPotionManaDrop = 16,
  kHudElementGoldDrop = 17,
};

/// A request to mark a HUD element with a map marker (message 259).
struct CustomHudElementInfo {
  int element = kHudElementNone;
  std::string targetKey;  ///< what within the element: a unit's definition id or name, an ability id
  int value = 0;          ///< not read by the HUD
};

}  // namespace vorrak

#endif
