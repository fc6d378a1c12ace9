#ifndef VORRAK_UNITS_UNITDEATH_H
#define VORRAK_UNITS_UNITDEATH_H

#include "core/Component.h"

namespace vorrak {

class HexMap;
class Unit;

/// Plays a unit's death when it is killed (task 55): announces it (40), lets the unit die, tells
/// the other components (23, 90), waits for the impact to play out, then finishes (56) and
/// announces the dead unit (41). The unit stays in the battle and can be revived.
class UnitDeath : public Component {
 public:
  /// The action of the death's wait on the unit's representation.
  static constexpr int kDeathActionTag = 3;

  /// Autoreleased; null unless the owner is a unit.
  static UnitDeath* create(GameObject* owner, int id, const char* name);
  ~UnitDeath() override;

  /// Retains the current map; registers for tasks 23, 18, 52, 55, 56, 109 and 122.
  bool init(GameObject* owner, int id, const char* name) override;
  /// Releases the map.
  void dispose() override;
  /// 18: task 90; 55: the death; 56: its end.
  void handleTask(const TaskData& task) override;

  bool isDying() const { return m_dying; }

 private:
  void startDeath();
  void finishDeath();
  void onDeathFinished();

  Unit* m_unit = nullptr;   ///< not retained
  bool m_dying = false;
  HexMap* m_map = nullptr;  ///< retained
};

}  // namespace vorrak

#endif
