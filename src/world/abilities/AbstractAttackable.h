#ifndef VORRAK_ABILITIES_ABSTRACTATTACKABLE_H
#define VORRAK_ABILITIES_ABSTRACTATTACKABLE_H

#include "core/Component.h"

namespace vorrak {

class Unit;

/// The part of a unit that runs a direct attack it receives as task 53: it records attacker
/// and defender, applies the damage, logs the exchange, lets the subclass show it, and when the
/// show is over (or a task 78 cuts it short) tells both units, the defender's death handling and
/// the bus how it ended. One attack at a time.
class AbstractAttackable : public Component {
 public:
  /// The delayed end of an attack runs on the defender's figure under this tag.
  static constexpr int kAttackEndTag = 3;

  ~AbstractAttackable() override;

  /// False unless the owner is a unit; registers tasks 78 and 53 and runs onInit.
  bool init(GameObject* owner, int id, const char* name) override;
  /// Lets go of attacker and defender.
  void dispose() override;
  /// Task 53 (a CombatTaskData) starts an attack; task 78 ends a running one at once.
  void handleTask(const TaskData& task) override;

  /// The unit's own set-up.
  virtual void onInit() = 0;
  /// Shows the attack; how long it takes in seconds.
  virtual float playAttack(Unit* attacker, Unit* defender, bool visible, int unused, bool defenderAlive) = 0;
  /// The attack took time and can be seen.
  virtual void onHitShown(Unit* attacker, Unit* defender, bool defenderAlive) = 0;
  /// After finishing or cancelling.
  virtual void onAttackEnded() {}
  /// A task 78 cuts the attack short.
  virtual void onFinishRequested(const TaskData& task) = 0;

  /// A second attack while one runs raises "attack in progress" and replaces the pair.
  void attack(Unit* attacker, Unit* defender, bool swapped);

  Unit* getOwnerUnit() const { return m_owner; }
  Unit* getAttacker() const { return m_attacker; }
  Unit* getDefender() const { return m_defender; }
  bool isSwapped() const { return m_swapped; }

 protected:
  /// Set by the attack hooks: the attack then ends by cancelling (task 50) instead of finishing.
  void setCancelled(bool cancelled) { m_cancelled = cancelled; }
  bool isCancelled() const { return m_cancelled; }

 private:
  /// Tasks 52 to both units, message 39, with the defender first when swapped.
  void finish();
  /// Task 50 to the defender.
  void cancel();
  void releasePair();

  Unit* m_owner = nullptr;     ///< not retained
  Unit* m_attacker = nullptr;  ///< retained
  Unit* m_defender = nullptr;  ///< retained
  bool m_swapped = false;
  bool m_cancelled = false;
};

}  // namespace vorrak

#endif
