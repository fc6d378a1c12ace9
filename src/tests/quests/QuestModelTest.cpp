/*
 * Checks the quest model without a handler: how an operator combines objective trackers into one
 * answer, and when a tracker's change of state reaches the listeners. Trackers are created by a
 * QuestTracker from the quest's objectives and then set by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QuestTestSupport.h"
#include "quests/Quest.h"
#include "quests/QuestTracker.h"

namespace vorrak::test {
namespace quest_model_test {

TEST(QuestModelTest, OperatorsCombineTheTrackersAsTheTableSays) {
  struct Case {
    const char* text;
    std::vector<bool> complete;
    bool holds;
  };
  // Over no trackers, and and and_not hold while or and or_not do not. For or_not one open tracker
  // is enough; and_not needs all of them open. Capitals are not recognised: "OR" over one complete
  // tracker of two fails, as "and" would.
  const Case cases[] = {
      {"and", {}, true},
      {"and", {true, true}, true},
      {"and", {true, false}, false},
      {"or", {}, false},
      {"or", {false, true}, true},
      {"or", {false, false}, false},
      {"and_not", {}, true},
      {"and_not", {false, false}, true},
      {"and_not", {false, true}, false},
      {"or_not", {}, false},
      {"or_not", {true, false}, true},
      {"or_not", {true, true}, false},
      {"AND", {true, false}, false},
      {"OR", {false, true}, false},
      {"", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " over " + std::to_string(c.complete.size()));
    Quest quest;
    std::vector<FakeObjective*> fakes;
    for (size_t i = 0; i < c.complete.size(); ++i) fakes.push_back(addFake(quest.objectives, "o" + std::to_string(i)));
    // Objectives are added before the tracker is built, and its trackers are then read by the same
    // index.
    QuestTracker tracker(&quest);
    for (size_t i = 0; i < c.complete.size(); ++i) {
      if (c.complete[i]) tracker.getObjectiveTrackers()[i]->setState(ObjectiveTracker::kComplete);
    }
    EXPECT_EQ(evaluateCondition(parseConditionOperator(c.text), tracker.getObjectiveTrackers()), c.holds);
  }
}

TEST(QuestModelTest, ATrackerKeepingItsStateTellsNobody) {
  Log log;
  auto quest = makeQuest("q");
  addFake(quest->objectives, "o");
  QuestTracker tracker(quest.get());
  RecordingListener listener(&log, "L");
  tracker.addListener(&listener);
  tracker.begin();
  tracker.activate();
  log.clear();
  ObjectiveTracker* objective = tracker.getObjectiveTrackers()[0].get();
  // The objective is incomplete already, so this is no change and must not reach the listener.
  objective->setState(ObjectiveTracker::kIncomplete);
  EXPECT_TRUE(log.empty());
  objective->setState(ObjectiveTracker::kComplete);
  // The listeners hear first, then the quest evaluates and succeeds.
  EXPECT_EQ(log, (Log{"L objective q 2", "L state q 2"}));
}

}  // namespace quest_model_test
}  // namespace vorrak::test

