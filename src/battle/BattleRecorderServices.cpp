/*
 * Connects the battle recorder to the service interfaces that units, abilities, the HUD and the
 * map ask. Queries about recording, replaying and hidden actions are answered from the recorder,
 * while battle events such as hits, kills and heals are passed on to the achievement triggers. The
 * recorder is looked up on each call, so the services can be installed while none exists.
 * Installing and uninstalling switch all six services together.
 */
#include "battle/BattleRecorderServices.h"

#include "abilities/AbilityCastingInfo.h"
#include "abilities/AbilityServices.h"
#include "battle/ActionRecorder.h"
#include "data/BuffEffectData.h"
#include "hud/HudSceneServices.h"
#include "hud/HudServices.h"
#include "map/MapServices.h"
#include "quests/BattleAchievementTriggers.h"
#include "units/Unit.h"
#include "units/UnitServices.h"
#include "units/UnitViewServices.h"
#include "worldmap/AchievementTriggers.h"

namespace vorrak {

namespace {

// May be null, so the callers below test it first and answer false, or do nothing, without a
// recorder.
ActionRecorder* recorder() { return ActionRecorder::existingInstance(); }

bool recording() { return recorder() && recorder()->isRecording(); }

bool replaying() { return recorder() && recorder()->hasReplay(); }

bool actionHidden() { return recorder() && recorder()->isActionHidden(); }

class RecorderUnitServices : public UnitServices {
 public:
  bool isRecordingActions() override { return recording(); }

  // The battle's events move achievements.
  void onUnitRevived(Unit& unit, int deathCount) override { vorrak::onUnitRevived(deathCount); }
  // Passes the unit by address, as the trigger takes pointers; the source goes on unchanged.
  void onUnitHit(Unit& unit, int kind, const AbilityTargetInfo& target, Unit* source,
                 const DamageRecord& record) override {
    onDamageTaken(&unit, kind, target, source, record);
  }
  // The qualifier is needed, because this method's own name hides the free function of the same
  // name. A killer that is not a unit, or is null, arrives there as null.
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
  // Asks whether the replay is being skipped, which is a separate state from having one.
  bool isSkippingReplay() override { return recorder() && recorder()->isSkipping(); }

  void onCastFinished(Unit* caster, const std::vector<AbilityTarget>& targets) override {
    onAbilityApplied(caster, targets);
  }
  void onTrapCast(ActorObject* caster, const AbilityTargetInfo& cast) override { onAbilityTargetsResolved(caster, cast); }
};

class RecorderHudServices : public HudServices {
 public:
  // Both this and isReplaying test for the presence of a replay, so the HUD gets the same answer
  // from either.
  bool hasReplay() override { return replaying(); }
  bool isRecording() override { return recording(); }
  bool isReplaying() override { return replaying(); }
};

class RecorderHudSceneServices : public HudSceneServices {
 public:
  bool hasRecordsFor(Player* player) override { return recorder() && recorder()->hasReplayFor(player); }
  // Does nothing without a recorder, so no replay starts then.
  void startReplay() override {
    if (recorder()) recorder()->startReplay();
  }
};

class RecorderMapServices : public MapServices {
 public:
  // Looks up the records of the recorder's current viewer and is true when there are any.
  bool replayConcernsWatcher() override { return recorder() && recorder()->findRecordsFor(recorder()->getViewer()); }
};

// The installed pointers refer to these objects, which therefore live as long as the program. They
// hold no state of their own.
RecorderUnitServices s_unitServices;
RecorderUnitViewServices s_unitViewServices;
RecorderAbilityServices s_abilityServices;
RecorderHudServices s_hudServices;
RecorderHudSceneServices s_hudSceneServices;
RecorderMapServices s_mapServices;

template <typename Services>
void uninstallIfOurs(Services& ours) {
  // Compares addresses, so services that someone else installed in the meantime stay in place.
  if (&Services::get() == &ours) Services::install(nullptr);
}

}  // namespace

void installBattleRecorderServices() {
  UnitServices::install(&s_unitServices);
  UnitViewServices::install(&s_unitViewServices);
  AbilityServices::install(&s_abilityServices);
  HudServices::install(&s_hudServices);
  HudSceneServices::install(&s_hudSceneServices);
  MapServices::install(&s_mapServices);
}

void uninstallBattleRecorderServices() {
  // The interface type is spelled out because deduction would pick the derived class, while get
  // and install belong to the interface.
  uninstallIfOurs<UnitServices>(s_unitServices);
  uninstallIfOurs<UnitViewServices>(s_unitViewServices);
  uninstallIfOurs<AbilityServices>(s_abilityServices);
  uninstallIfOurs<HudServices>(s_hudServices);
  uninstallIfOurs<HudSceneServices>(s_hudSceneServices);
  uninstallIfOurs<MapServices>(s_mapServices);
}

}  // namespace vorrak
