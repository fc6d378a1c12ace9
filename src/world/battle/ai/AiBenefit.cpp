/*
 * Puts numbers on what damage, healing, buffs and passive changes are worth, so that possible
 * casts can be compared. evaluateCast resolves a request into the tiles and units it hits and
 * hands both to the ability's own evaluation; the functions for single effects turn a change into
 * weighted points and sign it by the relation between caster and unit. Nothing is kept between
 * calls. The randomness functions at the end stand apart: they change the amount of the record
 * they are given, while the estimates read its base amount.
 */
#include "battle/ai/AiBenefit.h"

#include <algorithm>

#include "abilities/AbilityCastingInfo.h"
#include "abilities/CastArea.h"
#include "abilities/PassiveModifierSet.h"
#include "core/RandomGenerator.h"
#include "data/AbilityData.h"
#include "data/BuffEffectData.h"
#include "data/PlayerProfile.h"
#include "data/UnitData.h"
#include "units/DamageRecord.h"
#include "units/EmpathyComponent.h"
#include "units/Unit.h"
#include "units/UnitDefinitions.h"

namespace vorrak {

namespace {

/// An amount of a resource on the common scale.
float resourceWeight(int kind, float amount) {
  switch (kind) {
    case kResourceHealth:
    case kResourceMana:
    case kResource3:
    case kResource4:
      return amount;
    case kResourceActionPoints:
      return 10.0f * amount;
    // Kinds not listed count as worthless, so a new resource kind leaves the estimates at 0 until
    // it gets a case here.
    default:
      return 0.0f;
  }
}

/// How much a turn counts against the one before it.
constexpr float kTurnFading = 0.8f;
/// Weight of one point of armour or of resistance.
constexpr float kDefenceWeight = 5.0f;

}  // namespace

namespace AiBenefit {

float damageBenefit(Unit* caster, Unit* unit, const DamageRecord& record) {
  float amount = record.baseAmount;
  // An invincible unit's health stops at its floor: only what lies above it can be taken.
  if (record.kind == kResourceHealth && unit && unit->isInvincible()) {
    // With 30 health, a floor of 20 and a hit of 50, only 10 count. The inner max keeps the room
    // at 0 for a unit already below its floor.
    amount = std::min(amount, static_cast<float>(std::max(0, unit->getHealth() - unit->getHealthFloor())));
  }
  const float value = resourceWeight(record.kind, amount);
  switch (getFactionRelation(caster, unit)) {
    case kFactionFriendly:
      return -value;
    case kFactionHostile:
      return value * getEmpathyFactor(caster, unit).second;
    case kFactionNeutral:
      return 0.0f;
    // A relation outside the three above leaves the value positive and unweighted by empathy.
    default:
      return value;
  }
}

float healBenefit(Unit* caster, Unit* unit, const DamageRecord& record) {
  // A heal of 40 on a unit at rate 0.75 counts 40 * 0.25 = 10, and on a full unit nothing. The
  // unit must not be null here.
  const float value = resourceWeight(record.kind, record.baseAmount) * (1.0f - unit->getResourceRate(record.kind));
  switch (getFactionRelation(caster, unit)) {
    case kFactionFriendly:
      return value * getEmpathyFactor(caster, unit).first;
    case kFactionHostile:
      return -value;
    case kFactionNeutral:
      return 0.0f;
    default:
      return value;
  }
}

float buffBenefit(const BuffEffectData& buff, int turns, Unit* unit, Unit* caster, const AbilityTargetInfo& targets) {
  if (turns <= 0) return 0.0f;
  AbilityCastingInfo cast = targets;
  // Only the casting part of the request is copied, so the caller's own target lists are not
  // carried over and the effects are judged on this unit.
  AbilityTargetInfo onUnit(std::move(cast), 1);
  onUnit.targets.push_back(AbilityTarget{0, unit});
  float perTurn = 0.0f;
  // The effects are evaluated once and that sum stands for each turn; changes the buff itself
  // would cause between turns are not followed.
  for (const auto& effect : buff.getEffects()) perTurn += effect->computeBenefit(caster, onUnit);
  float value = 0.0f;
  float factor = 1.0f;
  // Three turns of an effect worth 10 give 10 + 8 + 6.4 = 24.4. However long the buff lasts, the
  // sum stays below five times one turn's worth.
  for (int turn = 0; turn < turns; ++turn) {
    value += perTurn * factor;
    factor *= kTurnFading;
  }
  return value;
}

float passiveBenefit(const PassiveModifierSet& modifiers, Unit* unit, Unit* caster, const AbilityTargetInfo&) {
  float sum = 0.0f;
  for (const auto& entry : modifiers.statModifiers) {
    const float base = unit->computeBaseStat(static_cast<int>(entry.first));
    // The addition comes before the factor: base 10 with +2 and a factor of 1.5 becomes 18, so a
    // change of 8 is weighed.
    const float changed = (base + entry.second.add) * entry.second.multiply;
    sum += getStatWeight(static_cast<int>(entry.first), unit, changed - base);
  }
  for (const auto& entry : modifiers.armorModifiers) {
    const float base = static_cast<float>(unit->getBaseDamageReduction(static_cast<int>(entry.first)));
    sum += ((base + entry.second.add) * entry.second.multiply - base) * kDefenceWeight;
  }
  for (const auto& entry : modifiers.resistanceModifiers) {
    // Resistance is measured from a fixed base of 1 instead of the unit's own value, unlike stats
    // and armour above.
    sum += ((1.0f + entry.second.add) * entry.second.multiply - 1.0f) * kDefenceWeight;
  }
  if (modifiers.stateBits & (1u << Unit::kShackled)) sum -= 7.5f;
  if (modifiers.stateBits & (1u << Unit::kSilenced)) sum -= 7.5f;
  if (modifiers.stateBits & (1u << Unit::kStunned)) sum -= 15.0f;
  // The state penalties are negative for a friend and turn positive here, so a stun on an enemy is
  // worth 15. A neutral unit is treated like an enemy, whereas damageBenefit and healBenefit give
  // it 0.
  return getFactionRelation(caster, unit) == kFactionFriendly ? sum : -sum;
}

float getStatWeight(int stat, Unit* unit, float delta) {
  switch (stat) {
    case kStatMaxHealth:
    case kStatMaxMana:
    case kStatMaxResource3:
    case kStatMaxResource4:
      return delta;
    case kStatMaxActionPoints:
      return 10.0f * delta;
    case kStatMovePerActionPoint:
    case kStatSightRange:
      return 5.0f * delta;
    case kStatDamageDealt: {
      const UnitData* definition = unit ? unit->getUnitData() : nullptr;
      // The larger of the two definition values scales the change: 0.5 more damage dealt with
      // values 2 and 3 is worth 20 * 0.5 * 3 = 30. Without a unit or definition it is worth 0.
      const float enemyWeight = definition ? std::max(definition->aiValueC, definition->aiValueD) : 0.0f;
      return 20.0f * delta * enemyWeight;
    }
    case kStatDamageTaken:
      // Taking less damage is the gain, so a change of -0.1 is worth +2.
      return -20.0f * delta;
    default:
      return 0.0f;
  }
}

std::pair<float, float> getEmpathyFactor(Unit* caster, Unit* unit) {
  const EmpathyComponent* empathy = caster ? getEmpathyComponent(caster) : nullptr;
  // Zero shares make harming enemies and healing friends worth nothing, while harm to friends and
  // help to enemies keep their full negative value, since those branches do not use the factor.
  if (!empathy) return {0.0f, 0.0f};
  const EmpathyComponent::Values shares = empathy->getShares(unit);
  return {shares.affinity, shares.hostility};
}

float evaluateCastAtTile(Unit* caster, const AbilityData& ability, const AbilityProgress& progress,
                         const Coordinate& tile) {
  return evaluateCast(caster, AbilityCastingInfo(&ability, progress, tile, kCastChosen, 0));
}

float evaluateCast(Unit* caster, const AbilityCastingInfo& info) {
  if (!info.ability) return 0.0f;
  CastTileSet tiles;
  CastUnitSet units;
  // The area must be resolved first: both target lists below are built from the sets it fills, and
  // the effects see nothing else of the map area.
  computeCastAreaForUnit(*info.ability, info.progress, caster, info.targetTiles, tiles, units);
  AbilityTargetInfo targets(AbilityCastingInfo(info), 1);
  targets.tileTargets = buildTileTargetList(tiles);
  targets.targets = buildTargetList(units);
  return info.ability->computeBenefit(caster, targets);
}

}  // namespace AiBenefit

void applyValueRandomness(DamageRecord& record, RandomGenerator* random) {
  if (!random) return;
  if (record.kind == kResourceHealth) {
    const float draw = random->nextFloat();
    // One draw is used twice, so the factor is 0.85 + 0.3 * draw: 0 gives 0.85, 0.5 gives 1 and 1
    // gives 1.15. Other resource kinds take no draw and leave the generator's sequence as it was.
    record.amount *= (0.15f * draw + 0.15f * draw + 1.0f) - 0.15f;
  }
  // Applied on top of the variation: 100 health at the highest draw becomes 115, then 172.5 when
  // critical.
  if (record.flags & DamageRecord::kCritical) record.amount *= 1.5f;
}

// Damage and healing share one rule; neither unit affects the result.
void applyDamageRandomness(const Unit*, const Unit*, DamageRecord& record, RandomGenerator* random) {
  applyValueRandomness(record, random);
}

void applyHealingRandomness(const Unit*, const Unit*, DamageRecord& record, RandomGenerator* random) {
  applyValueRandomness(record, random);
}

bool isFriendlyFireEnabled() { return PlayerProfile::getInstance()->isFriendlyFireOn(); }

}  // namespace vorrak
