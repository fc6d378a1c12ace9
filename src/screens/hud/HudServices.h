#ifndef VORRAK_HUD_HUDSERVICES_H
#define VORRAK_HUD_HUDSERVICES_H

#include <functional>
#include <string>

#include "core/ServiceSlot.h"

namespace gx {
class GxNode;
}

namespace vorrak {

class AbilityHudElement;
class MenuButton;
class TaskData;

/// What the HUD's widgets need of the action recorder, the shop and the achievements, which are
/// not built yet, behind one replaceable object. The defaults answer like a battle with nothing
/// recorded.
class HudServices : public ServiceSlot<HudServices> {
 public:
  virtual ~HudServices() = default;

  /// A recorded turn waits to be replayed.
  virtual bool hasReplay() { return false; }
  virtual bool isRecording() { return false; }
  virtual bool isReplaying() { return false; }

  /// Reads task 118 (an effect's outcome on a unit): true when the effect changes the game,
  /// with its cast-fail bits (4 immune, 8 missed). The default reads
  /// Custom2ValueTaskData<const Effect*, unsigned> and counts every effect.
  virtual bool readEffectOutcome(const TaskData& task, unsigned* castFail);
  /// The icon of a damage type at an overlay grade (2 weak, 3 neutral, 4 strong resistance);
  /// null when there is none.
  virtual gx::GxNode* createDamageTypeIcon(int damageType, int grade) { return nullptr; }

  /// A potion was drunk from the resource globe: the achievements count it ("drinkingproblem").
  virtual void onPotionDrunk() {}

  /// Why the unit of an ability button cannot use its ability now; empty when it can or when the
  /// button has no ability or unit.
  virtual std::string getAbilityUsabilityText(AbilityHudElement* button);

  /// The revive offer's shop card showing the gold price, autoreleased; `button` receives the
  /// card's buy button, which runs `onBuy`; its cancel button runs `onClose`.
  virtual gx::GxNode* createReviveItem(std::function<void()> onBuy, std::function<void()> onClose, int price,
                                       MenuButton** button);
};

}  // namespace vorrak

#endif
