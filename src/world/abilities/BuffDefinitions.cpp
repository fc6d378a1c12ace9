// What buffs, auras and passive effect bundles do through their effects, and their texts.
#include "abilities/AbilityDescriptionTexts.h"
#include "data/BuffEffectData.h"
#include "data/Localization.h"

namespace vorrak {

void BuffEffectData::applyPassive(PassiveModifierSet& modifiers, Unit* unit, ActorObject* caster,
                                  const AbilityCastingInfo& cast) const {
  for (const auto& effect : getEffects()) effect->applyPassive(modifiers, unit, caster, cast);
}

// One effect that changes the game and can still act on the unit is enough to deny immunity.
// Effects without influence on the game are passed over, so a buff made up only of those, or of no
// effects, reports false.
bool BuffEffectData::isImmune(Unit* unit) const {
  bool changesGame = false;
  for (const auto& effect : getEffects()) {
    if (!effect->affectsGameState()) continue;
    if (!effect->isImmune(unit)) return false;
    changesGame = true;
  }
  return changesGame;
}

void BuffEffectData::onApplied(Unit* unit, ActorObject* caster, const AbilityCastingInfo&) const {
  for (const auto& effect : getEffects()) effect->onApplied(unit, caster);
}

std::string BuffEffectData::getDescription(Unit* caster, const AbilityProgress& progress) const {
  std::string text = getLocalizedText(descriptionKey.c_str());
  // Formatting is skipped for a missing text.
  if (!text.empty()) text = formatEffectValueText(text, caster, progress);
  // The name stands in both for a missing text and for one that formatting leaves empty.
  return text.empty() ? getName() : text;
}

std::string BuffEffectData::getName() const { return getLocalizedText(nameKey.c_str()); }

}  // namespace vorrak
