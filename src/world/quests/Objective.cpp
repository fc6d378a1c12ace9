/*
 * Passes a tracker's state change on to its quest's listeners and then lets the quest evaluate
 * itself.
 */
#include "quests/Objective.h"

#include "quests/QuestTracker.h"

namespace vorrak {

void ObjectiveTracker::stop() {
  if (m_target) onStop();
}

std::string ObjectiveTracker::getProgressText() const {
  const std::pair<int32_t, int32_t> progress = getProgress();
  return std::to_string(progress.first) + " / " + std::to_string(progress.second);
}

void ObjectiveTracker::setState(int32_t state) {
  if (state == m_state) return;
  m_state = state;
  QuestTracker* quest = m_questTracker;
  const std::vector<QuestListener*>& listeners = quest->getListeners();
  // The index and the size are checked anew each round, so a listener appended during a callback
  // does not break the loop.
  for (size_t index = 0; index < listeners.size(); ++index) {
    listeners[index]->objectiveStateChanged(quest, this, quest->getState());
  }
  quest->evaluate();
}

}  // namespace vorrak
