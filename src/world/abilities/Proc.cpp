// Procs: ability casts that fire by themselves when something happens to the unit that holds
// the buff carrying them.

#include <cmath>
#include <memory>

#include "abilities/AbilityCastingInfo.h"
#include "abilities/AbilityMessages.h"
#include "base/GxLog.h"
#include "battle/Utility.h"
#include "core/GameEventDispatcher.h"
#include "core/MapObject.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/AbilityData.h"
#include "data/BuffEffectData.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "units/Unit.h"
#include "units/UnitDefinitions.h"
#include "units/UnitServices.h"

namespace vorrak {

namespace {

/// The trigger's text key and icon; null for an unknown trigger.
struct TriggerTexts {
  const char* textKey;
  const char* icon;
};

// The trigger code is the index into the table, so the rows must stay in the order of the codes,
// and the upper bound has to grow with them.
const TriggerTexts* findTrigger(int trigger) {
  static const TriggerTexts kTriggers[] = {
      {"T_GAME_UI_ABILITY_DESC_PROC_WHEN_ATTACKED", "proc_icon_attacked"},
      {"T_GAME_UI_ABILITY_DESC_PROC_WHEN_CASTING", "proc_icon_attack"},
      {"T_GAME_UI_ABILITY_DESC_PROC_WHEN_MOVEINRANGE", "proc_icon_sight"},
      {"T_GAME_UI_ABILITY_DESC_PROC_WHEN_DIED", "proc_icon_dead"},
  };
  return trigger >= 0 && trigger < 4 ? &kTriggers[trigger] : nullptr;
}

/// The description key of a target mode, with or without the chance; empty for other modes.
const char* generatedDescriptionKey(int targetMode, bool withChance) {
  switch (targetMode) {
    case kProcOnHolder:
      return withChance ? "T_GAME_UI_ABILITY_DESC_PROC_ON_SELF_CHANCE" : "T_GAME_UI_ABILITY_DESC_PROC_ON_SELF";
    case kProcOnTrigger:
      return withChance ? "T_GAME_UI_ABILITY_DESC_PROC_ON_TRIGGER_CHANCE" : "T_GAME_UI_ABILITY_DESC_PROC_ON_TRIGGER";
    case kProcOnAbilityTargets:
      return withChance ? "T_GAME_UI_ABILITY_DESC_PROC_ON_ABILITY_TARGET_CHANCE"
                        : "T_GAME_UI_ABILITY_DESC_PROC_ON_ABILITY_TARGET";
    default: return "";
  }
}

Unit* actorAsUnit(ActorObject* actor) { return dynamic_cast<Unit*>(actor); }

}  // namespace

std::string ProcData::getTriggerText() const {
  const TriggerTexts* texts = findTrigger(trigger);
  return texts ? getLocalizedText(texts->textKey) : std::string();
}

std::string ProcData::getIconName() const {
  const TriggerTexts* texts = findTrigger(trigger);
  return texts ? texts->icon : std::string();
}

// An authored text is returned as it stands, without chance or ability name. Otherwise a sentence
// is built from the target mode, and the chance is mentioned only when it is below 1. A null
// ability leaves the name empty.
std::string ProcData::getDescription(ActorObject* caster, const AbilityProgress& progress,
                                     const AbilityData* ability) const {
  if (!descriptionKey.empty()) return getLocalizedText(descriptionKey.c_str());
  const float value = UnitServices::get().getFloat(chance, caster, nullptr, progress);
  const std::string abilityName = ability ? getLocalizedText(ability->nameKey.c_str()) : std::string();
  if (value >= 1.0f) {
    // The name and value pairs are variable arguments, and the closing nullptr marks their end.
    return getLocalizedTextWithParams(generatedDescriptionKey(targetMode, false), "ABILITY_NAME", abilityName.c_str(), nullptr);
  }
  // The chance is shown as a percentage: 0.25 reads 25.
  const std::string percent = std::to_string(truncateToInt(std::lround(static_cast<double>(value) * 100.0)));
  return getLocalizedTextWithParams(generatedDescriptionKey(targetMode, true), "CHANCE", percent.c_str(), "ABILITY_NAME",
                                    abilityName.c_str(), nullptr);
}

// Answers an event with a set of bits: 0 when the proc does not concern it, kCast when at least
// one cast went out, kKeepAlive as the data asks, and kConsumed when an execution is to be
// counted.
int Proc::tryTrigger(int trigger, Unit* holder, Unit* other, const std::vector<AbilityTarget>* targets,
                     ActorObject* buffCaster, const std::string& abilityId, const AbilityProgress& progress) const {
  if (!other || trigger != data.trigger) return 0;
  const bool friendly = isFactionRelation(holder, other, 0);
  const bool hostile = isFactionRelation(holder, other, 1);
  // The holder does not count as its own ally; onSelf covers that case. With friendly fire on,
  // onEnemy accepts any unit, the holder included.
  const bool matches = (data.onAlly && holder != other && friendly) ||
                       (data.onEnemy && (hostile || PlayerProfile::getInstance()->isFriendlyFireOn())) ||
                       (data.onSelf && holder == other);
  if (!matches) return 0;
  // Set before a cast is tried, so it is returned even if the chance or a later test refuses them
  // all.
  int result = data.keepAlive ? kKeepAlive : 0;
  std::vector<Unit*> chosen;
  switch (data.targetMode) {
    case kProcOnHolder:
      chosen.push_back(holder);
      break;
    case kProcOnTrigger:
      chosen.push_back(other);
      break;
    case kProcOnAbilityTargets:
      // Events without an ability may bring no target list; nothing is chosen then and no cast is
      // made.
      if (targets) {
        for (const AbilityTarget& target : *targets) chosen.push_back(target.unit);
      }
      break;
    default: break;
  }
  // Mode 0 casts as the holder and mode 1 as the one who put the buff on. Any other mode gives
  // null, which onTrigger refuses for each target.
  ActorObject* caster = data.casterMode == 0 ? holder : data.casterMode == 1 ? buffCaster : nullptr;
  const int executions = UnitServices::get().getInt(data.executions, caster, nullptr, progress);
  for (Unit* target : chosen) {
    // Each chosen target makes its own chance roll, and one success is enough for kCast.
    if (onTrigger(trigger, other, target, caster, abilityId, progress, executions)) result |= kCast;
  }
  // A limit of 0 or less never reports a use. With a limit of 3, a cast or the keep-alive bit
  // alone is enough to report one.
  if ((result & (kCast | kKeepAlive)) && executions > 0) result |= kConsumed;
  return result;
}

// Runs the tests for one target and sends the cast as a message. True means that the message was
// dispatched; it says nothing about whether the ability hits.
bool Proc::onTrigger(int trigger, Unit* other, Unit* target, ActorObject* caster, const std::string& abilityId,
                     const AbilityProgress& progress, int executions) const {
  if (!target || !caster) return false;
  const Unit* casterUnit = actorAsUnit(caster);
  // A unit in life state 0 can still cast for trigger 3, the one fired by a death. Casters that
  // are not units skip this test.
  if (casterUnit && casterUnit->getLifeState() == 0 && trigger != 3) return false;
  if (target->getLifeState() == 0) return false;
  // A reflecting proc casts the ability that set it off, not one of its own, so it cannot work
  // without that id.
  if (data.reflect && abilityId.empty()) {
    gx::engineLog("[Warning!!!] No ability Id provided on reflect damage proc.");
    return false;
  }
  UnitServices& services = UnitServices::get();
  // The draw is taken before the later tests, which may still refuse the cast.
  const float chance = services.getFloat(data.chance, other, nullptr, progress);
  // A draw equal to the chance refuses: at 0.25 a draw of 0.24 fires and 0.25 does not, and a
  // chance of 0 never fires.
  if (Utility::getRandomGenerator().nextFloat() >= chance) return false;
  const AbilityData* ability = AbilityData::getById(data.reflect ? abilityId : data.abilityId);
  if (!ability) return false;
  if (!services.getBool(ability->targetCondition, caster, target, progress)) return false;
  if (!isFactionRelation(caster, target, ability->targetRelation)) return false;
  // Self and corpse abilities are refused here. The kinds aimed at a unit or a tile must also pass
  // the range test, and the remaining kinds need no further check.
  switch (ability->targetingType) {
    case kTargetSelf:
    case kTargetCorpse:
      return false;
    case kTargetUnit:
    case kTargetTile:
    case kTargetArea:
    case kTargetEmptyTile: {
      const int range = services.getInt(ability->range, caster, nullptr, progress);
      MapObject* casterObject = caster->getMapObject();
      // A range of 0 or less skips the test. With a positive range, a caster that has no map
      // object is refused, because there are no tiles to measure from.
      if (range > 0 && (!casterObject ||
                        !services.isInRangeAndSight(1, casterObject->getOccupiedTiles(), *target, range))) {
        return false;
      }
      break;
    }
    default:
      break;
  }
  gx::engineLog("Proc::onTrigger() : procTrigger=%i, procCaster=%s, ability=%s, targetUnit=%s, exeCount=%i/%i",
                trigger, caster->getActorText().c_str(), ability->id.c_str(), target->getActorText().c_str(),
                executedCount, executions);
  // The cast is aimed at the tile the target stands on now and carries the progress of the
  // triggering event. It is free in both cases; the proc flag is added for reflected casts.
  auto cast = std::make_shared<AbilityCastingInfo>(ability, progress, target->getTilePosition(), kCastTriggered,
                                                   data.reflect ? (kCastFree | kCastProcFlag) : kCastFree);
  // The message is a local object and ends with this function, while the cast is shared: a
  // receiver that needs it later has to hold the shared pointer.
  const AbilityCastingMessage message(kMsgProcCast, caster, std::move(cast));
  GameEventDispatcher::getInstance()->dispatch(&message);
  return true;
}

}  // namespace vorrak
