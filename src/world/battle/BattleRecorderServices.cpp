#include "battle/BattleRecorderServices.h"

#include "abilities/AbilityServices.h"
#include "battle/ActionRecorder.h"
#include "battle/BattleServices.h"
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

class RecorderMapServices : public MapServices {
 public:
  bool replayConcernsWatcher() override { return recorder() && recorder()->findRecordsFor(recorder()->getViewer()); }
};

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
