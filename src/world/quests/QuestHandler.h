#ifndef VORRAK_QUESTS_QUESTHANDLER_H
#define VORRAK_QUESTS_QUESTHANDLER_H

#include <memory>
#include <string>
#include <vector>

#include "quests/QuestListener.h"
#include "quests/QuestTracker.h"

namespace vorrak {

class DataChunk;
class QuestDB;
class QuestResultTarget;
struct Quest;

/// Runs the quests of one screen (the battle or the world map) against that screen as their
/// target: it owns the loaded quest file and one tracker per running quest, remembers which
/// quests finished and which succeeded, hands its listeners to every tracker and ends a quest
/// when its tracker reaches success or failure. Saved as a record of type 16.
///
/// Its own listener is always the first of every tracker, so it hears each callback last.
class QuestHandler : public QuestListener {
 public:
  /// The target is not owned; the handler is its own first listener.
  explicit QuestHandler(QuestResultTarget* target);
  /// stopAll.
  ~QuestHandler() override;
  QuestHandler(const QuestHandler&) = delete;
  QuestHandler& operator=(const QuestHandler&) = delete;

  /// Replaces the quest file by the one at the path (none for an empty path); true when one is
  /// loaded. Running quests belong to the old file: stop them first.
  virtual bool loadQuestFile(const std::string& path);
  /// Null when no file is loaded.
  QuestDB* getQuestDB() const { return m_questDB.get(); }
  /// Also to every running tracker; null and a listener already held are ignored.
  virtual void addListener(QuestListener* listener);
  /// Also from every running tracker.
  virtual void removeListener(QuestListener* listener);
  const std::vector<QuestListener*>& getListeners() const { return m_listeners; }

  /// Starts every quest of the file whose start is "instant", in file order; how many trackers
  /// were made.
  virtual int startInstantQuests();
  /// A tracker begun and activated; null when the quest may not run now (running already, or
  /// finished and not repeatable). A quest may end, and its tracker go, before this returns:
  /// test the answer against null only.
  QuestTracker* startQuest(Quest* quest);
  /// Runs every tracker's countdowns, last to first; a step may end several quests.
  virtual void update(float dt);

  /// Ended, with success or failure.
  bool isQuestFinished(const std::string& id) const;
  /// Ended with success, or running in the succeeded state.
  bool isQuestSucceeded(const std::string& id) const;
  const std::vector<std::string>& getFinishedQuests() const { return m_finishedQuests; }
  const std::vector<std::string>& getSucceededQuests() const { return m_succeededQuests; }
  const std::vector<std::unique_ptr<QuestTracker>>& getTrackers() const { return m_trackers; }

  /// Deletes every tracker without results or callbacks, then the quest file; the finished and
  /// succeeded lists stay.
  void stopAll();
  /// Forgets the finished quests (not the succeeded ones).
  void clearFinishedQuests() { m_finishedQuests.clear(); }

  /// A new autoreleased record of type 16: the lists as a record of type 17, then one record of
  /// type 15 per running tracker.
  DataChunk* save() const;
  /// The lists, then the trackers of quests the file has and that may run, each activated; false,
  /// with nothing changed, for a record of another type. With `judge` false the trackers are not
  /// asked for their conditions and keep the states of new ones.
  bool load(DataChunk* chunk, bool judge = true);

  /// Ends the quest of a tracker that succeeded or failed.
  void questStateChanged(QuestTracker* tracker, int state) override;

 private:
  /// A new tracker in the running list with the handler's listeners and target; null when the
  /// quest may not run now.
  QuestTracker* createTracker(Quest* quest);
  void endQuest(QuestTracker* tracker, bool succeeded);
  /// Reads a record of type 17.
  void loadLists(DataChunk* chunk);

  QuestResultTarget* m_target;
  std::unique_ptr<QuestDB> m_questDB;
  std::vector<std::string> m_finishedQuests;
  std::vector<std::string> m_succeededQuests;
  std::vector<std::unique_ptr<QuestTracker>> m_trackers;  ///< in order of start
  std::vector<QuestListener*> m_listeners;
  /// Instant repeats under way inside the ending of the same chain of quests.
  int m_nestedRestarts = 0;
};

}  // namespace vorrak

#endif
