#ifndef VORRAK_CORE_IABILITYSELECTIONHANDLER_H
#define VORRAK_CORE_IABILITYSELECTIONHANDLER_H

#include <string>

namespace vorrak {

class AbilitySlotPortrait;
class Character;

/// What the ability slots ask of the screen that shows them.
class IAbilitySelectionHandler {
 public:
  virtual ~IAbilitySelectionHandler() = default;

  /// The ability is to go into a slot.
  virtual void onAbilitySelected(Character* character, std::string abilityId) = 0;
  /// The ability is to leave its slot.
  virtual void onAbilityDeselected(Character* character, std::string abilityId) = 0;
  /// An empty, unlocked slot was tapped.
  virtual void onEmptyAbilitySlotTouched(AbilitySlotPortrait* slot) = 0;
  virtual void setAbilityFocused(Character* character, std::string abilityId, bool focused) = 0;
  virtual void onNoFreeAbilitySlot() = 0;
};

}  // namespace vorrak

#endif
