#ifndef VORRAK_BATTLE_AI_AIBENEFIT_H
#define VORRAK_BATTLE_AI_AIBENEFIT_H

#include <utility>

#include "core/Coordinate.h"

namespace vorrak {

class AbilityData;
class AbilityProgress;
class BuffEffectData;
class RandomGenerator;
class Unit;
struct AbilityCastingInfo;
struct AbilityTargetInfo;
struct DamageRecord;
struct PassiveModifierSet;

/// What an effect on one unit is worth to the computer player. Amounts share one scale (an
/// action point counts ten points of health or mana) and are weighed by the side the unit is
/// on and by how much the caster cares about it; harm to friends and help to enemies count
/// against the cast. The functions only read, so the planner's worker thread may call them.
namespace AiBenefit {

/// The record's base amount lost by the unit, no more health than an invincible unit has above
/// its floor: against an enemy, weighed by the caster's enemy share; against a friend, negative;
/// against a neutral unit, 0.
float damageBenefit(Unit* caster, Unit* unit, const DamageRecord& record);
/// The base amount gained, scaled by what the unit lacks of the resource: for a friend weighed by
/// the caster's ally share; for an enemy negative; for a neutral unit 0.
float healBenefit(Unit* caster, Unit* unit, const DamageRecord& record);
/// What the buff's effects are worth on the unit, over `turns` turns fading by 0.8 each.
float buffBenefit(const BuffEffectData& buff, int turns, Unit* unit, Unit* caster, const AbilityTargetInfo& targets);
/// What the stat, armour, resistance and state changes are worth on the unit: to the caster's
/// friends as they are, to anyone else negated.
float passiveBenefit(const PassiveModifierSet& modifiers, Unit* unit, Unit* caster, const AbilityTargetInfo& targets);
/// The weighted value of a change of a unit's stat.
float getStatWeight(int stat, Unit* unit, float delta);
/// (ally share, enemy share) the caster's empathy holds for the unit; (0, 0) without one.
std::pair<float, float> getEmpathyFactor(Unit* caster, Unit* unit);
/// What the ability's effects are worth aimed at that one tile: a chosen cast resolved on the map
/// as hitting, without critical rolls.
float evaluateCastAtTile(Unit* caster, const AbilityData& ability, const AbilityProgress& progress,
                         const Coordinate& tile);
/// The same for a request with its own tiles; 0 for a request without definition.
float evaluateCast(Unit* caster, const AbilityCastingInfo& info);

}  // namespace AiBenefit

/// With a generator: health amounts vary by ±15 % (one draw), and a critical amount of any kind
/// counts 1.5 times. Without one, nothing changes.
void applyValueRandomness(DamageRecord& record, RandomGenerator* random);
/// The randomness of the unit's damage calculation.
void applyDamageRandomness(const Unit* caster, const Unit* target, DamageRecord& record, RandomGenerator* random);
/// The randomness of the unit's healing calculation.
void applyHealingRandomness(const Unit* caster, const Unit* target, DamageRecord& record, RandomGenerator* random);
/// The profile's friendly-fire option.
bool isFriendlyFireEnabled();

}  // namespace vorrak

#endif
