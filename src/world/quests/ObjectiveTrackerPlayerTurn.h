#ifndef VORRAK_QUESTS_OBJECTIVETRACKERPLAYERTURN_H
#define VORRAK_QUESTS_OBJECTIVETRACKERPLAYERTURN_H

#include <cstdint>
#include <string>

#include "core/IGameEventReceiver.h"
#include "quests/Objective.h"

namespace vorrak {

class Unit;

/// True when the non-empty selector equals the unit's name, its definition id or its faction id.
bool matchesUnitSelector(Unit* unit, const std::string& selector);

/// A battle tracker whose reports wait while the computer's turns are recorded, hidden or
/// replayed; a waiting report is applied when a human player's turn begins (141).
class ObjectiveTrackerPlayerTurn : public ObjectiveTracker, public IGameEventReceiver {
 public:
  using ObjectiveTracker::ObjectiveTracker;
  /// Leaves every message type it registered for.
  ~ObjectiveTrackerPlayerTurn() override;

  /// Keeps the target and registers for 141, whatever the target.
  void start(QuestResultTarget* target) override;
  /// Applies the waiting report at a human player's turn start; subclasses call it first.
  void handleEvent(const Message& message) override;
  virtual void applyPendingState();

 protected:
  /// Dropped while the recorder records; kept waiting while it hides actions or holds a replay.
  void reportState(int32_t value);

 private:
  int32_t m_pendingState = kIncomplete;
};

}  // namespace vorrak

#endif
