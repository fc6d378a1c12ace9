// Damage, healing and death: every change of a unit's resources that comes from an ability, an
// effect or an attack.

#include <memory>

#include "abilities/AbilityMessages.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "battle/ai/AiBenefit.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/UnitData.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitDefinitions.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitServices.h"

namespace vorrak {

namespace {

/// The factor of a resistance grade and the flag it sets; 7 (immune) is handled before.
struct GradeEffect {
  float factor;
  int flag;
};

GradeEffect gradeEffect(int grade) {
  switch (grade) {
    case 0: return {2.0f, DamageRecord::kVulnerable};
    case 1: return {1.5f, DamageRecord::kVulnerable};
    case 2: return {1.25f, DamageRecord::kVulnerable};
    case 3: return {1.0f, 0};
    case 4: return {0.75f, DamageRecord::kResisted};
    case 5: return {0.5f, DamageRecord::kResisted};
    case 6: return {0.25f, DamageRecord::kResisted};
    // Grades outside 0 to 6 end here. Grade 7 does not reach this, as calculateDamage returns
    // before asking for the factor.
    default: return {0.0f, 0};
  }
}

/// The resource moved by the truncated amount, held to the int range.
int shifted(int current, float amount, int direction) {
  // Adding in double avoids an int overflow: 2000000000 raised by 2000000000 is held at the int
  // maximum. The amount is truncated first, so 20 lowered by 7.9 gives 13.
  return truncateToInt(static_cast<double>(current) + direction * static_cast<double>(truncateToInt(amount)));
}

}  // namespace

// Only works out the record; takeDamage applies it. The factors come first and the flat reduction
// after them. Amount 100 with source stat 7 at 1.5, stat 8 at 1, divisor 2, grade 5 and reduction
// 10 goes 150, 75, 37.5, 27.5, before randomness.
DamageRecord Unit::calculateDamage(int kind, int damageType, int amount, Unit* source,
                                   const AbilityTargetInfo& target, RandomGenerator* random, int flags) const {
  // The half is truncated to a whole number, so 15 becomes 7.
  if (flags & DamageRecord::kFriendlyFire) amount = static_cast<int>(static_cast<float>(amount) * 0.5f);
  DamageRecord record;
  record.kind = kind;
  record.damageType = damageType;
  record.flags = flags;
  record.amount = record.baseAmount = static_cast<float>(amount);
  int grade = 3;
  if (m_unitData) {
    const auto found = m_unitData->resistances.find(damageType);
    if (found != m_unitData->resistances.end()) grade = found->second;
  }
  // Tested before immunity, so a miss on an immune unit is recorded as no effect. baseAmount keeps
  // the amount that was due.
  if (target.isHit == 0) {
    record.flags = DamageRecord::kNoEffect;
    record.amount = 0.0f;
    return record;
  }
  if (grade == 7) {
    record.flags = DamageRecord::kImmune;
    record.amount = record.baseAmount = 0.0f;
    return record;
  }
  // Damage without a source unit gets a neutral factor.
  const float out = source ? source->getStatFloat(7) : 1.0f;
  float value = record.amount * out * getStatFloat(8);
  if (m_unitData) {
    const auto factor = m_unitData->damageTypeFactors.find(damageType);
    if (factor != m_unitData->damageTypeFactors.end()) value *= static_cast<float>(factor->second);
  }
  const auto divisor = m_damageDivisor.find(damageType);
  if (divisor != m_damageDivisor.end()) value /= divisor->second;
  const GradeEffect effect = gradeEffect(grade);
  value *= effect.factor;
  // Subtracted after all factors, so that no resistance or stat scales the flat reduction.
  const auto reduction = m_damageReduction.find(damageType);
  if (reduction != m_damageReduction.end()) value -= static_cast<float>(reduction->second);
  record.flags |= effect.flag;
  record.amount = record.baseAmount = value;
  record.gradeFactor = effect.factor;
  applyDamageRandomness(source, this, record, random);
  return record;
}

// Healing ignores stats, resistances and the hit result. Only friendly fire cuts it, to a
// truncated quarter: 10 becomes 2. The damage type -1 marks that there is none.
DamageRecord Unit::calculateHealing(int kind, int amount, Unit* source, const AbilityTargetInfo& target,
                                    RandomGenerator* random, int flags) const {
  if (flags & DamageRecord::kFriendlyFire) amount = static_cast<int>(static_cast<float>(amount) * 0.25f);
  DamageRecord record;
  record.kind = kind;
  record.damageType = -1;
  record.flags = flags;
  record.amount = record.baseAmount = static_cast<float>(amount);
  applyHealingRandomness(source, this, record, random);
  return record;
}

DamageRecord Unit::takeDamage(int kind, int damageType, int amount, Unit* source, const AbilityTargetInfo& target,
                              RandomGenerator* random, int flags) {
  const DamageRecord record = calculateDamage(kind, damageType, amount, source, target, random, flags);
  // Called before the resource moves, so the unit still has its old value here.
  UnitServices::get().onUnitHit(*this, kind, target, source, record);
  setResource(kind, shifted(getResource(kind), record.amount, -1), source);
  // Procs do not answer the damage that active effects deal each turn.
  if (target.castKind != kCastPeriodic) triggerProcs(0, source, nullptr, target.progress.getAbilityId());
  const AbilityDamageMessage message(kMsgUnitDamaged, source, std::make_shared<AbilityCastingInfo>(target), this,
                                     record);
  GameEventDispatcher::getInstance()->dispatch(&message);
  executeTask(UnitDamageTaskData(OBJECT_TASK_DAMAGE_TAKEN, source, this, record));
  return record;
}

// Unlike takeDamage, this neither calls onUnitHit nor asks any procs.
DamageRecord Unit::heal(int kind, int amount, Unit* source, const AbilityTargetInfo& target, RandomGenerator* random,
                        int flags) {
  const DamageRecord record = calculateHealing(kind, amount, source, target, random, flags);
  setResource(kind, shifted(getResource(kind), record.amount, 1), source);
  const AbilityDamageMessage message(kMsgUnitHealed, source, std::make_shared<AbilityCastingInfo>(target), this,
                                     record);
  GameEventDispatcher::getInstance()->dispatch(&message);
  executeTask(UnitDamageTaskData(OBJECT_TASK_HEALED, source, this, record));
  return record;
}

// Acts only on health (kind 0) at or below the floor, and not on an invincible unit. During turn
// effects the unit dies at once, without its procs being asked.
void Unit::checkDeath(int kind, int value, GameObject* source) {
  if (kind != 0 || value > getHealthFloor() || m_invincible) return;
  if (s_applyingTurnEffects) {
    die(source);
    return;
  }
  const std::vector<AbilityTarget> self{{0, this}};
  const int result = triggerProcs(3, dynamic_cast<Unit*>(source), &self, std::string());
  // Bit 4 is tested first and so wins over bit 1: a result of 5 leaves the unit alive with 1
  // health. Bit 1 alone only remembers the killer and puts the death off.
  if (result & 4) {
    m_resources[0] = 1;
  } else if (result & 1) {
    setPendingKiller(source);
  } else {
    die(source);
  }
}

void Unit::setPendingKiller(GameObject* killer) {
  if (killer == m_pendingKiller) return;
  // The new killer is retained before the old one is released. Passing null just clears the field.
  if (killer) killer->retain();
  GX_SAFE_RELEASE(m_pendingKiller);
  m_pendingKiller = killer;
}

// The unit's state is changed before any task or message goes out, so all listeners find it dead.
// The order of the calls matters to them: the unit's own components hear first, then the
// dispatcher, then the summon links.
void Unit::die(GameObject* killer) {
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  UnitServices& services = UnitServices::get();
  m_present = false;
  // Counts each call, even for a unit already dead. UnitDeath::startDeath compares this count to
  // tell whether a death ran.
  ++m_deathCount;
  if (m_lifeState != 0) {
    m_lifeState = 0;
    storeResource(kResourceHealth, 0);
  }
  executeTask(TaskData(OBJECT_TASK_UNIT_DIED));
  executeTask(TaskData(OBJECT_TASK_MOVEMENT_RANGE));
  // Within a turn pass this only marks the buffs; they stay in the list until the purge.
  removeAllBuffs();
  if (m_player) services.addMapObject(m_player, this);
  if (m_representation) m_representation->playDeathAnimation();
  // Only a death on a human player's turn is announced with 65: the defeat checks, empathy, the
  // links and the HUD rely on that.
  if (killer && services.isHuman(dynamic_cast<Player*>(Utility::lookUp(killer->getContext(), kKeyActivePlayer)))) {
    const UnitMessage died(kMsgUnitLeavesPlay, 0, 0, this);
    bus->dispatch(&died);
  }
  Unit* killerUnit = dynamic_cast<Unit*>(killer);
  const UnitInteractionMessage killed(kMsgUnitKilled, killerUnit, this, 0);
  bus->dispatch(&killed);
  services.onUnitKilled(killer, *this);
  Unit* summoner = getSummoner();
  // With bit 2 the summoner takes damage equal to this unit's maximum health. It goes through
  // takeDamage, so the summoner's own resistances and reductions still apply.
  if (summoner && (m_summonFlags & 2)) {
    const AbilityTargetInfo link(AbilityCastingInfo(nullptr, AbilityProgress()), 1);
    summoner->takeDamage(0, 1, getMaxHealth(), killerUnit, link, nullptr, 0);
  }
  if (getActorId() == -1) return;
  for (Unit* summoned : getSummonedUnits()) {
    // Bit 1 ties a summoned unit's life to this one. The test for being alive keeps one that is
    // already dead from being killed again.
    if ((summoned->m_summonFlags & 1) && summoned->isAlive()) summoned->setResource(kResourceHealth, 0, killer);
  }
}

}  // namespace vorrak
