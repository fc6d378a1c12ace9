// The direct effects that act on a unit's buffs and mind, and the purely visual and audible ones.
#include <algorithm>
#include <vector>

#include "abilities/AbilityCastingInfo.h"
#include "abilities/AbilityDescriptionTexts.h"
#include "abilities/DirectEffectSupport.h"
#include "battle/GameMessages.h"
#include "battle/ai/AiBenefit.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/BuffEffectData.h"
#include "units/EmpathyComponent.h"
#include "units/EmpathyMessage.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"

namespace vorrak {

namespace {

/// The buffs the effect names that exist, in list order.
std::vector<const BuffData*> resolveBuffs(const AddBuffEffect& effect) {
  std::vector<const BuffData*> buffs;
  for (const std::string& id : effect.buffIds) {
    // Ids without a definition are dropped silently; an id listed twice yields its buff twice.
    if (const BuffData* buff = BuffData::getById(id)) buffs.push_back(buff);
  }
  return buffs;
}

// Each operation resolves the buff ids afresh, since the behaviour object is shared by all records
// of its type and keeps nothing between calls.
class AddBuffBehaviour : public DirectBehaviourOf<AddBuffEffect> {
 public:
  void invoke(const Effect& effect, ActorObject* caster, const AbilityTargetInfo& targets) const override {
    // Resolved once ahead of the target loop, so the ids are not looked up again for each unit.
    const std::vector<const BuffData*> buffs = resolveBuffs(as(effect));
    effect.invokeOnUnitsChecked(caster, targets, [&](Unit* unit, unsigned int) {
      for (const BuffData* buff : buffs) unit->addBuff(caster, targets, buff);
    });
  }

  /// A buff counts for its duration, its auras twice; renewing one the caster already put on
  /// the unit gains only what it adds to the turns left.
  float computeBenefit(const Effect& effect, Unit* caster, const AbilityTargetInfo& targets) const override {
    const std::vector<const BuffData*> buffs = resolveBuffs(as(effect));
    return effect.computeBenefitOverTargets(caster, targets, [&](Unit* unit, unsigned int) {
      float value = 0.0f;
      for (const BuffData* buff : buffs) {
        value += AiBenefit::buffBenefit(*buff, buff->duration, unit, caster, targets);
        for (const AuraData* aura : buff->auras) {
          value += 2.0f * AiBenefit::buffBenefit(*aura, buff->duration, unit, caster, targets);
        }
        // With a duration of 3 and 1 turn left on the caster's own earlier buff, the result is the
        // worth of 3 turns less the worth of 1. The search names the caster, so the same buff put
        // on by somebody else is not the one asked for.
        if (const BuffEntry* held = unit->findBuff(caster, buff)) {
          value -= AiBenefit::buffBenefit(*buff, held->remainingTurns, unit, caster, targets);
        }
      }
      return value;
    });
  }

  bool isImmune(const Effect& effect, Unit* unit) const override {
    const std::vector<const BuffData*> buffs = resolveBuffs(as(effect));
    // A single buff the unit is immune to makes the whole effect count as immune, even if the
    // others could apply. An empty list gives false.
    return std::any_of(buffs.begin(), buffs.end(), [unit](const BuffData* buff) { return buff->isImmune(unit); });
  }
};

class RemoveBuffBehaviour : public DirectBehaviourOf<RemoveBuffEffect> {
 public:
  void invoke(const Effect& effect, ActorObject* caster, const AbilityTargetInfo& targets) const override {
    const RemoveBuffEffect& remove = as(effect);
    effect.invokeOnUnitsChecked(caster, targets, [&](Unit* unit, unsigned int) {
      // The count is evaluated anew for each target, because the formula may depend on the unit.
      unit->removeBuffsOfType(remove.buffCategory, formulaAmount(remove.count, caster, unit, targets.progress));
    });
  }

  /// Taking off buffs loses what they are still worth for their turns left: the newest of the
  /// category first, at most the count (all for a count of 0 or less).
  float computeBenefit(const Effect& effect, Unit* caster, const AbilityTargetInfo& targets) const override {
    const RemoveBuffEffect& remove = as(effect);
    return effect.computeBenefitOverTargets(caster, targets, [&](Unit* unit, unsigned int) {
      const int count = formulaAmount(remove.count, caster, unit, targets.progress);
      const std::vector<BuffEntry>& entries = unit->getBuffs();
      float value = 0.0f;
      int taken = 0;
      // Walks from the back, where the newest entries are. With a count of 1 and matching, other,
      // matching in the list, the last entry is taken and the loop stops at the next step. Entries
      // of another category do not use up the count.
      for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (count > 0 && taken >= count) break;
        if (entry->buff->category != remove.buffCategory) continue;
        // The worth is subtracted, so taking off a buff that is bad for the target, with a
        // negative worth, raises the value.
        value -= AiBenefit::buffBenefit(*entry->buff, entry->remainingTurns, unit, caster, targets);
        ++taken;
      }
      return value;
    });
  }

