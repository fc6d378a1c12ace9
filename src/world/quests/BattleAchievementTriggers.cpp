/*
 * Turns battle events into achievement progress or completion. The hooks look up unit owners
 * through helpers that accept null, apply their filters, then build an id from the shared prefix
 * and a short name. No hook keeps state between calls: thresholds are judged from one call's
 * arguments, the units as they are at that moment and, for two hooks, the action recorder.
 * Counting across battles is left to the achievement and profile functions they call.
 */
#include "quests/BattleAchievementTriggers.h"

#include <algorithm>
#include <string>

#include "abilities/AbilityCastingInfo.h"
#include "battle/ActionRecorder.h"
#include "battle/GameScene.h"
#include "battle/Player.h"
#include "battle/scripting/InteractableObject.h"
#include "data/AbilityData.h"
#include "data/AchievementProgress.h"
#include "data/BuffEffectData.h"
#include "data/PlayerProfile.h"
#include "data/UnitData.h"
#include "units/DamageRecord.h"
#include "units/Unit.h"
#include "units/UnitEffects.h"

namespace vorrak {

namespace {

// The two "Above" limits are exclusive, so six dead targets or four debuffs are needed; kTrapKills
// is inclusive, so five kills are enough.
constexpr int kBodiesAbove = 5;
constexpr int kDebuffsAbove = 3;
constexpr int kTrapKills = 5;
constexpr int32_t kNegativeBuff = 2;
constexpr int32_t kTrapCastFlag = 4;
constexpr const char* kTrapAbilities[] = {"abde0d2c-b1f6-4409-9edd-08d6060c2ffa"};
constexpr const char* kHealerType = "27828bdc-386b-4e56-b274-ca11c269a163";

struct KillAchievement {
  const char* unitType;
  const char* name;
};
constexpr KillAchievement kKillAchievements[] = {
    {"42de46db-4366-4ce4-8082-2a3c21f51e1b", "cutthroat"}, {"999741bf-8062-4d92-8231-8e12dad50738", "slayer"},
    {"4151bcea-4e67-4a86-9b78-f3b639dc0aef", "exorcist"},  {"3fd85e37-a158-4f8d-a2a5-73541ccd6564", "poacher"},
    {"9ff8fd09-747e-4929-8681-12e5f4d55288", "dragonslayer"},
};

std::string battleAchievementId(const char* name) { return std::string(kAchievementPrefix) + name; }

Player* battleOwnerOf(const Unit* unit) { return unit ? unit->getPlayer() : nullptr; }

// False also for a unit without a player, so a false result does not prove a human owner. Callers
// that need one test battleOwnerOf() first.
bool isAiOwnedUnit(const Unit* unit) {
  const Player* player = battleOwnerOf(unit);
  return player && player->isAi();
}

// A null unit is not dead, so empty target entries never add to a count.
bool isDeadUnit(const Unit* unit) { return unit && !unit->isAlive(); }

std::string battleUnitType(const Unit* unit) {
  const UnitData* definition = unit ? unit->getUnitData() : nullptr;
  return definition ? definition->id : std::string();
}

ActionRecorder* battleRecorder() { return ActionRecorder::existingInstance(); }

}  // namespace

void onUnitKilled(Unit* killer, Unit* victim) {
  if (!battleOwnerOf(killer) || isAiOwnedUnit(killer) || !battleOwnerOf(victim)) return;
  if (!Player::hasFactionRelation1(battleOwnerOf(killer), battleOwnerOf(victim))) return;
  const std::string type = battleUnitType(victim);
  // A victim without a definition has an empty type and skips the table, but still counts as a
  // defeated enemy below.
  if (!type.empty()) {
    for (const KillAchievement& kill : kKillAchievements) {
      if (type == kill.unitType) addAchievementProgress(battleAchievementId(kill.name), 1);
    }
  }
  PlayerProfile::getInstance()->addEnemiesDefeated(1);
}

void onAbilityApplied(Unit* caster, const std::vector<AbilityTarget>& targets) {
  // Counts the targets that are dead now, whoever killed them and whenever they died.
  const auto dead = std::count_if(targets.begin(), targets.end(),
                                  [](const AbilityTarget& target) { return isDeadUnit(target.unit); });
  if (dead > kBodiesAbove) completeAchievement(battleAchievementId("bodies"));
  if (!battleOwnerOf(caster) || isAiOwnedUnit(caster)) return;
  for (const AbilityTarget& target : targets) {
    // Drops null units as well, which is why the unit can be dereferenced below.
    if (!isAiOwnedUnit(target.unit)) continue;
    const std::vector<BuffEntry>& buffs = target.unit->getBuffs();
    // The count starts again for each target: two units with two debuffs each do not add up to
    // four.
    const auto negative = std::count_if(buffs.begin(), buffs.end(), [](const BuffEntry& entry) {
      return entry.buff && entry.buff->category == kNegativeBuff;
    });
    if (negative > kDebuffsAbove) completeAchievement(battleAchievementId("debuff"));
  }
}

void onAbilityTargetsResolved(ActorObject* caster, const AbilityTargetInfo& cast) {
  // Without a recorder nothing is being recorded, so the hook carries on.
  if (battleRecorder() && battleRecorder()->isRecording()) return;
  const bool trap = cast.ability && std::any_of(std::begin(kTrapAbilities), std::end(kTrapAbilities),
                                                [&cast](const char* id) { return cast.ability->id == id; });
  // The cast of a null caster gives null, so this ends the hook both for no caster and for one
  // that is not an interactable object.
  if (!trap || !dynamic_cast<InteractableObject*>(caster)) return;
  const auto killed = std::count_if(cast.targets.begin(), cast.targets.end(), [](const AbilityTarget& target) {
    return isDeadUnit(target.unit) && isAiOwnedUnit(target.unit);
  });
  if (killed >= kTrapKills) completeAchievement(battleAchievementId("itsatrap"));
}

void onUnitHealed(Unit* healer, Unit* healed, const DamageRecord& record) {
  if (!battleOwnerOf(healer) || isAiOwnedUnit(healer) || !battleOwnerOf(healed)) return;
  // The relation that onUnitKilled() requires is refused here, so healing such a unit earns
  // nothing.
  if (Player::hasFactionRelation1(battleOwnerOf(healer), battleOwnerOf(healed))) return;
  if (record.kind != 0 || (record.flags & DamageRecord::kQuiet) != 0) return;
  const int amount = static_cast<int>(record.amount);
  // Must come before the unsigned casts below: -5 would turn into 4294967291 progress.
  if (amount <= 0) return;
  addAchievementProgress(battleAchievementId("devinehealer"), static_cast<uint32_t>(amount));
  // Added on top of the general healing: 40 points on this unit type add 40 to both achievements.
  if (battleUnitType(healed) == kHealerType) addAchievementProgress(battleAchievementId("collateralhealing"), static_cast<uint32_t>(amount));
}

void onUnitStunned(Unit* caster, Unit* target) {
  if (!battleOwnerOf(caster) || isAiOwnedUnit(caster) || !battleOwnerOf(target)) return;
  if (Player::hasFactionRelation1(battleOwnerOf(caster), battleOwnerOf(target))) {
    addAchievementProgress(battleAchievementId("stunninglooks"), 1);
  }
}

void onDamageTaken(Unit* unit, int kind, const AbilityCastingInfo& cast, Unit* source, const DamageRecord& record) {
  if (!unit || kind != 0 || !battleRecorder() || !battleRecorder()->hasReplay() || (cast.flags & kTrapCastFlag) == 0) return;
  if (!battleOwnerOf(source) || isAiOwnedUnit(source)) return;
  // Equality is enough: with 30 of resource 0 left, 30 damage completes and 29 does not.
  if (static_cast<int>(record.amount) >= unit->getResource(0)) completeAchievement(battleAchievementId("tasteownsteel"));
}

void checkLastSurvivor(GameScene* scene) {
  const Player* human = scene ? scene->getFirstHumanPlayer() : nullptr;
  // Exactly one unit must be listed; an empty list does not complete.
  if (human && human->getUnitList().size() == 1) completeAchievement(battleAchievementId("lastsurvivor"));
}

}  // namespace vorrak
