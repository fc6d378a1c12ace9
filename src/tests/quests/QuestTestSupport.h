#ifndef VORRAK_TESTS_QUESTS_QUESTTESTSUPPORT_H
#define VORRAK_TESTS_QUESTS_QUESTTESTSUPPORT_H

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../core/CoreTestSupport.h"
#include "core/DataChunkStreams.h"
#include "quests/Objective.h"
#include "quests/Quest.h"
#include "quests/QuestHandler.h"
#include "quests/QuestListener.h"
#include "quests/QuestResultTarget.h"
#include "quests/QuestTracker.h"
#include "quests/Result.h"

namespace vorrak::test {

/// An objective the test decides: its trackers read `holds` when asked for their condition,
/// and log what happens to them when the objective has a log.
class FakeObjective : public Objective {
 public:
  explicit FakeObjective(std::string name = "fake", Log* log = nullptr) : name(std::move(name)), log(log) {}
  bool initWithAttributes(const QuestAttributes& attributes) override { return true; }
  float getAmount() const override { return 1.0f; }
  std::string describe() const override { return "Objective: " + name; }
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;

  std::string name;
  Log* log;
  bool holds = false;
  /// What each tracker saves, and what the last load read.
  int16_t savedValue = 0;
  int16_t loadedValue = -1;
};

class FakeTracker : public ObjectiveTracker {
 public:
  FakeTracker(FakeObjective* objective, QuestTracker* questTracker)
      : ObjectiveTracker(objective, questTracker), m_fake(objective) {
    note("made");
  }
  ~FakeTracker() override { note("deleted"); }
  void start(QuestResultTarget* target) override {
    ObjectiveTracker::start(target);
    note("started");
  }
  void checkCondition() override { setState(m_fake->holds ? kComplete : kIncomplete); }
  bool onQuestEnded(int questState) override {
    note("quest ended " + std::to_string(questState));
    return true;
  }
  void save(DataChunkOutputStream& out) const override { out.writeShort(m_fake->savedValue); }
  bool load(DataChunkInputStream& in) override {
    m_fake->loadedValue = in.readShort();
    return true;
  }

 protected:
  void onStop() override { note("stopped"); }

 private:
  void note(const std::string& what) {
    if (m_fake->log) m_fake->log->push_back(m_fake->name + " " + what);
  }

  FakeObjective* m_fake;
};

inline std::unique_ptr<ObjectiveTracker> FakeObjective::createTracker(QuestTracker* questTracker) {
  return std::make_unique<FakeTracker>(this, questTracker);
}

/// A result that runs the test's function.
class CallResult : public Result {
 public:
  explicit CallResult(std::function<void(QuestResultTarget*)> call) : m_call(std::move(call)) {}
  bool initWithAttributes(const QuestAttributes& attributes) override { return true; }
  std::string describe() const override { return "Result: call"; }
  bool execute(QuestResultTarget* target) override {
    m_call(target);
    return true;
  }

 private:
  std::function<void(QuestResultTarget*)> m_call;
};

/// Logs every callback as "<name> <callback> <quest id>[ <state>]"; `onFinished` lets a test act
/// inside questFinished.
class RecordingListener : public QuestListener {
 public:
  RecordingListener(Log* log, std::string name) : m_log(log), m_name(std::move(name)) {}
  void questStarted(QuestTracker* quest) override { note("started", quest); }
  void questStateChanged(QuestTracker* quest, int state) override { note("state", quest, " " + std::to_string(state)); }
  void questFinished(QuestTracker* quest) override {
    note("finished", quest);
    if (onFinished) onFinished(quest);
  }
  void objectiveStateChanged(QuestTracker* quest, ObjectiveTracker* objective, int questState) override {
    note("objective", quest, " " + std::to_string(objective->getState()));
  }
  void successCountdownStarted(QuestTracker* quest) override { note("success countdown started", quest); }
  void successCountdownStopped(QuestTracker* quest) override { note("success countdown stopped", quest); }
  void failCountdownStarted(QuestTracker* quest) override { note("fail countdown started", quest); }
  void failCountdownStopped(QuestTracker* quest) override { note("fail countdown stopped", quest); }

  std::function<void(QuestTracker*)> onFinished;

 private:
  void note(const std::string& what, QuestTracker* quest, const std::string& extra = "") {
    m_log->push_back(m_name + " " + what + " " + quest->getQuest()->id + extra);
  }

  Log* m_log;
  std::string m_name;
};

/// The screen the quests run on: only its handler.
class TestQuestTarget : public QuestResultTarget {
 public:
  QuestHandler* getQuestHandler() const override { return handler; }
  QuestHandler* handler = nullptr;
};

/// A quest with an id, to be filled by the test.
inline std::unique_ptr<Quest> makeQuest(const std::string& id) {
  auto quest = std::make_unique<Quest>();
  quest->id = id;
  return quest;
}

/// Adds a fake objective to the list and returns it.
inline FakeObjective* addFake(std::vector<std::unique_ptr<Objective>>& list, const std::string& name,
                              Log* log = nullptr) {
  list.push_back(std::make_unique<FakeObjective>(name, log));
  return static_cast<FakeObjective*>(list.back().get());
}

/// Adds a result that logs the text.
inline void addLogged(std::vector<std::unique_ptr<Result>>& list, Log* log, const std::string& text) {
  list.push_back(std::make_unique<CallResult>([log, text](QuestResultTarget*) { log->push_back(text); }));
}

}  // namespace vorrak::test

#endif
