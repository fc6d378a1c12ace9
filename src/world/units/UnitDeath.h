#ifndef VORRAK_UNITS_UNITDEATH_H
#define VORRAK_UNITS_UNITDEATH_H

#include "core/Component.h"

namespace gx {
class GxAction;
class GxNode;
}  // namespace gx

namespace vorrak {

class HexMap;
class Unit;

/// Plays a unit's death when it is killed (task 55): announces it (40), lets the unit die, tells
/// the other components (23, 90), waits for the impact to play out, then finishes (56) and
/// announces the dead unit (41). The unit stays in the battle and can be revived.
class UnitDeath : public Component {
 public:
  /// The action of the death's wait.
  static constexpr int kDeathActionTag = 3;

  /// Autoreleased; null unless the owner is a unit.
  static UnitDeath* create(GameObject* owner, int id, const char* name);
  ~UnitDeath() override;

  /// Retains the current map; registers for tasks 23, 18, 52, 55, 56, 109 and 122.
  bool init(GameObject* owner, int id, const char* name) override;
  /// Stops the wait and releases the map.
  void dispose() override;
  /// 18: task 90; 55: the death; 56: its end.
  void handleTask(const TaskData& task) override;

  bool isDying() const { return m_dying; }

 private:
  void startDeath();
  void finishDeath();
  void onDeathFinished();
  /// Stops the wait for the impact when it still runs.
  void stopWait();

  Unit* m_unit = nullptr;   ///< not retained
  bool m_dying = false;
  HexMap* m_map = nullptr;  ///< retained
  gx::GxAction* m_wait = nullptr;     ///< retained while the wait runs
  gx::GxNode* m_waitHost = nullptr;  ///< runs the wait
};

}  // namespace vorrak

#endif
