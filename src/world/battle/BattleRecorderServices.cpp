#include "battle/BattleRecorderServices.h"

#include "abilities/AbilityServices.h"
#include "battle/ActionRecorder.h"
#include "hud/HudSceneServices.h"
#include "hud/HudServices.h"
#include "map/MapServices.h"
#include "units/UnitServices.h"
#include "units/UnitViewServices.h"

namespace vorrak {

namespace {

ActionRecorder* recorder() { return ActionRecorder::existingInstance(); }

bool recording() { return recorder() && recorder()->isRecording(); }

bool replaying() { return recorder() && recorder()->hasReplay(); }

bool actionHidden() { return recorder() && recorder()->isActionHidden(); }

class RecorderUnitServices : public UnitServices {
 public:
  bool isRecordingActions() override { return recording(); }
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
};

class RecorderHudServices : public HudServices {
 public:
  bool hasReplay() override { return replaying(); }
  bool isRecording() override { return recording(); }
  bool isReplaying() override { return replaying(); }
};

class RecorderHudSceneServices : public HudSceneServices {
 public:
  bool hasRecordsFor(Player* player) override { return recorder() && recorder()->hasReplayFor(player); }
  void startReplay() override {
    if (recorder()) recorder()->startReplay();
  }
};

class RecorderMapServices : public MapServices {
 public:
  bool replayConcernsWatcher() override { return recorder() && recorder()->findRecordsFor(recorder()->getViewer()); }
};

RecorderUnitServices s_unitServices;
RecorderUnitViewServices s_unitViewServices;
RecorderAbilityServices s_abilityServices;
RecorderHudServices s_hudServices;
RecorderHudSceneServices s_hudSceneServices;
RecorderMapServices s_mapServices;

template <typename Services>
void uninstallIfOurs(Services& ours) {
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
  uninstallIfOurs<UnitServices>(s_unitServices);
  uninstallIfOurs<UnitViewServices>(s_unitViewServices);
  uninstallIfOurs<AbilityServices>(s_abilityServices);
  uninstallIfOurs<HudServices>(s_hudServices);
  uninstallIfOurs<HudSceneServices>(s_hudSceneServices);
  uninstallIfOurs<MapServices>(s_mapServices);
}

}  // namespace vorrak
