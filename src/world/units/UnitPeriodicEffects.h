#ifndef VORRAK_UNITS_UNITPERIODICEFFECTS_H
#define VORRAK_UNITS_UNITPERIODICEFFECTS_H

#include "core/Component.h"
#include "core/IGameEventReceiver.h"

namespace gx {
class GxAction;
}

namespace vorrak {

class Unit;

/// Runs a unit's per-turn buff effects once at its owner's turn start: task 121 applies them on
/// the next frame through the map's actions, task 78 at once while they are pending; then task
/// 122 and the posted message 138 say it is done.
class UnitPeriodicEffects : public Component, public IGameEventReceiver {
 public:
  /// Autoreleased; null without a unit.
  static UnitPeriodicEffects* create(Unit* unit, int id, const char* name);
  ~UnitPeriodicEffects() override;

  /// False unless the owner is a unit; registers for tasks 121 and 78.
  bool init(GameObject* owner, int id, const char* name) override;
  void handleTask(const TaskData& task) override;
  /// Stops a pending application.
  void dispose() override;
  /// It hears no message.
  void handleEvent(const Message& message) override {}

  bool isRunning() const { return m_running; }

 private:
  void applyAndComplete();
  void dropPendingAction();

  Unit* m_unit = nullptr;  ///< not retained
  bool m_running = false;
  gx::GxAction* m_pendingAction = nullptr;  ///< retained; runs on the unit's map
};

}  // namespace vorrak

#endif
