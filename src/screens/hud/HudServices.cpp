/*
 * Gives the HUD widgets their default answers: it unpacks an effect's outcome from a task, words
 * why an ability is blocked and builds the revive card.
 */
#include "hud/HudServices.h"

#include "abilities/AbilityDescriptionTexts.h"
#include "data/Effect.h"
#include "hud/AbilityHudElement.h"
#include "shop/ShopItemRevive.h"
#include "ui/MenuButtonCosts.h"
#include "ui/MenuButtonSprite.h"
#include "units/Unit.h"
#include "units/UnitTaskData.h"

namespace vorrak {

bool HudServices::readEffectOutcome(const TaskData& task, unsigned* castFail) {
  const auto* outcome = dynamic_cast<const Custom2ValueTaskData<const Effect*, unsigned>*>(&task);
  // A different payload or a null effect gives false and leaves castFail untouched, so callers may
  // read it just after true. The pointer itself must not be null.
  if (!outcome || !outcome->getValue()) return false;
  *castFail = outcome->getValue2();
  return true;
}

std::string HudServices::getAbilityUsabilityText(AbilityHudElement* button) {
  const AbilityData* ability = button ? button->getAbility() : nullptr;
  Unit* unit = button ? button->getUnit() : nullptr;
  if (!ability || !unit) return {};
  return createAbilityUsabilityText(*ability, unit->getAbilityProgress(ability), unit);
}

gx::GxNode* HudServices::createReviveItem(std::function<void()> onBuy, std::function<void()> onClose, int price,
                                          MenuButton** button) {
  ShopItemRevive* item = ShopItemRevive::create(std::move(onBuy), std::move(onClose), price);
  // If the card could not be created, the caller's pointer becomes null and does not keep an old
  // value.
  if (button) *button = item ? item->getBuyButton() : nullptr;
  return item;
}

}  // namespace vorrak
