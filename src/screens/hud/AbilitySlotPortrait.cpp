#include "hud/AbilitySlotPortrait.h"

#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/IAbilitySelectionHandler.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

// Slot rows of the run share one cycle of frame variants.
int s_nextVariant = 0;

}  // namespace

AbilitySlotPortrait::AbilitySlotPortrait(IAbilitySelectionHandler* handler)
    : RoundSlotPortrait(s_nextVariant), m_handler(handler) {}

AbilitySlotPortrait* AbilitySlotPortrait::create(IAbilitySelectionHandler* handler, bool locked) {
  auto* slot = new AbilitySlotPortrait(handler);
  return gx::gxCreated(slot, slot->init(locked));
}

bool AbilitySlotPortrait::init(bool locked) { return initSlot(locked); }

void AbilitySlotPortrait::setAbility(Character* character, const std::string& abilityId) {
  gx::GxSprite* icon = nullptr;
  if (character) {
    const AbilityData* ability = AbilityData::getById(abilityId);
    icon = spriteOrEmpty(ability ? ability->iconFrame : std::string());
  }
  m_character = character;
  m_abilityId = character ? abilityId : std::string();
  setFilled(icon, character != nullptr);
}

void AbilitySlotPortrait::onTapped(MenuButton* sender) {
  if (isLocked() || !m_handler) return;
  if (m_character) {
    m_handler->onAbilityDeselected(m_character, m_abilityId);
  } else {
    m_handler->onEmptyAbilitySlotTouched(this);
  }
}

void AbilitySlotPortrait::onLongPress() {
  const CustomValuesMessage<const Character*, const AbilityData*> message(kMsgShowAbilityDescription, m_character,
                                                                         AbilityData::getById(m_abilityId));
  GameEventDispatcher::getInstance()->dispatch(&message);
}

}  // namespace vorrak
