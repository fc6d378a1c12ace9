/*
 * Steps quest trackers by hand through waiting, running, succeeded and failed, and checks their
 * timers, listener calls and saved records. Most tests fill a quest with fake objectives, start it
 * with run(), change a condition and then advance time with update(). A condition is changed
 * either by the fake's flag, which counts when its tracker next checks it, or by setting the
 * tracker's state directly. Trackers get a plain pointer to their quest, so each test declares the
 * quest first and lets it die last. The save tests pass a record from one tracker to another and
 * look at what survives.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QuestTestSupport.h"
#include "base/GxAutoreleasePool.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "quests/QuestTracker.h"

namespace vorrak::test {
namespace quest_tracker_test {

/// Lines of the log that contain the text.
Log linesWith(const Log& log, const std::string& text) {
  // A plain substring match that keeps the order of the log, so "countdown" catches started and
  // stopped lines of both countdowns, and "results" catches the logged results without the
  // listener's own lines.
  Log lines;
  for (const std::string& line : log) {
    if (line.find(text) != std::string::npos) lines.push_back(line);
  }
  return lines;
}

class QuestTrackerTest : public gxtest::GxPoolTest {
 protected:
  /// A tracker of the quest with the recording listener and the target, begun and activated.
  std::unique_ptr<QuestTracker> run(Quest* quest) {
    auto tracker = std::make_unique<QuestTracker>(quest);
    // Target and listener are in place before begin(), so the start itself is already logged.
    // begin() decides whether the quest starts and activate() goes on to its objectives: a quest
    // with no conditions or timeouts is running after the first call and succeeded after the
    // second.
    tracker->setTarget(&target);
    tracker->addListener(&listener);
    tracker->begin();
    tracker->activate();
    return tracker;
  }
  // Sets the state past the fake's `holds` flag, which keeps its old value; a later
  // checkCondition() on the same tracker would set the state back from that flag.
  static void complete(const std::unique_ptr<ObjectiveTracker>& tracker, bool done = true) {
    tracker->setState(done ? ObjectiveTracker::kComplete : ObjectiveTracker::kIncomplete);
  }

  // The listener keeps a pointer to the log, and trackers get pointers to the listener and the
  // target. As fixture members all three outlast the trackers, which are local to the tests.
  Log log;
  RecordingListener listener{&log, "L"};
  TestQuestTarget target;
};

TEST_F(QuestTrackerTest, OnlyCountdownsLongerThanTenSecondsAreShown) {
  struct Case {
    float timeout;
    const char* told;
  };
  // The limit itself is not shown: 10 seconds reports a stopped countdown, 10.5 a started one.
  // Either way the countdown runs, so the quest is still running once its objective is complete.
  for (const Case& c : {Case{10.0f, "L success countdown stopped q"}, Case{10.5f, "L success countdown started q"}}) {
    SCOPED_TRACE(c.timeout);
    log.clear();
    auto quest = makeQuest("q");
    quest->objectivesTimeout = c.timeout;
    addFake(quest->objectives, "o");
    auto tracker = run(quest.get());
    complete(tracker->getObjectiveTrackers()[0]);
    EXPECT_EQ(linesWith(log, "countdown"), Log{c.told});
    EXPECT_EQ(tracker->getState(), kQuestRunning);
  }
}

TEST_F(QuestTrackerTest, FailureWinsWhenBothCountdownsEndTogether) {
  struct Case {
    const char* name;
    float timeout;
  };
  // With a timeout of zero the quest is already decided inside run(), with no update at all. With
  // two seconds both countdowns reach their end in one update of 2. In neither case may the
  // success results run before the failure is noticed.
  for (const Case& c : {Case{"both at once", 0.0f}, Case{"both after two seconds", 2.0f}}) {
    SCOPED_TRACE(c.name);
    log.clear();
    auto quest = makeQuest("q");
    quest->objectivesTimeout = c.timeout;
    quest->failTimeout = c.timeout;
    addFake(quest->objectives, "o")->holds = true;
    addFake(quest->failConditions, "f")->holds = true;
    addLogged(quest->onSuccessResults, &log, "success results");
    addLogged(quest->onFailedResults, &log, "failed results");
    auto tracker = run(quest.get());
    if (c.timeout > 0) {
      EXPECT_EQ(tracker->getState(), kQuestRunning);
      tracker->update(c.timeout);
    }
    EXPECT_EQ(tracker->getState(), kQuestFailed);
    EXPECT_EQ(linesWith(log, "results"), Log{"failed results"});
  }
}

TEST_F(QuestTrackerTest, TheObjectivesCountdownStartsAgainWhenItsConditionComesBack) {
  auto quest = makeQuest("q");
  quest->objectivesTimeout = 5;
  addFake(quest->objectives, "o");
  auto tracker = run(quest.get());
  const std::unique_ptr<ObjectiveTracker>& objective = tracker->getObjectiveTrackers()[0];
  complete(objective);
  tracker->update(2);
  EXPECT_FLOAT_EQ(tracker->getTimer(), 3);
  // Losing the condition freezes the timer at 3, and the next update leaves it there. Meeting it
  // again sets the timer back to 5 and does not resume from 3.
  complete(objective, false);
  tracker->update(2);
  EXPECT_FLOAT_EQ(tracker->getTimer(), 3) << "a condition that does not hold stops its countdown";
  complete(objective);
  EXPECT_FLOAT_EQ(tracker->getTimer(), 5);
  // 4.5 of the 5 seconds leave 0.5, so the quest is still running; a countdown resumed from 3
  // would have ended here.
  tracker->update(4.5f);
  EXPECT_EQ(tracker->getState(), kQuestRunning);
  tracker->update(0.5f);
  EXPECT_EQ(tracker->getState(), kQuestSucceeded);
}

TEST_F(QuestTrackerTest, TheStartDelayStartsAgainWheneverATrackerOfTheQuestChanges) {
  struct Case {
    const char* name;
    bool startTracker;  ///< else an objective tracker changes
  };
  for (const Case& c : {Case{"a start tracker", true}, Case{"an objective tracker", false}}) {
    SCOPED_TRACE(c.name);
    auto quest = makeQuest("q");
    quest->startTimeout = 3;
    // With "or", s1 alone satisfies the start, so changing s2 later leaves the outcome as it was.
    // What restarts the delay is the change of a tracker, not a change of the combined condition.
    quest->startOperator = kConditionOr;
    addFake(quest->startConditions, "s1")->holds = true;
    addFake(quest->startConditions, "s2");
    addFake(quest->objectives, "o");
    auto tracker = run(quest.get());
    // 2 of the 3 seconds pass and 1 is left. The change below sets the timer back to 3, so another
    // 2 still leave the quest waiting and the last 1 starts it.
    tracker->update(2);
    EXPECT_EQ(tracker->getState(), kQuestWaiting);
    EXPECT_FLOAT_EQ(tracker->getTimer(), 1);
    if (c.startTracker) {
      complete(tracker->getStartTrackers()[1]);
    } else {
      complete(tracker->getObjectiveTrackers()[0]);
    }
    EXPECT_FLOAT_EQ(tracker->getTimer(), 3);
    tracker->update(2);
    EXPECT_EQ(tracker->getState(), kQuestWaiting);
    tracker->update(1);
    EXPECT_EQ(tracker->getState(), kQuestRunning);
  }
}

TEST_F(QuestTrackerTest, AStartConditionThatDoesNotHoldHoldsTheStartDelay) {
  auto quest = makeQuest("q");
  quest->startTimeout = 3;
  FakeObjective* gate = addFake(quest->startConditions, "s");
  auto tracker = run(quest.get());
  // Ten seconds are far more than the delay of 3, but they do not count while the condition fails.
  tracker->update(10);
  EXPECT_EQ(tracker->getState(), kQuestWaiting);
  // Setting the flag changes nothing by itself; the tracker has to read it through
  // checkCondition() before the delay can run.
  gate->holds = true;
  tracker->getStartTrackers()[0]->checkCondition();
  tracker->update(3);
  EXPECT_EQ(tracker->getState(), kQuestRunning);
}

TEST_F(QuestTrackerTest, AQuestWithoutConditionsOrTimeoutsSucceedsOnActivate) {
  auto quest = makeQuest("q");
  addLogged(quest->onStartedResults, &log, "started results");
  // Built without run(), to look at the quest between begin() and activate().
  auto tracker = std::make_unique<QuestTracker>(quest.get());
  tracker->addListener(&listener);
  tracker->begin();
  EXPECT_EQ(tracker->getState(), kQuestRunning);
  // The start results run before the listeners hear of the new state, and the state change is
  // reported before the start.
  EXPECT_EQ(log, (Log{"started results", "L state q 1", "L started q"}));
  tracker->activate();
  EXPECT_EQ(tracker->getState(), kQuestSucceeded);
}

TEST_F(QuestTrackerTest, AnObjectiveMetBeforeItsQuestStartedStaysIncomplete) {
  auto quest = makeQuest("q");
  addFake(quest->startConditions, "s");
  addFake(quest->objectives, "o")->holds = true;
  auto tracker = run(quest.get());
  EXPECT_EQ(tracker->getState(), kQuestWaiting);
  complete(tracker->getStartTrackers()[0]);
  EXPECT_EQ(tracker->getState(), kQuestRunning);
  // The start trackers are dropped once the quest runs, so an index into this list is good only
  // while the quest waits.
  EXPECT_TRUE(tracker->getStartTrackers().empty());
  // The flag was set before the quest started, yet it does not count. In a quest without start
  // conditions, which already runs when activate() is called, the same flag completes the
  // objective at once. Passing time does not make the tracker look at it again either.
  EXPECT_FALSE(tracker->getObjectiveTrackers()[0]->isComplete());
  tracker->update(100);
  EXPECT_EQ(tracker->getState(), kQuestRunning);
}

TEST_F(QuestTrackerTest, ListenersHearFromTheLastAddedToTheFirst) {
  RecordingListener second(&log, "M");
  RecordingListener third(&log, "N");
  auto quest = makeQuest("q");
  auto tracker = std::make_unique<QuestTracker>(quest.get());
  for (QuestListener* each : std::vector<QuestListener*>{&listener, &second, &third}) tracker->addListener(each);
  tracker->begin();
  // The filter drops the state lines, which contain "state" but not "started", and leaves one line
  // for each listener.
  EXPECT_EQ(linesWith(log, "started"), (Log{"N started q", "M started q", "L started q"}));
}

TEST_F(QuestTrackerTest, TheRecordHoldsItsFieldsInOrder) {
  auto quest = makeQuest("q7");
  addFake(quest->startConditions, "s")->savedValue = 5;
  FakeObjective* objective = addFake(quest->objectives, "o");
  objective->savedValue = 11;
  addFake(quest->failConditions, "f")->savedValue = 12;
  quest->startTimeout = 1.5f;
  quest->objectivesTimeout = 4;
  auto tracker = run(quest.get());

  // A waiting quest saves its start tracker's value, 5, and leaves out the 11 and 12 of the
  // trackers that matter once it runs. The expected strings are built with an explicit length
  // because they contain zero bytes, at the first of which a plain literal would end.
  DataChunk* waiting = tracker->save();
  EXPECT_EQ(waiting->getType(), kQuestTrackerChunk);
  EXPECT_EQ(waiting->getVersion(), 0);
  EXPECT_EQ(waiting->getPayload(), std::string("\0\0\0\2q7"
                                               "\0\0\0\0"
                                               "\0\1\0\5"
                                               "\x3f\xc0\0\0"
                                               "\x3f\xc0\0\0",
                                               22));

  // Both the condition and the full delay of 1.5 are needed before the quest runs and the other
  // form of the record is written. That form has a second tracker group, a two-byte count and a
  // two-byte value, hence 26 bytes against 22.
  complete(tracker->getStartTrackers()[0]);
  tracker->update(1.5f);
  ASSERT_EQ(tracker->getState(), kQuestRunning);
  DataChunk* running = tracker->save();
  // id, state 1, one objective tracker (11), one fail tracker (12), timer 4, fail timer 0.
  EXPECT_EQ(running->getPayload(), std::string("\0\0\0\2q7"
                                               "\0\0\0\1"
                                               "\0\1\0\x0b"
                                               "\0\1\0\x0c"
                                               "\x40\x80\0\0"
                                               "\0\0\0\0",
                                               26));
}

TEST_F(QuestTrackerTest, LoadingRunsTheQuestWithItsTrackersOwnDataUnlessTheCountsChanged) {
  struct Case {
    const char* name;
    int objectives;  ///< in the quest that loads
    int fails;
    int16_t objectiveRead;
    int16_t failRead;
  };
  // A value of -1 means that load never reached the fake. The objectives come first in the record,
  // so a different objective count also keeps the fail trackers from reading, while a different
  // fail count comes too late to stop the objective from reading its 11.
  const Case cases[] = {
      {"same quest", 1, 1, 11, 12},
      {"an objective more", 2, 1, -1, -1},
      {"a fail condition more", 1, 2, 11, -1},
  };
  auto saved = makeQuest("q");
  addFake(saved->objectives, "o")->savedValue = 11;
  addFake(saved->failConditions, "f")->savedValue = 12;
  // The tracker that saves is a temporary and is gone after this statement; the record outlives it
  // and is read again for each case.
  DataChunk* chunk = run(saved.get())->save();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    auto quest = makeQuest("q");
    addLogged(quest->onStartedResults, &log, "started results");
    std::vector<FakeObjective*> objectives;
    std::vector<FakeObjective*> fails;
    for (int i = 0; i < c.objectives; ++i) objectives.push_back(addFake(quest->objectives, "o"));
    for (int i = 0; i < c.fails; ++i) fails.push_back(addFake(quest->failConditions, "f"));
    QuestTracker tracker(quest.get());
    tracker.addListener(&listener);
    // Neither begin() nor activate() is called: load alone brings the quest to running and tells
    // the listeners. It succeeds even when the counts differ.
    EXPECT_TRUE(tracker.load(chunk));
    EXPECT_EQ(tracker.getState(), kQuestRunning);
    EXPECT_EQ(log, (Log{"L state q 1", "L started q"})) << "the start results do not run again";
    EXPECT_EQ(objectives[0]->loadedValue, c.objectiveRead);
    EXPECT_EQ(fails[0]->loadedValue, c.failRead);
  }
}

TEST_F(QuestTrackerTest, ASavedCountdownStartsAgainFromItsFullLengthAfterLoading) {
  auto quest = makeQuest("q");
  quest->objectivesTimeout = 30;
  addFake(quest->objectives, "o")->holds = true;
  auto before = run(quest.get());
  before->update(10);
  ASSERT_FLOAT_EQ(before->getTimer(), 20);
  DataChunk* chunk = before->save();

  QuestTracker after(quest.get());
  after.setTarget(&target);
  after.load(chunk);
  after.activate();
  // The record was made with 20 seconds left, but activating finds the objective met and starts a
  // new countdown of 30. After 29 seconds one is left, where a resumed countdown would have ended
  // long before.
  EXPECT_FLOAT_EQ(after.getTimer(), 30);
  after.update(29);
  EXPECT_EQ(after.getState(), kQuestRunning);
  after.update(1);
  EXPECT_EQ(after.getState(), kQuestSucceeded);
}

TEST_F(QuestTrackerTest, AWaitingQuestLoadsBackIntoItsFullStartDelay) {
  auto quest = makeQuest("q");
  quest->startTimeout = 4;
  FakeObjective* gate = addFake(quest->startConditions, "s");
  gate->holds = true;
  gate->savedValue = 9;
  auto before = run(quest.get());
  before->update(3);
  DataChunk* chunk = before->save();
  // Both trackers share this fake, so it is reset to make sure that the 9 below comes from the
  // second tracker's load.
  gate->loadedValue = -1;

  QuestTracker after(quest.get());
  after.setTarget(&target);
  EXPECT_TRUE(after.load(chunk));
  EXPECT_EQ(gate->loadedValue, 9);
  after.activate();
  // One second of the delay was left when the quest was saved. Three more do not start it, which
  // shows that the delay counts from 4 again.
  after.update(3);
  EXPECT_EQ(after.getState(), kQuestWaiting);
  after.update(1);
  EXPECT_EQ(after.getState(), kQuestRunning);
}

TEST_F(QuestTrackerTest, AnUnknownSavedStateIsRefusedThroughTheAssertion) {
  auto quest = makeQuest("q");
  // Written by hand with an id and a state of 7 and nothing after them, since load must give up at
  // the state.
  DataChunk* chunk = DataChunk::create(kQuestTrackerChunk, 0);
  chunk->getOutputStream()->writeString("q");
  chunk->getOutputStream()->writeInt(7);
  QuestTracker tracker(quest.get());
  // The failed assertion prints its text and lets load return false, so the output is captured to
  // check the message as well as the result.
  const std::string out = gxtest::captureStdout([&] { EXPECT_FALSE(tracker.load(chunk)); });
  EXPECT_NE(out.find("Assert failed: invalid quest state"), std::string::npos) << out;
  EXPECT_EQ(tracker.getState(), kQuestWaiting);
}

}  // namespace quest_tracker_test
}  // namespace vorrak::test

