#ifndef VORRAK_CORE_EMPATHYCOMPONENT_H
#define VORRAK_CORE_EMPATHYCOMPONENT_H

#include <functional>
#include <map>
#include <set>

#include "core/Component.h"
#include "core/IGameEventReceiver.h"

namespace vorrak {

class DataChunk;
class EmpathyMessage;
class GameObject;
class Unit;
class UnitStorageTaskData;

/// A unit's memory of the other units ("empathy"): per actor id, how much it favours the unit
/// (affinity) and how much it wants to attack it (hostility), grown by damage, healing and
/// taunts, faded and re-seeded at each of its turn starts. While a taunter lives, hostility is
/// focused on it. The engagement state decides whether the computer player plans the unit.
class EmpathyComponent : public Component, public IGameEventReceiver {
 public:
  struct Values {
    float affinity = 0.0f;
    float hostility = 0.0f;
  };
  enum State { kIdle = 0, kEngaged = 1, kAlerted = 2 };
  /// Every value and both totals keep this share at the owner's turn start.
  static constexpr float kDecayFactor = 0.35f;

  /// The component-state chunk a store or restore task carries, or null. By default it is the
  /// chunk of the task's unit save state.
  using StateChunkLookup = std::function<DataChunk*(const UnitStorageTaskData& task)>;
  static void setStateChunkLookup(StateChunkLookup lookup);

  /// Autoreleased, named "empathy" and enabled; null when the owner is not a unit.
  static EmpathyComponent* create(Unit* owner);
  ~EmpathyComponent() override;

  /// False, disabled, when the owner is not a unit; enabled otherwise.
  bool init(GameObject* owner, int id, const char* name) override;
  void enable() override;
  void disable() override;
  void handleTask(const TaskData& task) override;
  void handleEvent(const Message& message) override;

  void setState(int state) { m_state = state; }
  int getState() const { return m_state; }
  bool isEngaged() const { return m_state != kIdle; }
  /// An idle computer-player unit remembers the unit with hostility 10; then the state is 1.
  void engage(Unit* unit);

  bool isKnown(Unit* unit) const;
  /// The remembered values, (0, 0) for an unknown unit. While a taunter lives, hostility is the
  /// whole total for the taunters and 0 for everyone else.
  Values getValues(Unit* unit) const;
  /// getValues over the totals; 0 where a total is 0.
  Values getShares(Unit* unit) const;
  /// The largest affinity and hostility remembered, never below 0.
  Values getMaxValues() const;
  bool hasLivingAggressor() const;
  bool isLivingAggressor(Unit* unit) const;
  float getTotalAffinity() const { return m_totalAffinity; }
  float getTotalHostility() const { return m_totalHostility; }
  const std::map<int, Values>& getTable() const { return m_table; }

  /// Chunk 14, version 2: the entries by ascending actor id, the state, then the count and ids
  /// of the taunting aggressors. Versions 0 (no state) and 1 (no aggressors) are read too.
  DataChunk* toDataChunk() const;
  /// Replaces the table and the aggressors with the child 14 of a component-state chunk (both
  /// empty without one). False, with one log line and nothing changed, when that child is damaged.
  bool readComponentStates(DataChunk* componentStates);

 private:
  void apply(const EmpathyMessage& message);
  /// Fades every value, then remembers the units in view anew.
  void startTurn();
  void add(int actorId, float affinity, float hostility);
  void recomputeTotals();

  Unit* m_owner = nullptr;  ///< not retained
  std::map<int, Values> m_table;
  std::set<int> m_aggressors;
  float m_totalAffinity = 0.0f;
  float m_totalHostility = 0.0f;
  int m_state = kIdle;
};

/// The object's "empathy" component, or null.
EmpathyComponent* getEmpathyComponent(GameObject* object);

}  // namespace vorrak

#endif
