#ifndef VORRAK_ABILITIES_ABILITYTARGETCOMPONENT_H
#define VORRAK_ABILITIES_ABILITYTARGETCOMPONENT_H

#include "core/Component.h"

namespace gx {
class GxAction;
}

namespace vorrak {

class Unit;

/// A unit's part in showing a hit it takes from an ability: a caller that shows one fills the
/// pair and the pending visual; a task 78 then stops the visual and ends both units' forced
/// visibility.
class AbilityTargetComponent : public Component {
 public:
  /// Autoreleased; null unless the owner is a unit.
  static AbilityTargetComponent* create(GameObject* owner, int id, const char* name);
  ~AbilityTargetComponent() override;

  /// False unless the owner is a unit; registers tasks 78 and 110.
  bool init(GameObject* owner, int id, const char* name) override;
  /// Unregisters from every task type.
  void dispose() override;
  /// Task 78 while a hit shows; anything else does nothing.
  void handleTask(const TaskData& task) override;

  virtual void onInit() {}
  virtual float playAttack(Unit* attacker, Unit* defender, bool visible, int unused, bool defenderAlive) {
    return 0.0f;
  }
  virtual void onHitShown(Unit* attacker, Unit* defender, bool defenderAlive) {}
  virtual void onAttackEnded() {}
  /// Stops the pending visual, ends the pair's forced visibility and empties the pair.
  virtual void onFinishRequested(const TaskData& task);

  /// The two units of a hit being shown and the action showing it; all retained, any may be null.
  void setHitDisplay(Unit* source, Unit* target, gx::GxAction* pendingVisual);
  Unit* getSource() const { return m_source; }
  Unit* getTarget() const { return m_target; }

 private:
  void clear();

  Unit* m_owner = nullptr;                  ///< not retained
  Unit* m_source = nullptr;                 ///< retained
  Unit* m_target = nullptr;                 ///< retained
  gx::GxAction* m_pendingVisual = nullptr;  ///< retained
};

}  // namespace vorrak

#endif
