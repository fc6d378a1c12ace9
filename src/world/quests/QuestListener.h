#ifndef VORRAK_QUESTS_QUESTLISTENER_H
#define VORRAK_QUESTS_QUESTLISTENER_H

namespace vorrak {

class ObjectiveTracker;
class QuestTracker;

/// Follows the quests of a quest tracker or handler; every callback does nothing unless
/// overridden.
class QuestListener {
 public:
  virtual ~QuestListener() = default;
  /// The quest entered state 1 (running).
  virtual void questStarted(QuestTracker* quest) {}
  /// After the results of the new state have run.
  virtual void questStateChanged(QuestTracker* quest, int state) {}
  /// Only the handler's own listeners, after the quest ended and before its tracker goes.
  virtual void questFinished(QuestTracker* quest) {}
  virtual void objectiveStateChanged(QuestTracker* quest, ObjectiveTracker* objective, int questState) {}
  virtual void successCountdownStarted(QuestTracker* quest) {}
  virtual void successCountdownStopped(QuestTracker* quest) {}
  virtual void failCountdownStarted(QuestTracker* quest) {}
  virtual void failCountdownStopped(QuestTracker* quest) {}
};

}  // namespace vorrak

#endif
