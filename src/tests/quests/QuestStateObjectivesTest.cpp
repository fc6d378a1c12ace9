/*
 * Runs the objectives that depend on other quests and on conversations inside a real handler, with
 * quests given as XML. Conversation messages go out on the bus and quest ends come from the
 * handler, and the tests then look at which quests still run and which are listed as finished or
 * succeeded. Much depends on order: whether a quest ended before or after another began to wait
 * for it, and whether a conversation was open at the time of saving.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GxTempDir.h"
#include "QuestTestSupport.h"
#include "core/CustomValueMessage.h"
#include "core/DataChunk.h"
#include "core/MessageTypes.h"
#include "quests/ObjectiveFactory.h"
#include "quests/QuestDB.h"
#include "quests/QuestHandler.h"
#include "quests/QuestStateObjectives.h"

namespace vorrak::test {
namespace quest_state_objectives_test {

class QuestStateObjectivesTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The handler is built from the target, so the link back can only be set once both exist.
    target.handler = &handler;
  }
  void TearDown() override {
    handler.stopAll();
    CoreTest::TearDown();
  }
  void load(const std::string& quests) {
    ASSERT_TRUE(handler.loadQuestFile(folder.write("quests.xml", "<questdb>" + quests + "</questdb>")));
  }
  QuestTracker* start(const std::string& id) { return handler.startQuest(handler.getQuestDB()->getQuest(id)); }
  /// The running tracker of the quest; null when it does not run.
  QuestTracker* running(const std::string& id) const {
    // The pointer is good only while the quest runs, so the tests call this again after each step
    // instead of keeping the result.
    for (const auto& tracker : handler.getTrackers()) {
      if (tracker->getQuest()->id == id) return tracker.get();
    }
    return nullptr;
  }
  void conversation(int type, const std::string& id) {
    // The message lives on the stack and the tests check quests right after this call, so both
    // rely on dispatch delivering before it returns.
    const CustomValueMessage<std::string> message(type, id);
    bus->dispatch(&message);
  }

  TestQuestTarget target;
  QuestHandler handler{&target};
  gxtest::TempDir folder;
};

TEST_F(QuestStateObjectivesTest, TheObjectivesAreMadeFromTheirTagsAndNeedTheirIds) {
  struct Case {
    const char* tag;
    QuestAttributes attributes;
    const char* described;  ///< null: refused
  };
  // An empty id is refused just like a missing one, whereas the false objective needs no id and
  // leaves a given one out of its description.
  const Case cases[] = {
      {"quest-done", {{"id", "bridge"}}, "Objective: quest-done(bridge)"},
      {"quest-done", {}, nullptr},
      {"finish-conversation", {{"id", "elder"}}, "Objective: finish-conversation elder"},
      {"finish-conversation", {{"id", ""}}, nullptr},
      {"false", {{"id", "ignored"}}, "Objective: false "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    std::unique_ptr<Objective> objective;
    const std::string out = gxtest::captureStdout([&] { objective = createObjective(c.tag, c.attributes); });
    EXPECT_EQ(out, "") << "a refusal is silent";
    ASSERT_EQ(objective != nullptr, c.described != nullptr);
    if (!objective) continue;
    EXPECT_EQ(objective->describe(), c.described);
    EXPECT_EQ(objective->getAmount(), 1.0f);
    EXPECT_EQ(objective->getIconName(), "");
  }
}

TEST_F(QuestStateObjectivesTest, AQuestThatFailedBeforeCountsAsDoneAtActivate) {
  // The ambush quest fails as it starts, because and_not holds over an objective that is not
  // complete. It ends up finished but not succeeded, and quest-done asks only for the former.
  load(
      "<quest id='ambush'><objectives><false/></objectives>"
      "  <fail_condition operator='and_not'><false/></fail_condition></quest>"
      "<quest id='report'><objectives><quest-done id='ambush'/></objectives></quest>");
  start("ambush");
  ASSERT_TRUE(handler.isQuestFinished("ambush"));
  ASSERT_FALSE(handler.isQuestSucceeded("ambush"));
  // Non-null although report has already ended: its objective was complete at activation.
  EXPECT_TRUE(start("report"));
  EXPECT_TRUE(handler.isQuestSucceeded("report"));
}

TEST_F(QuestStateObjectivesTest, ARepeatableQuestRunningAgainIsNotDoneUntilThatRunEnds) {
  load(
      "<quest id='patrol' repeatable='custom'><objectives><finish-conversation id='captain'/></objectives></quest>"
      "<quest id='watch'><objectives><quest-done id='patrol'/></objectives></quest>");
  start("patrol");
  conversation(kMsgConversationEnded, "captain");
  ASSERT_TRUE(handler.isQuestFinished("patrol"));
  // The restart takes patrol off the finished list, so watch, started next, finds it not done in
  // spite of the earlier success.
  ASSERT_TRUE(start("patrol"));
  ASSERT_TRUE(start("watch"));
  EXPECT_FALSE(running("watch")->getObjectiveTrackers()[0]->isComplete());
  conversation(kMsgConversationEnded, "captain");
  EXPECT_EQ(running("watch"), nullptr);
  EXPECT_TRUE(handler.isQuestSucceeded("watch"));
  EXPECT_EQ(handler.getListeners().size(), 1u) << "the ended tracker left the handler's listeners";
}

TEST_F(QuestStateObjectivesTest, AQuestStartedByOneEndAndWaitingForAnEarlierOneNeverSucceeds) {
  load(
      "<quest id='a' repeatable='no'><objectives><finish-conversation id='a'/></objectives></quest>"
      "<quest id='b'><objectives><finish-conversation id='b'/></objectives></quest>"
      "<quest id='late'><start_condition><quest-done id='a'/></start_condition>"
      "  <objectives><quest-done id='b'/></objectives></quest>");
  start("a");
  start("b");
  start("late");
  // The end of b comes while late still waits for its start condition, and the end of a then sets
  // late running. The earlier end of b is not counted, and passing time does not change that.
  conversation(kMsgConversationEnded, "b");
  conversation(kMsgConversationEnded, "a");
  ASSERT_NE(running("late"), nullptr);
  EXPECT_EQ(running("late")->getState(), kQuestRunning);
  handler.update(60);
  EXPECT_EQ(running("late")->getState(), kQuestRunning);
}

TEST_F(QuestStateObjectivesTest, OnlyTheEndOfItsOwnConversationCompletesTheObjective) {
  load("<quest id='talk'><objectives><finish-conversation id='elder'/></objectives></quest>");
  start("talk");
  // One message has the right type with the wrong id, the next the right id with the wrong type;
  // neither may complete the objective.
  conversation(kMsgConversationEnded, "smith");
  conversation(kMsgConversationStarts, "elder");
  ASSERT_NE(running("talk"), nullptr);
  conversation(kMsgConversationEnded, "elder");
  EXPECT_TRUE(handler.isQuestSucceeded("talk"));
}

TEST_F(QuestStateObjectivesTest, AConversationOpenWhenSavedCountsAsReadAfterLoading) {
  struct Case {
    const char* name;
    bool opened;
    bool doneAfterLoading;
  };
  for (const Case& c : {Case{"opened", true, true}, Case{"not opened", false, false}}) {
    SCOPED_TRACE(c.name);
    load("<quest id='talk'><objectives><finish-conversation id='elder'/></objectives></quest>");
    start("talk");
    if (c.opened) conversation(kMsgConversationStarts, "elder");
    DataChunk* saved = handler.save();
    // Clears the first handler, so that the result below can come only from the restored one.
    handler.stopAll();
    handler.clearFinishedQuests();

    QuestHandler restored(&target);
    target.handler = &restored;
    ASSERT_TRUE(restored.loadQuestFile(folder.file("quests.xml")));
    // The saved tracker remembers that its conversation had begun, and loading then completes the
    // objective without an end message. If it had not begun, the quest comes back still running.
    restored.load(saved);
    EXPECT_EQ(restored.isQuestSucceeded("talk"), c.doneAfterLoading);
    EXPECT_EQ(restored.getTrackers().size(), c.doneAfterLoading ? 0u : 1u);
    // The restored handler dies with this row, so the target must not keep pointing at it.
    target.handler = &handler;
  }
}

TEST_F(QuestStateObjectivesTest, AFalseObjectiveKeepsAStartWaitingAndMakesATimeLimitUnderAndNot) {
  // The false objective never completes, so never waits for good. In hurry and_not therefore holds
  // from the start, and the timeout alone decides when the quest fails.
  load(
      "<quest id='never'><start_condition><false/></start_condition></quest>"
      "<quest id='hurry'><objectives><false/></objectives>"
      "  <fail_condition operator='and_not' timeout='5'><false/></fail_condition></quest>");
  ASSERT_TRUE(start("never"));
  handler.update(1000);
  EXPECT_EQ(running("never")->getState(), kQuestWaiting);
  EXPECT_EQ(start("never"), nullptr) << "its tracker waits already";

  ASSERT_TRUE(start("hurry"));
  handler.update(4.5f);
  ASSERT_NE(running("hurry"), nullptr);
  // Time adds up over updates: 4.5 leaves the quest running, and 4.5 + 0.5 reaches the limit of 5
  // exactly, which is enough to fail it.
  handler.update(0.5f);
  EXPECT_EQ(running("hurry"), nullptr);
  EXPECT_TRUE(handler.isQuestFinished("hurry"));
  EXPECT_FALSE(handler.isQuestSucceeded("hurry"));
}

}  // namespace quest_state_objectives_test
}  // namespace vorrak::test