  gx::GxSprite* createIcon(const Effect&) const override { return createIconSprite("icon_dmg_remove_buff"); }
};

/// Makes the targets' minds turn to the caster.
class TauntBehaviour : public DirectBehaviourOf<TauntEffect> {
 public:
  bool quietWhenAiHidden(const Effect&) const override { return true; }

  void invoke(const Effect& effect, ActorObject* caster, const AbilityTargetInfo& targets) const override {
    Unit* taunter = asUnit(caster);
    // The message needs a unit as the one to turn to, so a taunt from any other actor does
    // nothing.
    if (!taunter) return;
    const TauntEffect& taunt = as(effect);
    effect.invokeOnUnitsChecked(caster, targets, [&](Unit* unit, unsigned int) {
      const EmpathyComponent* empathy = getEmpathyComponent(unit);
      // A target without this component has no table to read and is left out; the remaining
      // targets are still handled.
      if (!empathy) return;
      // The strongest hostility the target remembers, so the taunt outweighs it.
      float strongest = 0.0f;
      // The first entry replaces the starting 0 instead of being compared with it. Otherwise a
      // table holding only negative values, such as -5 and -2, would give 0 and not -2.
      bool first = true;
      for (const auto& entry : empathy->getTable()) {
        strongest = first ? entry.second.hostility : std::max(strongest, entry.second.hostility);
        first = false;
      }
      // The formula is a factor on the strongest hostility: 40 with a factor of 1.5 gives 60. An
      // empty table gives 0, and the message is still sent.
      const float amount = strongest * taunt.amount.getFloat(caster, unit, targets.progress);
      const EmpathyMessage message(kMsgEmpathy, taunter, unit, EmpathyMessage::kTaunt, taunt.tauntKind == 0, amount);
      // The message lives on the stack of this call, so a receiver must not keep its address.
      GameEventDispatcher::getInstance()->dispatch(&message);
    });
  }

  // A fixed value that ignores the targets: one target, many or none are all worth the same.
  float computeBenefit(const Effect&, Unit*, const AbilityTargetInfo&) const override { return 1000.0f; }
};

class VisualEffectBehaviour : public DirectBehaviourOf<VisualEffectEffect> {
 public:
  // Answering false makes BuffEffectData::isImmune pass over this effect, so a visual neither
  // causes nor prevents immunity.
  bool affectsGameState(const Effect&) const override { return false; }
  void invoke(const Effect& effect, ActorObject* caster, const AbilityTargetInfo& targets) const override {
    const int visual = as(effect).visualEffectId;
    effect.invokeOnUnitsChecked(caster, targets, [visual](Unit* unit, unsigned int) {
      unit->executeTask(TaskData(OBJECT_TASK_SHOW_EFFECT, visual, 0));
    });
  }
  // Showing something gains nothing, so the visual adds no weight to an ability's value.
  float computeBenefit(const Effect&, Unit*, const AbilityTargetInfo&) const override { return 0.0f; }
};

class AudioEffectBehaviour : public DirectBehaviourOf<AudioEffectEffect> {
 public:
  bool affectsGameState(const Effect&) const override { return false; }
  /// The map plays the sound (one of a comma-separated list) at each target.
  void invoke(const Effect& effect, ActorObject* caster, const AbilityTargetInfo& targets) const override {
    const std::string& sound = as(effect).soundName;
    effect.invokeOnUnitsChecked(caster, targets, [&sound](Unit* unit, unsigned int) {
      // The unit's map representation goes along as the object the sound belongs to, so each
      // target sends a message of its own.
      const MapObjectSoundMessage message(kMsgMapObjectSound, unit->getMapRepresentation(), "objectfx", sound);
      GameEventDispatcher::getInstance()->dispatch(&message);
    });
  }
  float computeBenefit(const Effect&, Unit*, const AbilityTargetInfo&) const override { return 0.0f; }
};

}  // namespace

// The behaviours are built on the first call and live until the program ends, so callers may keep
// the pointer but must not delete it. One object serves all records of its type, which is safe to
// share only as long as the classes have no fields; whatever differs between effects has to come
// from the record passed in.
const EffectBehaviour* findDirectEffectBehaviour(int type) {
  static const AddBuffBehaviour addBuff;
  static const RemoveBuffBehaviour removeBuff;
  static const TauntBehaviour taunt;
  static const VisualEffectBehaviour visualEffect;
  static const AudioEffectBehaviour audioEffect;
  switch (type) {
    case Effect::AddBuff:
      return &addBuff;
    case Effect::RemoveBuff:
      return &removeBuff;
    case Effect::Taunt:
      return &taunt;
    case Effect::VisualEffect:
      return &visualEffect;
    case Effect::AudioEffect:
      return &audioEffect;
    default:
      // Codes not listed here are handed on, so the null promised for foreign codes has to come
      // from this call.
      return findResourceEffectBehaviour(type);
  }
}

}  // namespace vorrak
