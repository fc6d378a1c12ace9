#ifndef VORRAK_QUESTS_QUESTTRACKER_H
#define VORRAK_QUESTS_QUESTTRACKER_H

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "framework/core/ListenerSupport.h"
#include "quests/Objective.h"
#include "quests/Quest.h"
#include "quests/QuestListener.h"

namespace vorrak {

class DataChunk;
class QuestResultTarget;
class Result;

/// One running instance of a quest: one objective tracker per start condition, objective and
/// fail condition, the three countdowns, and the result lists run at its state changes. Its
/// listeners hear every callback from the last added to the first; the quest handler, added
/// first, hears last and may delete the tracker in its callback, after which nothing here
/// touches the tracker again. Saved as one record of type 15.
class QuestTracker : public zqutil::ListenerSupport<QuestListener> {
 public:
  /// Builds one tracker per objective of the quest (not owned), in document order.
  explicit QuestTracker(Quest* quest);
  /// dispose.
  virtual ~QuestTracker();
  QuestTracker(const QuestTracker&) = delete;
  QuestTracker& operator=(const QuestTracker&) = delete;

  void setTarget(QuestResultTarget* target) { m_target = target; }
  QuestResultTarget* getTarget() const { return m_target; }
  Quest* getQuest() const { return m_quest; }
  int32_t getState() const { return m_state; }

  /// The first step: runs the quest at once when nothing holds it back, else arms the start
  /// delay and starts the start trackers.
  void begin();
  /// Asks the trackers once for their conditions (unless `judge` is false: they keep the states
  /// they have), then lets the conditions count.
  void activate(bool judge = true);
  /// Runs the countdowns of the conditions that hold.
  void update(float dt);
  /// Reads the conditions again after a tracker changed.
  void evaluate();
  /// The summed progress of the objective trackers (current, required).
  std::pair<int32_t, int32_t> getProgress() const;
  /// Every result of the quest's end list, in order.
  void runEndResults(QuestResultTarget* target);
  /// Stops and deletes every objective tracker.
  void dispose();

  /// A new autoreleased record of type 15.
  DataChunk* save() const;
  /// Reads a record that save wrote for this quest; true when the saved state was taken up.
  /// Saved tracker data whose count does not fit the quest as it is now is skipped.
  bool load(DataChunk* chunk);

  const std::vector<std::unique_ptr<ObjectiveTracker>>& getStartTrackers() const { return m_startTrackers; }
  const std::vector<std::unique_ptr<ObjectiveTracker>>& getObjectiveTrackers() const { return m_objectiveTrackers; }
  const std::vector<std::unique_ptr<ObjectiveTracker>>& getFailTrackers() const { return m_failTrackers; }
  float getTimer() const { return m_timer; }
  float getFailTimer() const { return m_failTimer; }

  bool isStartConditionMet() const;
  bool isObjectivesConditionMet() const;
  /// Only with fail conditions or a fail timeout.
  bool isFailConditionMet() const;

 private:
  void setState(int32_t state);
  void startRunning();
  /// Start timer armed, state 0, start trackers started.
  void wait();
  void execute(const std::vector<std::unique_ptr<Result>>& results);
  void stopObjectiveTrackers();
  /// The start trackers while there are any, else the objective and fail trackers that started.
  void checkConditions();
  /// Calls the member on every listener, last to first, skipping positions that vanished.
  void notify(void (QuestListener::*callback)(QuestTracker*));

  Quest* m_quest;
  QuestResultTarget* m_target = nullptr;
  int32_t m_state = kQuestWaiting;
  std::vector<std::unique_ptr<ObjectiveTracker>> m_startTrackers;
  std::vector<std::unique_ptr<ObjectiveTracker>> m_objectiveTrackers;
  std::vector<std::unique_ptr<ObjectiveTracker>> m_failTrackers;
  float m_timer = 0;      ///< start delay while waiting, success countdown while running
  float m_failTimer = 0;  ///< failure countdown while running
  bool m_failConditionHeld = false;
  bool m_objectivesConditionHeld = false;
  /// Every condition reads false until activate.
  bool m_inactive = true;
};

}  // namespace vorrak

#endif
