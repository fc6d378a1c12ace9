// What ability definitions offer beyond their stored fields: names, the upgrade ladder's prices
// and unlock texts, costs, and the sums and checks over their effects.
#include <algorithm>

#include "abilities/AbilityCastingInfo.h"
#include "battle/GameConfig.h"
#include "battle/Utility.h"
#include "data/AbilityData.h"
#include "data/Localization.h"
#include "data/UnitData.h"
#include "party/Character.h"
#include "units/Unit.h"

namespace vorrak {

// Ranks abilities by the price of their highest level alone, not by the sum of the ladder. On
// equal prices the earlier table entry stays, and an empty table gives null.
const AbilityData* AbilityData::getMostValuable() {
  const AbilityData* best = nullptr;
  int64_t bestPrice = 0;
  for (const AbilityData& ability : getTable()) {
    const int64_t price = ability.getUpgradePrice(ability.getMaxLevel());
    // Taking the first ability whatever it costs keeps the result non-null for a table where no
    // price exceeds 0.
    if (!best || price > bestPrice) {
      best = &ability;
      bestPrice = price;
    }
  }
  return best;
}

std::string AbilityData::getName() const { return getLocalizedText(nameKey.c_str()); }

int64_t AbilityData::getUpgradePrice(int level) const {
  if (level <= 0) return 0;
  const AbilityLevelEntry* entry = getLevelEntry(level);
  // A stored price of 0 counts as no price of its own, so the default ladder decides.
  if (entry && entry->price != 0) return entry->price;
  const std::vector<int64_t>& defaults = GameConfig::getDefaultAbilityPrices();
  if (defaults.empty()) return 0;
  // Levels past the end of the defaults cost as much as the last one: with 3 defaults, level 5
  // gives index min(5, 3) - 1 = 2. The guards above keep the subtraction from wrapping below 0.
  return defaults[std::min(static_cast<size_t>(level), defaults.size()) - 1];
}

// Returns -1 when no further level can be bought, which callers can tell from a price of 0. Level
// 0 asks for the price of level 1.
int AbilityData::getNextUpgradePrice(int level) const {
  if (level < 0 || level >= getMaxLevel()) return -1;
  return static_cast<int>(getUpgradePrice(level + 1));
}

std::string AbilityData::createUnlockRequirementText(const Character& character, int playerLevel,
                                                     const AbilityProgress& progress) const {
  // The requirements come from the entry of the level held now, not of the one after it.
  const AbilityLevelEntry* entry = getLevelEntry(progress.getLevel());
  if (!entry) return std::string();
  std::string text;
  if (entry->requiredPlayerLevel > playerLevel) {
    const std::string level = Utility::formatNumber(entry->requiredPlayerLevel);
    text += getLocalizedTextWithParams("T_GAME_ABILITY_SCREEN_UNLOCK_AT_LVL", "LEVEL", level.c_str(), nullptr) + "\n";
  }
  if (entry->requiredAbilityId.empty() || !UnitData::findAbility(character.getDefinition(), entry->requiredAbilityId)) {
    return text;
  }
  // Only the first progress entry with the required id decides. When the character holds none, no
  // line is added.
  for (const AbilityProgress& held : character.getAbilityProgressList()) {
    if (held.getAbilityId() != entry->requiredAbilityId) continue;
    if (held.getLevel() < entry->requiredAbilityLevel) {
      const AbilityData* required = getById(entry->requiredAbilityId);
      const std::string name = required ? required->getName() : entry->requiredAbilityId;
      const std::string level = Utility::formatNumber(entry->requiredAbilityLevel);
      text += getLocalizedTextWithParams("T_GAME_ABILITY_SCREEN_UNLOCK_ABILITY_NEEDED", "ABILITY", name.c_str(),
                                         "LEVEL", level.c_str(), nullptr) +
              "\n";
    }
    break;
  }
  return text;
}

std::map<int, int> AbilityData::getResourceCosts(Unit* caster, const AbilityProgress& progress) const {
  std::map<int, int> costs;
  for (const auto& cost : resourceCosts) costs[cost.first] = cost.second.getInt(caster, nullptr, progress);
  return costs;
}

// A kind the ability has no entry for costs 0. The formula goes through getInt as in
// getResourceCosts, so both report the same whole number.
float AbilityData::getResourceCost(Unit* caster, const AbilityProgress& progress, int kind) const {
  const auto found = resourceCosts.find(kind);
  if (found == resourceCosts.end()) return 0.0f;
  return static_cast<float>(found->second.getInt(caster, nullptr, progress));
}

// The first effect that refuses settles it; an ability without effects passes. Channel effects are
// not asked.
bool AbilityData::checkCastConditions(ActorObject* caster, const AbilityCastingInfo& cast) const {
  for (const auto& effect : effects) {
    if (!effect->canBeCastBy(caster, cast)) return false;
  }
  return true;
}

void AbilityData::invokeEffects(ActorObject* caster, const AbilityTargetInfo& targets) const {
  for (const auto& effect : effects) effect->invoke(caster, targets);
}

void AbilityData::invokeChannelEffects(ActorObject* caster, const AbilityTargetInfo& targets) const {
  for (const auto& effect : channelEffects) effect->invoke(caster, targets);
}

float AbilityData::computeBenefit(Unit* caster, const AbilityTargetInfo& targets) const {
  float sum = 0.0f;
  for (const auto& effect : effects) sum += effect->computeBenefit(caster, targets);
  return sum;
}

std::map<int, int> AbilityData::predictResources(Unit* unit, ActorObject* caster,
                                                 const AbilityCastingInfo& cast) const {
  // A local copy, so the prediction leaves the unit's own map alone. The effects work on it in
  // stored order, each starting from what the earlier ones left.
  std::map<int, int> resources = unit->getResourceMap();
  for (const auto& effect : effects) effect->predictResources(resources, unit, caster, cast);
  return resources;
}

}  // namespace vorrak
