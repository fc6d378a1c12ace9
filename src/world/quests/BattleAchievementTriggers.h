#ifndef VORRAK_QUESTS_BATTLEACHIEVEMENTTRIGGERS_H
#define VORRAK_QUESTS_BATTLEACHIEVEMENTTRIGGERS_H

#include <vector>

namespace vorrak {

class ActorObject;
class GameScene;
class Unit;
struct AbilityCastingInfo;
struct AbilityTarget;
struct AbilityTargetInfo;
struct DamageRecord;

// Battle events that move achievements. Units without a player end a hook that needs one; no
// hook fails a game action.

/// A unit of a human player killed a hostile unit; counted on the kills leaderboard.
void onUnitKilled(Unit* killer, Unit* victim);
/// A cast's effects were applied to its target units.
void onAbilityApplied(Unit* caster, const std::vector<AbilityTarget>& targets);
/// A cast's targets were reported; counts only a trap's cast outside recording.
void onAbilityTargetsResolved(ActorObject* caster, const AbilityTargetInfo& cast);
/// A heal was calculated for the unit.
void onUnitHealed(Unit* healer, Unit* healed, const DamageRecord& record);
void onUnitStunned(Unit* caster, Unit* target);
/// Damage calculated for the unit, before it is applied.
void onDamageTaken(Unit* unit, int kind, const AbilityCastingInfo& cast, Unit* source, const DamageRecord& record);
/// An arena was won with one unit of the first human player left.
void checkLastSurvivor(GameScene* scene);

}  // namespace vorrak

#endif
