#ifndef VORRAK_HUD_HUDELEMENT_H
#define VORRAK_HUD_HUDELEMENT_H

#include <cstdint>
#include <string>

namespace vorrak {

/// The HUD elements that quests and tutorials point at by number (messages 209, 258, 259).
enum HudElement : int32_t {
  kHudElementNone = 0,
  kHudPotionHealth = 1,
  kHudPotionMana = 2,
  kHudApDisplay = 3,
  kHudAbilitySlot1 = 4,
  kHudAbilitySlot2 = 5,
  kHudAbilitySlot3 = 6,
  kHudCharacterNext = 7,
  kHudCharacterPrevious = 8,
  kHudButtonNext = 9,
  kHudButtonMenu = 10,
  kHudButtonQuest = 11,
  kHudAbility = 12,
  kHudCharacter = 13,
  kHudTile = 14,
  kHudPotionHealthDrop = 15,
  kHudPotionManaDrop = 16,
  kHudGoldDrop = 17,
};

/// A HUD element to mark (message 259): which element, what within it, and a value the HUD
/// does not read.
struct CustomHudElementInfo {
  HudElement element = kHudElementNone;
  std::string targetKey;
  int32_t value = 0;
};

/// The element a quest file names by one of the 17 names ("POTION_HEALTH" … "GOLD_DROP",
/// compared exactly); false, leaving `element` as it was, for any other text.
bool findHudElement(const std::string& name, HudElement& element);

}  // namespace vorrak

#endif
