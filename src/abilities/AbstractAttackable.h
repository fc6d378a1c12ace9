#ifndef VORRAK_ABILITIES_ABSTRACTATTACKABLE_H
#define VORRAK_ABILITIES_ABSTRACTATTACKABLE_H

#include "core/Component.h"

namespace vorrak {

class Unit;

/// The part of a unit that a direct attack runs on: registered for task 53 (start an attack)
/// and task 78 (finish at once), with the hooks a unit's own kind fills in. Nothing sends task
/// 53 yet; the attack exchange itself comes with the attack execution.
class AbstractAttackable : public Component {
 public:
  /// False unless the owner is a unit; registers tasks 78 and 53 and runs onInit.
  bool init(GameObject* owner, int id, const char* name) override;

  /// The unit's own set-up.
  virtual void onInit() = 0;
  /// Shows the attack; how long it takes in seconds.
  virtual float playAttack(Unit* attacker, Unit* defender, bool visible, int unused, bool defenderAlive) = 0;
  virtual void onHitShown(Unit* attacker, Unit* defender, bool defenderAlive) = 0;
  virtual void onAttackEnded() {}
  /// A task 78 cuts the attack short.
  virtual void onFinishRequested(const TaskData& task) = 0;

  Unit* getOwnerUnit() const { return m_owner; }

 private:
  Unit* m_owner = nullptr;  ///< not retained
};

}  // namespace vorrak

#endif
