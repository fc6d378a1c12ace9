#ifndef VORRAK_HUD_ABILITYSLOTPORTRAIT_H
#define VORRAK_HUD_ABILITYSLOTPORTRAIT_H

#include <string>

#include "ui/RoundSlotPortrait.h"

namespace vorrak {

class Character;
class IAbilitySelectionHandler;

/// One of a character's ability slots on the upgrade screen: shows the icon of the ability put
/// into it. A tap on a filled slot asks to take the ability out, a long press asks for its
/// description page (message 119), a tap on an empty one tells the handler.
class AbilitySlotPortrait : public RoundSlotPortrait {
 public:
  /// Autoreleased; null when init fails. The handler is not retained.
  static AbilitySlotPortrait* create(IAbilitySelectionHandler* handler, bool locked);
  virtual bool init(bool locked);
  /// Nothing while locked; else deselects the shown ability or reports the empty slot.
  void onTapped(MenuButton* sender) override;

  /// A null character (with "") empties the slot.
  void setAbility(Character* character, const std::string& abilityId);
  bool hasAbility() const { return m_character != nullptr; }
  Character* getCharacter() const { return m_character; }
  const std::string& getAbilityId() const { return m_abilityId; }

 protected:
  /// Dispatches message 119 with the character and the ability's definition.
  void onLongPress() override;

 private:
  explicit AbilitySlotPortrait(IAbilitySelectionHandler* handler);
  using gx::GxLayer::init;

  Character* m_character = nullptr;  ///< not retained
  std::string m_abilityId;
  IAbilitySelectionHandler* m_handler;  ///< not retained
};

}  // namespace vorrak

#endif
