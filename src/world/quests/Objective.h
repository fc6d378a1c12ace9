#ifndef VORRAK_QUESTS_OBJECTIVE_H
#define VORRAK_QUESTS_OBJECTIVE_H

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "quests/QuestAttributes.h"

namespace vorrak {

class DataChunkInputStream;
class DataChunkOutputStream;
class ObjectiveTracker;
class QuestResultTarget;
class QuestTracker;

/// A condition of a quest, one class per objective tag. It holds only its parsed attributes:
/// every run of a quest watches it through fresh trackers, so one objective serves them all.
class Objective {
 public:
  virtual ~Objective() = default;
  /// False rejects the element; the loader drops it.
  virtual bool initWithAttributes(const QuestAttributes& attributes) = 0;
  /// The target amount: a count where the kind has one, else 1 or 0.
  virtual float getAmount() const = 0;
  virtual std::string getIconName() const { return std::string(); }
  /// "Objective: " with the tag and the main attribute.
  virtual std::string describe() const = 0;
  /// A new tracker of the kind's own class, watching this objective for the quest tracker.
  virtual std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) = 0;
};

/// The live watcher of one objective inside one running quest. A change of its state tells the
/// quest tracker's listeners and makes the quest tracker evaluate its conditions again.
class ObjectiveTracker {
 public:
  enum State : int32_t { kIncomplete = 1, kComplete = 2 };

  ObjectiveTracker(Objective* objective, QuestTracker* questTracker)
      : m_objective(objective), m_questTracker(questTracker) {}
  virtual ~ObjectiveTracker() = default;
  ObjectiveTracker(const ObjectiveTracker&) = delete;
  ObjectiveTracker& operator=(const ObjectiveTracker&) = delete;

  /// Keeps the target; kinds then register for what they hear.
  virtual void start(QuestResultTarget* target) { m_target = target; }
  /// Reads the game and sets the state.
  virtual void checkCondition() = 0;
  /// onStop, once started.
  virtual void stop();
  /// The quest ended in that state; nothing by default.
  virtual bool onQuestEnded(int questState) { return true; }
  /// (current, required); (0, 0) by default.
  virtual std::pair<int32_t, int32_t> getProgress() const { return {0, 0}; }
  /// The two numbers of getProgress joined by " / ".
  virtual std::string getProgressText() const;
  /// The tracker's own state, inside its quest tracker's record; nothing by default.
  virtual void save(DataChunkOutputStream& out) const {}
  virtual bool load(DataChunkInputStream& in) { return true; }

  /// Nothing when the state stays; otherwise the quest tracker's listeners hear of the change,
  /// first to last, and the quest tracker evaluates.
  void setState(int32_t state);
  int32_t getState() const { return m_state; }
  bool isComplete() const { return m_state == kComplete; }
  QuestResultTarget* getTarget() const { return m_target; }
  QuestTracker* getQuestTracker() const { return m_questTracker; }
  Objective* getObjective() const { return m_objective; }

 protected:
  /// Drops the registrations of start; nothing by default.
  virtual void onStop() {}

 private:
  Objective* m_objective;        ///< not owned
  QuestTracker* m_questTracker;  ///< the owner
  QuestResultTarget* m_target = nullptr;
  int32_t m_state = kIncomplete;
};

}  // namespace vorrak

#endif
