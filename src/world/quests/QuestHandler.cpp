/*
 * Runs the quests of a loaded quest file: starts them, updates their trackers, ends them and saves
 * or restores their progress. Each running quest has one tracker, owned here, and the handler
 * listens to it along with the outside listeners. When a tracker reports success or failure,
 * endQuest takes it off the list, tells the listeners, records the quest's id and may start it
 * again. Those callbacks can change the tracker and listener lists during a walk, hence the loops
 * by index.
 */
#include "quests/QuestHandler.h"

#include <algorithm>

#include "base/GxLog.h"
#include "core/ChunkPayloadReader.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "quests/QuestDB.h"

namespace vorrak {

namespace {

/// A quest restarted at once whenever it ends, and ending as soon as it starts, would restart
/// inside its own ending without end; past this depth it is left ended.
constexpr int kMaxNestedRestarts = 32;

bool contains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void addOnce(std::vector<std::string>& ids, const std::string& id) {
  if (!contains(ids, id)) ids.push_back(id);
}

void saveIds(const std::vector<std::string>& ids, DataChunkOutputStream& out) {
  out.writeShort(static_cast<int16_t>(ids.size()));
  for (const std::string& id : ids) out.writeString(id);
}

/// False, with one log line, when the count does not fit the record or the record ends early.
bool loadIds(ChunkPayloadReader& in, std::vector<std::string>& ids) {
  // Every id takes at least its length.
  const int32_t count = in.readShortCount(4, "quest ids");
  for (int32_t i = 0; i < count && !in.failed(); ++i) {
    std::string id = in.readString();
    // Checked again after the read, so that an id cut off by the end of the record is not kept.
    if (!in.failed()) addOnce(ids, id);
  }
  if (!in.failed()) return true;
  gx::engineLog("QuestHandler: the saved quest lists are damaged (%s); read as far as they go",
                in.describeProblem().c_str());
  return false;
}

}  // namespace

// The handler is its own first listener; this is how questStateChanged comes to be called for
// every tracker made later.
QuestHandler::QuestHandler(QuestResultTarget* target) : m_target(target) { m_listeners.push_back(this); }

QuestHandler::~QuestHandler() { stopAll(); }

bool QuestHandler::loadQuestFile(const std::string& path) {
  m_questDB.reset();
  if (!path.empty()) m_questDB = QuestDB::create(path);
  return m_questDB != nullptr;
}

void QuestHandler::addListener(QuestListener* listener) {
  if (!listener || std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) return;
  m_listeners.push_back(listener);
  // Running trackers need the listener now; later ones receive it in createTracker.
  for (const std::unique_ptr<QuestTracker>& tracker : m_trackers) tracker->addListener(listener);
}

void QuestHandler::removeListener(QuestListener* listener) {
  const auto found = std::find(m_listeners.rbegin(), m_listeners.rend(), listener);
  // A reverse iterator's base() is one element further on: for b in {a, b, c} it points to c.
  // Stepping once more before taking base() gives b itself, which is what erase needs.
  if (found != m_listeners.rend()) m_listeners.erase(std::next(found).base());
  for (const std::unique_ptr<QuestTracker>& tracker : m_trackers) tracker->removeListener(listener);
}

int QuestHandler::startInstantQuests() {
  QuestDB* database = m_questDB.get();
  if (!database) return 0;
  int started = 0;
  // A result that loads another file ends the walk over this one.
  for (size_t i = 0; m_questDB.get() == database && i < database->getQuests().size(); ++i) {
    Quest* quest = database->getQuests()[i].get();
    if (quest->startKind == kQuestStartInstant && startQuest(quest)) ++started;
  }
  return started;
}

QuestTracker* QuestHandler::startQuest(Quest* quest) {
  QuestTracker* tracker = createTracker(quest);
  if (!tracker) return nullptr;
  tracker->begin();
  tracker->activate();
  return tracker;
}

QuestTracker* QuestHandler::createTracker(Quest* quest) {
  if (!quest) return nullptr;
  if (quest->repeatKind == kQuestRepeatNever && contains(m_finishedQuests, quest->id)) return nullptr;
  for (size_t index = m_trackers.size(); index > 0; --index) {
    const Quest* running = m_trackers[index - 1]->getQuest();
    // Ids are compared as well as pointers, because two quests in the file may share an id and
    // only one of them may run.
    if (running == quest || running->id == quest->id) return nullptr;
  }
  // A quest that runs again no longer counts as finished. Its entry among the succeeded ones
  // stays.
  m_finishedQuests.erase(std::remove(m_finishedQuests.begin(), m_finishedQuests.end(), quest->id),
                         m_finishedQuests.end());
  m_trackers.push_back(std::make_unique<QuestTracker>(quest));
  QuestTracker* tracker = m_trackers.back().get();
  for (QuestListener* listener : m_listeners) tracker->addListener(listener);
  tracker->setTarget(m_target);
  return tracker;
}

void QuestHandler::update(float dt) {
  for (size_t index = m_trackers.size(); index > 0; --index) {
    // An update may end quests and shorten the list. With three trackers, if updating the third
    // removes two, index 2 is past the end and skipped, and index 1 is still updated.
    if (index > m_trackers.size()) continue;
    m_trackers[index - 1]->update(dt);
  }
}

bool QuestHandler::isQuestFinished(const std::string& id) const { return contains(m_finishedQuests, id); }

bool QuestHandler::isQuestSucceeded(const std::string& id) const {
  if (contains(m_succeededQuests, id)) return true;
  // Covers the time in which a tracker has already succeeded but endQuest has not yet recorded its
  // id.
  return std::any_of(m_trackers.begin(), m_trackers.end(), [&id](const std::unique_ptr<QuestTracker>& tracker) {
    return tracker->getQuest()->id == id && tracker->getState() == kQuestSucceeded;
  });
}

void QuestHandler::stopAll() {
  // Emptying the member first means that a tracker reporting its end during dispose is no longer
  // found by endQuest, so no results run and nothing restarts. The database goes last because the
  // trackers point to its quests.
  std::vector<std::unique_ptr<QuestTracker>> trackers = std::move(m_trackers);
  m_trackers.clear();
  for (std::unique_ptr<QuestTracker>& tracker : trackers) {
    tracker->dispose();
    tracker.reset();
  }
  m_questDB.reset();
}

void QuestHandler::questStateChanged(QuestTracker* tracker, int state) {
  if (state == kQuestFailed) endQuest(tracker, false);
  if (state == kQuestSucceeded) endQuest(tracker, true);
}

void QuestHandler::endQuest(QuestTracker* tracker, bool succeeded) {
  const int state = tracker->getState();
  for (size_t i = 0; i < tracker->getObjectiveTrackers().size(); ++i) {
    tracker->getObjectiveTrackers()[i]->onQuestEnded(state);
  }
  for (size_t i = 0; i < tracker->getFailTrackers().size(); ++i) tracker->getFailTrackers()[i]->onQuestEnded(state);
  const auto found =
      std::find_if(m_trackers.begin(), m_trackers.end(),
                   [tracker](const std::unique_ptr<QuestTracker>& held) { return held.get() == tracker; });
  // Not held any more, for instance while stopAll disposes of it: no results, no record and no
  // restart.
  if (found == m_trackers.end()) return;
  // Deleted when this ends, after everything below has heard of it.
  const std::unique_ptr<QuestTracker> ended = std::move(*found);
  // The slot must go before the restart below, or createTracker would find the quest still running
  // and refuse it.
  m_trackers.erase(found);
  if (ended->getState() == kQuestSucceeded) ended->runEndResults(m_target);
  for (size_t index = m_listeners.size(); index > 0; --index) {
    if (index > m_listeners.size()) continue;
    m_listeners[index - 1]->questFinished(ended.get());
  }
  Quest* quest = ended->getQuest();
  addOnce(m_finishedQuests, quest->id);
  if (succeeded) addOnce(m_succeededQuests, quest->id);
  if (quest->repeatKind != kQuestRepeatInstant) return;
  if (m_nestedRestarts >= kMaxNestedRestarts) {
    gx::engineLog("QuestHandler: quest %s ends as soon as it starts; it is not restarted again", quest->id.c_str());
    return;
  }
  // Counts restarts nested within one another: the 33rd in a row is refused, while a quest that
  // ends in a later update starts again from 0.
  ++m_nestedRestarts;
  startQuest(quest);
  --m_nestedRestarts;
}

DataChunk* QuestHandler::save() const {
  DataChunk* chunk = DataChunk::create(kQuestHandlerChunk, 0);
  DataChunk* lists = DataChunk::create(kQuestListsChunk, 1);
  DataChunkOutputStream* out = lists->getOutputStream();
  saveIds(m_finishedQuests, *out);
  saveIds(m_succeededQuests, *out);
  // The lists go in ahead of the trackers because load reads children in order: createTracker
  // consults the finished ids, and loadLists clears both lists.
  chunk->addChild(lists);
  for (const std::unique_ptr<QuestTracker>& tracker : m_trackers) chunk->addChild(tracker->save());
  return chunk;
}

void QuestHandler::loadLists(DataChunk* chunk) {
  m_finishedQuests.clear();
  m_succeededQuests.clear();
  ChunkPayloadReader in(chunk->getPayload());
  // Version 0 holds the finished ids alone. The second list follows directly on the first, so it
  // is not tried once the first has failed.
  if (loadIds(in, m_finishedQuests) && chunk->getVersion() != 0) loadIds(in, m_succeededQuests);
}

bool QuestHandler::load(DataChunk* chunk, bool judge) {
  if (!chunk || chunk->getType() != kQuestHandlerChunk) return false;
  for (auto child = chunk->childrenBegin(); child != chunk->childrenEnd(); ++child) {
    if ((*child)->getType() == kQuestListsChunk) {
      loadLists(*child);
    } else if ((*child)->getType() == kQuestTrackerChunk) {
      const std::string id = (*child)->getInputStream()->readString();
      Quest* quest = m_questDB ? m_questDB->getQuest(id) : nullptr;
      QuestTracker* tracker = quest ? createTracker(quest) : nullptr;
      // Skips a tracker whose quest is not in the database, is already running or may not repeat;
      // the load as a whole still succeeds.
      if (!tracker) continue;
      tracker->load(*child);
      // begin() is left out, as the tracker continues from its loaded state.
      tracker->activate(judge);
    }
  }
  return true;
}

}  // namespace vorrak
