/*
 * Connects the battle's service interfaces to the action recorder and to the achievement triggers.
 * Questions about recording, hiding, skipping or replaying look the recorder up anew on each call,
 * and unit and ability events are passed straight on to trigger functions. The service objects
 * hold no data of their own; installBattleRecorderServices registers them by address.
 */
#include "battle/BattleRecorderServices.h"

#include "abilities/AbilityCastingInfo.h"
#include "abilities/AbilityServices.h"
#include "battle/ActionRecorder.h"
#include "battle/BattleServices.h"
#include "data/BuffEffectData.h"
#include "map/BattleMapServices.h"
#include "party/AchievementTriggers.h"
#include "quests/BattleAchievementTriggers.h"
#include "units/Unit.h"
#include "units/UnitServices.h"
#include "units/UnitViewServices.h"

namespace vorrak {

namespace {

// May be null. The callers test for that first, so without a recorder each of their answers is
// false.
ActionRecorder* recorder() { return ActionRecorder::existingInstance(); }

bool recording() { return recorder() && recorder()->isRecording(); }

bool replaying() { return recorder() && recorder()->hasReplay(); }

bool actionHidden() { return recorder() && recorder()->isActionHidden(); }

class RecorderUnitServices : public UnitServices {
 public:
  bool isRecordingActions() override { return recording(); }

  // The battle's events move achievements.
  void onUnitRevived(Unit& unit, int deathCount) override { vorrak::onUnitRevived(deathCount); }
  void onUnitHit(Unit& unit, int kind, const AbilityTargetInfo& target, Unit* source,
                 const DamageRecord& record) override {
    onDamageTaken(&unit, kind, target, source, record);
  }
  // The vorrak:: prefix is needed to reach the free function, because the plain name would find
  // this member instead. A killer that is null or not a Unit is passed on as null.
  void onUnitKilled(GameObject* killer, Unit& unit) override { vorrak::onUnitKilled(dynamic_cast<Unit*>(killer), &unit); }
  void onKilledByEffect(Unit& unit, const BuffEffectData& holder) override { onUnitDiedOfBuff(holder.id); }
  void onUnitHealed(Unit* healer, Unit& unit, const DamageRecord& record) override {
    vorrak::onUnitHealed(healer, &unit, record);
  }
  void onUnitStunned(Unit* caster, Unit& unit) override { vorrak::onUnitStunned(caster, &unit); }
};

class RecorderUnitViewServices : public UnitViewServices {
 public:
  bool isActionHidden() override { return actionHidden(); }
  bool isReplaying() override { return replaying(); }
};

class RecorderAbilityServices : public AbilityServices {
 public:
  bool isActionHidden() override { return actionHidden(); }
  bool isSkippingReplay() override { return recorder() && recorder()->isSkipping(); }

  void onCastFinished(Unit* caster, const std::vector<AbilityTarget>& targets) override {
    onAbilityApplied(caster, targets);
  }
  void onTrapCast(ActorObject* caster, const AbilityTargetInfo& cast) override { onAbilityTargetsResolved(caster, cast); }
};

class RecorderMapServices : public MapServices {
 public:
  // Asks about the recorder's own viewer, so the answer follows whoever that is at the time of the
  // call.
  bool replayConcernsWatcher() override { return recorder() && recorder()->findRecordsFor(recorder()->getViewer()); }
  // The quests mark the map while the battle runs, long after it was built.
  MapObject* createMapMarker(const gx::GxRect& viewArea) override {
    // This object takes the MapServices place during the battle, so marker creation has to be
    // passed on to the shared map services here.
    return BattleMapServices::shared().createMapMarker(viewArea);
  }
};

// Static storage, because the services are given only the addresses; the objects must stay alive
// for as long as those can be used.
RecorderUnitServices s_unitServices;
RecorderUnitViewServices s_unitViewServices;
RecorderAbilityServices s_abilityServices;
RecorderMapServices s_mapServices;

}  // namespace

void installBattleRecorderServices(BattleServices& services) {
  services.install<UnitServices>(&s_unitServices);
  services.install<UnitViewServices>(&s_unitViewServices);
  services.install<AbilityServices>(&s_abilityServices);
  services.install<MapServices>(&s_mapServices);
}

}  // namespace vorrak
