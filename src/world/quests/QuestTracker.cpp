/*
 * Runs one quest as a state machine: waiting for its start conditions, running its objectives and
 * fail conditions, then succeeded or failed. Control enters through begin or load, and activate
 * then lifts m_inactive, which until that point makes the conditions read false. From there
 * evaluate reacts to conditions that change and update runs the countdowns. Both end in setState,
 * which runs the results and then tells the listeners; as the handler may delete the tracker
 * there, no member may be used afterwards.
 */
#include "quests/QuestTracker.h"

#include "base/GxLog.h"
#include "core/ChunkPayloadReader.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "quests/Result.h"

namespace vorrak {

namespace {

/// Countdowns this long or shorter are not worth showing.
constexpr float kShownCountdownSeconds = 10.0f;

// Trackers stand in the order of the quest's objectives. Saved records rely on this, since
// loadTrackers matches data to trackers by position alone.
std::vector<std::unique_ptr<ObjectiveTracker>> createTrackers(const std::vector<std::unique_ptr<Objective>>& objectives,
                                                              QuestTracker* questTracker) {
  std::vector<std::unique_ptr<ObjectiveTracker>> trackers;
  for (const std::unique_ptr<Objective>& objective : objectives)
    trackers.push_back(objective->createTracker(questTracker));
  return trackers;
}

void saveTrackers(const std::vector<std::unique_ptr<ObjectiveTracker>>& trackers, DataChunkOutputStream& out) {
  // The count lets loadTrackers refuse a record when the quest's number of conditions has changed.
  out.writeShort(static_cast<int16_t>(trackers.size()));
  for (const std::unique_ptr<ObjectiveTracker>& tracker : trackers) tracker->save(out);
}

/// False, with nothing read past the count, when the count is not the list's.
bool loadTrackers(const std::vector<std::unique_ptr<ObjectiveTracker>>& trackers, ChunkPayloadReader& in) {
  const int16_t count = in.readShort();
  if (in.failed() || count < 0 || static_cast<size_t>(count) != trackers.size()) return false;
  for (const std::unique_ptr<ObjectiveTracker>& tracker : trackers) tracker->load(in.stream());
  return true;
}

}  // namespace

// All three lists are made at once, but their trackers get a target only when started. The quest
// is not copied and must outlive this tracker.
QuestTracker::QuestTracker(Quest* quest) : m_quest(quest) {
  m_startTrackers = createTrackers(quest->startConditions, this);
  m_objectiveTrackers = createTrackers(quest->objectives, this);
  m_failTrackers = createTrackers(quest->failConditions, this);
}

QuestTracker::~QuestTracker() { dispose(); }

bool QuestTracker::isStartConditionMet() const {
  return !m_inactive && evaluateCondition(m_quest->startOperator, m_startTrackers);
}

bool QuestTracker::isObjectivesConditionMet() const {
  return !m_inactive && evaluateCondition(m_quest->objectivesOperator, m_objectiveTrackers);
}

// A quest with neither fail conditions nor a fail timeout cannot fail, so its empty list is not
// put to evaluateCondition. With a timeout alone the empty list is judged, and if it holds, the
// timeout acts as a time limit.
bool QuestTracker::isFailConditionMet() const {
  if (m_inactive || (m_failTrackers.empty() && m_quest->failTimeout <= 0)) return false;
  return evaluateCondition(m_quest->failOperator, m_failTrackers);
}

void QuestTracker::notify(void (QuestListener::*callback)(QuestTracker*)) {
  // The handler, first in the list, may delete this tracker in the last call.
  for (size_t index = m_listeners.size(); index > 0; --index) {
    // A callback may remove listeners. If the third of three removes two, index 2 exceeds the size
    // 1 and is skipped, and index 1 is called next.
    if (index > m_listeners.size()) continue;
    (m_listeners[index - 1]->*callback)(this);
  }
}

// Setting the present state again does nothing, which lets update pass kQuestRunning on each
// frame. Results run before the listeners because the tracker may be gone after the last listener.
void QuestTracker::setState(int32_t state) {
  if (state == m_state) return;
  m_state = state;
  if (state == kQuestFailed) execute(m_quest->onFailedResults);
  if (state == kQuestSucceeded) execute(m_quest->onSuccessResults);
  for (size_t index = m_listeners.size(); index > 0; --index) {
    if (index > m_listeners.size()) continue;
    m_listeners[index - 1]->questStateChanged(this, state);
  }
}

void QuestTracker::execute(const std::vector<std::unique_ptr<Result>>& results) {
  for (const std::unique_ptr<Result>& result : results) result->execute(m_target);
}

// Results that setState does not run; they need this call of their own, with the target given by
// the caller.
void QuestTracker::runEndResults(QuestResultTarget* target) {
  for (const std::unique_ptr<Result>& result : m_quest->results) result->execute(target);
}

// With no start conditions and no delay the waiting state is skipped. The start results run before
// any objective tracker starts.
void QuestTracker::begin() {
  if (m_quest->startConditions.empty() && m_quest->startTimeout <= 0) {
    execute(m_quest->onStartedResults);
    startRunning();
  } else {
    wait();
  }
}

void QuestTracker::wait() {
  // While the quest waits both timers hold the start delay; startRunning gives each its own
  // length.
  m_timer = m_quest->startTimeout;
  m_failTimer = m_quest->startTimeout;
  setState(kQuestWaiting);
  for (size_t i = 0; i < m_startTrackers.size(); ++i) m_startTrackers[i]->start(m_target);
}

void QuestTracker::startRunning() {
  // Moved out first, so that m_startTrackers is already empty while the old trackers stop. An
  // empty list also steers checkConditions to the objective and fail trackers.
  std::vector<std::unique_ptr<ObjectiveTracker>> startTrackers = std::move(m_startTrackers);
  m_startTrackers.clear();
  for (const std::unique_ptr<ObjectiveTracker>& tracker : startTrackers) tracker->stop();
  startTrackers.clear();
  setState(kQuestRunning);
  for (size_t i = 0; i < m_objectiveTrackers.size(); ++i) m_objectiveTrackers[i]->start(m_target);
  for (size_t i = 0; i < m_failTrackers.size(); ++i) m_failTrackers[i]->start(m_target);
  m_timer = m_quest->objectivesTimeout;
  m_failTimer = m_quest->failTimeout;
  notify(&QuestListener::questStarted);
  // While m_inactive is set both conditions read false, so no countdown is announced here and that
  // is left to evaluate.
  if (isObjectivesConditionMet()) notify(&QuestListener::successCountdownStarted);
  if (isFailConditionMet()) notify(&QuestListener::failCountdownStarted);
}

void QuestTracker::checkConditions() {
  if (!m_startTrackers.empty()) {
    for (size_t i = 0; i < m_startTrackers.size(); ++i) m_startTrackers[i]->checkCondition();
    return;
  }
  // Trackers of a quest still waiting for its start delay have no target yet and are left out.
  for (size_t i = 0; i < m_objectiveTrackers.size(); ++i) {
    if (m_objectiveTrackers[i]->getTarget()) m_objectiveTrackers[i]->checkCondition();
  }
  for (size_t i = 0; i < m_failTrackers.size(); ++i) {
    if (m_failTrackers[i]->getTarget()) m_failTrackers[i]->checkCondition();
  }
}

void QuestTracker::activate(bool judge) {
  // Checked while still inactive, so the trackers' changes cannot advance the quest one by one;
  // the single evaluate below judges them together.
  if (judge) checkConditions();
  m_inactive = false;
  evaluate();
}

void QuestTracker::stopObjectiveTrackers() {
  for (size_t i = 0; i < m_objectiveTrackers.size(); ++i) m_objectiveTrackers[i]->stop();
  for (size_t i = 0; i < m_failTrackers.size(); ++i) m_failTrackers[i]->stop();
}

void QuestTracker::evaluate() {
  if (m_state == kQuestWaiting) {
    if (isStartConditionMet() && m_quest->startTimeout <= 0) {
      execute(m_quest->onStartedResults);
      startRunning();
    } else {
      // The condition does not hold or a delay is set, so the delay is set back to its full
      // length: with a startTimeout of 5 and 2 seconds left, the timer returns to 5.
      m_timer = m_quest->startTimeout;
      m_failTimer = m_quest->startTimeout;
    }
    return;
  }
  if (m_state != kQuestRunning) return;

  const bool objectives = isObjectivesConditionMet();
  const bool fail = isFailConditionMet();
  const bool objectivesBefore = m_objectivesConditionHeld;
  const bool failBefore = m_failConditionHeld;
  m_objectivesConditionHeld = objectives;
  m_failConditionHeld = fail;
  int32_t candidate = kQuestRunning;
  if (objectives) {
    // The countdown starts afresh each time the condition begins to hold and is left alone while
    // it goes on holding. A timeout of 0 succeeds at once; one of 20 leaves the rest to update.
    if (!objectivesBefore) m_timer = m_quest->objectivesTimeout;
    if (m_timer <= 0) candidate = kQuestSucceeded;
  }
  if (fail) {
    if (!failBefore) m_failTimer = m_quest->failTimeout;
    // Judged after success, so failure wins when both are due.
    if (m_failTimer <= 0) candidate = kQuestFailed;
  }
  if (candidate != kQuestRunning) {
    stopObjectiveTrackers();
    // The handler may end and delete this tracker in here.
    setState(candidate);
    return;
  }
  if (m_quest->objectivesTimeout > 0 && objectives != objectivesBefore) {
    // A condition that begins to hold with a timeout of 20 reports a started countdown. With 10 or
    // less the stopped callback is sent instead, as it is when the condition ceases to hold.
    const bool shown = objectives && m_quest->objectivesTimeout > kShownCountdownSeconds;
    notify(shown ? &QuestListener::successCountdownStarted : &QuestListener::successCountdownStopped);
  }
  if (m_quest->failTimeout > 0 && fail != failBefore) {
    const bool shown = fail && m_quest->failTimeout > kShownCountdownSeconds;
    notify(shown ? &QuestListener::failCountdownStarted : &QuestListener::failCountdownStopped);
  }
}

void QuestTracker::update(float dt) {
  if (m_state == kQuestWaiting) {
    // The start delay runs only while the start condition holds.
    if (m_inactive || !isStartConditionMet()) return;
    m_timer -= dt;
    if (m_timer <= 0) {
      execute(m_quest->onStartedResults);
      startRunning();
    }
    return;
  }
  if (m_state != kQuestRunning) return;
  int32_t candidate = kQuestRunning;
  // Each countdown moves only while its condition holds. With 0.01 seconds left on both and a dt
  // of 0.016, both fall below zero and the quest fails, as failure is judged last.
  if (isObjectivesConditionMet()) {
    m_timer -= dt;
    if (m_timer <= 0) candidate = kQuestSucceeded;
  }
  if (isFailConditionMet()) {
    m_failTimer -= dt;
    if (m_failTimer <= 0) candidate = kQuestFailed;
  }
  // The handler may end and delete this tracker in here.
  setState(candidate);
}

// Adds up the objectives alone; fail conditions do not count. Progress of (1, 3) and (0, 1) gives
// (1, 4).
std::pair<int32_t, int32_t> QuestTracker::getProgress() const {
  std::pair<int32_t, int32_t> sum{0, 0};
  for (const std::unique_ptr<ObjectiveTracker>& tracker : m_objectiveTrackers) {
    const std::pair<int32_t, int32_t> progress = tracker->getProgress();
    sum.first += progress.first;
    sum.second += progress.second;
  }
  return sum;
}

// Runs no results and tells no listeners. Each list is emptied before its trackers stop, so a
// second call finds nothing to do.
void QuestTracker::dispose() {
  for (auto* list : {&m_startTrackers, &m_objectiveTrackers, &m_failTrackers}) {
    std::vector<std::unique_ptr<ObjectiveTracker>> trackers = std::move(*list);
    list->clear();
    for (const std::unique_ptr<ObjectiveTracker>& tracker : trackers) tracker->stop();
  }
}

// The order of writing is the order load reads: quest id, state, the tracker lists that belong to
// the state, then the two timers.
DataChunk* QuestTracker::save() const {
  DataChunk* chunk = DataChunk::create(kQuestTrackerChunk, 0);
  DataChunkOutputStream* out = chunk->getOutputStream();
  out->writeString(m_quest->id);
  out->writeInt(m_state);
  if (m_state == kQuestWaiting) {
    saveTrackers(m_startTrackers, *out);
  } else {
    saveTrackers(m_objectiveTrackers, *out);
    saveTrackers(m_failTrackers, *out);
  }
  out->writeFloat(m_timer);
  out->writeFloat(m_failTimer);
  return chunk;
}

bool QuestTracker::load(DataChunk* chunk) {
  if (!chunk || chunk->getType() != kQuestTrackerChunk) return false;
  ChunkPayloadReader in(chunk->getPayload());
  // Read only to get past it, as the tracker already has its quest.
  in.readString();
  const int32_t saved = in.readInt();
  if (saved == kQuestWaiting) {
    if (loadTrackers(m_startTrackers, in)) {
      m_timer = in.readFloat();
      m_failTimer = in.readFloat();
    }
    // The start delay begins again from its full length.
    wait();
  } else if (saved >= kQuestRunning && saved <= kQuestFailed) {
    // The start results ran before the save; they do not run again.
    if (m_state == kQuestWaiting) startRunning();
    // If a count does not match, the position of the timers in the record is unknown, so they are
    // not read and keep their present values.
    if (loadTrackers(m_objectiveTrackers, in) && loadTrackers(m_failTrackers, in)) {
      m_timer = in.readFloat();
      m_failTimer = in.readFloat();
    }
    // Still inactive: both read false, so a condition that holds at activate counts as begun
    // then and its countdown starts from its full length.
    m_objectivesConditionHeld = isObjectivesConditionMet();
    m_failConditionHeld = isFailConditionMet();
  } else {
    gx::gxAssertFailed("invalid quest state");
    return false;
  }
  // A new tracker given the record of an ended quest gets no further than running, so the answer
  // is then false.
  return m_state == saved;
}

}  // namespace vorrak
