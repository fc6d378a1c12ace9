/*
 * Delays objective states so that they change at a suitable moment of a battle. A subclass reports
 * a state, which is applied at once or kept as pending depending on the action recorder, and the
 * start of a human player's turn applies what is still pending.
 */
#include "quests/ObjectiveTrackerPlayerTurn.h"

#include "battle/ActionRecorder.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/UnitData.h"
#include "units/Unit.h"

namespace vorrak {

bool matchesUnitSelector(Unit* unit, const std::string& selector) {
  if (!unit) return false;
  if (unit->getName() == selector) return true;
  if (const UnitData* data = unit->getUnitData(); data && data->id == selector) return true;
  const FactionData* faction = unit->getFactionData();
  return faction && faction->id == selector;
}

ObjectiveTrackerPlayerTurn::~ObjectiveTrackerPlayerTurn() { GameEventDispatcher::getInstance()->removeReceiver(this); }

void ObjectiveTrackerPlayerTurn::start(QuestResultTarget* target) {
  ObjectiveTracker::start(target);
  GameEventDispatcher::getInstance()->addReceiver(this, kMsgTurnStartComplete, 0);
}

void ObjectiveTrackerPlayerTurn::handleEvent(const Message& message) {
  const PlayerMessage* turn = messageAs(message, kMsgTurnStartComplete);
  if (turn && turn->getPlayer() && !turn->getPlayer()->isAi()) applyPendingState();
}

void ObjectiveTrackerPlayerTurn::applyPendingState() {
  if (getState() != m_pendingState) setState(m_pendingState);
}

void ObjectiveTrackerPlayerTurn::reportState(int32_t value) {
  ActionRecorder* recorder = ActionRecorder::existingInstance();
  // While recording, the report leaves the pending state untouched, so an earlier waiting value
  // survives.
  if (recorder && recorder->isRecording()) return;
  // Only the latest report is kept: complete followed by incomplete before the next human turn
  // leaves the objective incomplete.
  m_pendingState = value;
  if (recorder && (recorder->isActionHidden() || recorder->hasReplay())) return;
  setState(m_pendingState);
}

}  // namespace vorrak
