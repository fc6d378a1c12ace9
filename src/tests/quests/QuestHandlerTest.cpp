/*
 * Drives a quest handler through starting, ending, repeating, saving and loading quests, and pins
 * the order in which listeners, results and the finished and succeeded lists see each step. Quests
 * are either built by hand around fake objectives or read from a small XML file. Completing an
 * objective tracker runs the whole chain at once, up to removing the ended run and starting an
 * instant repeat. The handler keeps trackers that refer to their quests, so a quest built inside a
 * test must outlive its trackers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GxTempDir.h"
#include "QuestTestSupport.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "quests/QuestDB.h"
#include "quests/QuestHandler.h"

namespace vorrak::test {
namespace quest_handler_test {

// The target and the handler point at each other. Members are destroyed in reverse order, so the
// handler goes before the target, listener and log it was given; keep the handler declared after
// them.
class QuestHandlerTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    target.handler = &handler;
    handler.addListener(&listener);
  }
  void TearDown() override {
    // Running trackers are stopped while the handler, its target and what the base fixture set up
    // still exist.
    handler.stopAll();
    CoreTest::TearDown();
  }
  /// A quest file written to the temporary folder, loaded by the handler.
  void loadFile(QuestHandler& into, const std::string& xml) {
    // A failed ASSERT leaves only this helper, not the calling test, which would go on without its
    // quests.
    ASSERT_TRUE(into.loadQuestFile(folder.write("quests.xml", xml)));
  }
  // The database pointer is null until a file has been loaded, so loadFile must have succeeded
  // first.
  Quest* quest(const std::string& id) { return handler.getQuestDB()->getQuest(id); }

  Log log;
  RecordingListener listener{&log, "L"};
  TestQuestTarget target;
  QuestHandler handler{&target};
  gxtest::TempDir folder;
};

TEST_F(QuestHandlerTest, ASucceedingQuestEndsInTheOrderTheListenersAndResultsRelyOn) {
  auto quest = makeQuest("q");
  quest->repeatKind = kQuestRepeatInstant;
  addFake(quest->objectives, "o", &log);
  // Comparing addresses shows that results receive the handler's own target.
  quest->onSuccessResults.push_back(std::make_unique<CallResult>([this](QuestResultTarget* to) {
    log.push_back(std::string("success results") + (to == &target ? " on the target" : ""));
  }));
  quest->results.push_back(std::make_unique<CallResult>([this](QuestResultTarget* to) {
    log.push_back(std::string("end results") + (to == &target ? " on the target" : ""));
  }));
  listener.onFinished = [this](QuestTracker*) {
    // Asks the handler from inside the callback: the listener hears of the end before the quest
    // enters the finished list.
    log.push_back(handler.isQuestFinished("q") ? "listed already" : "not listed yet");
  };
  ASSERT_TRUE(handler.startQuest(quest.get()));
  // Drops the entries written by the start, so the comparison below covers only the end and the
  // repeat.
  log.clear();

  // The end and the instant repeat both run inside this call. When it returns, the run it was
  // called on is deleted, so trackers have to be fetched again from the handler.
  handler.getTrackers()[0]->getObjectiveTrackers()[0]->setState(ObjectiveTracker::kComplete);
  EXPECT_EQ(log, (Log{"L objective q 2", "o stopped", "success results on the target", "L state q 2", "o quest ended 2",
                      "end results on the target", "L finished q", "not listed yet",
                      // The instant repeat starts before the ended run goes.
                      "o made", "L state q 1", "o started", "L started q", "o stopped", "o deleted"}));
  // The repeat takes the id off the finished list, while the earlier success stays recorded.
  EXPECT_FALSE(handler.isQuestFinished("q"));
  EXPECT_TRUE(handler.isQuestSucceeded("q"));
  ASSERT_EQ(handler.getTrackers().size(), 1u);
  EXPECT_EQ(handler.getTrackers()[0]->getState(), kQuestRunning);
  // The quest is a local and dies when the test body ends, before TearDown would stop its tracker.
  handler.stopAll();  // before the quest goes
}

TEST_F(QuestHandlerTest, AQuestRunsOnceAtATime) {
  auto quest = makeQuest("q");
  // A repeatable kind rules out the repeat rule as the reason for the refusals below; only the run
  // in progress can cause them.
  quest->repeatKind = kQuestRepeatCustom;
  addFake(quest->objectives, "o");
  QuestTracker* running = handler.startQuest(quest.get());
  ASSERT_TRUE(running);
  // A different object with the same id is refused too, so the check goes by id and not by
  // address.
  auto sameId = makeQuest("q");
  EXPECT_EQ(handler.startQuest(quest.get()), nullptr);
  EXPECT_EQ(handler.startQuest(sameId.get()), nullptr);
  ASSERT_EQ(handler.getTrackers().size(), 1u);
  EXPECT_EQ(handler.getTrackers()[0].get(), running);
  handler.stopAll();  // before the quest goes
}

TEST_F(QuestHandlerTest, WhetherAnEndedQuestMayRunAgainDependsOnItsRepeatKind) {
  struct Case {
    const char* name;
    int32_t repeat;
    bool succeed;
    bool startsAgain;
    // Expected succeeded answer during the second run, or the unchanged first answer's counterpart
    // for quests that may not run again, where it is not checked.
    bool succeededWhileRunningAgain;
  };
  const Case cases[] = {
      {"failed, not repeatable", kQuestRepeatNever, false, false, false},
      {"succeeded, not repeatable", kQuestRepeatNever, true, false, true},
      {"failed, custom", kQuestRepeatCustom, false, true, false},
      {"succeeded, custom", kQuestRepeatCustom, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuestHandler own(&target);
    // The target must name the handler under test; own lives for one row only, so the fixture's
    // handler is put back after the loop.
    target.handler = &own;
    auto quest = makeQuest("q");
    quest->repeatKind = c.repeat;
    // The fake holds from the start, so the quest ends inside startQuest: by its objectives in the
    // success rows, by its fail condition in the others.
    addFake(c.succeed ? quest->objectives : quest->failConditions, "o")->holds = true;
    if (c.succeed) addFake(quest->failConditions, "never");
    // The pointer is only tested for null, because the quest has already ended and its tracker has
    // left the list.
    EXPECT_TRUE(own.startQuest(quest.get()));
    EXPECT_TRUE(own.getTrackers().empty());
    EXPECT_TRUE(own.isQuestFinished("q"));
    EXPECT_EQ(own.isQuestSucceeded("q"), c.succeed);

    // Swaps in an objective that stays open, so that a second run lasts long enough to be looked
    // at. No tracker uses the old ones any more, as checked above.
    quest->objectives.clear();
    quest->failConditions.clear();
    addFake(quest->objectives, "wait");
    EXPECT_EQ(own.startQuest(quest.get()) != nullptr, c.startsAgain);
    if (!c.startsAgain) continue;
    // For "succeeded, custom" the first run set both answers to true; the restart clears finished
    // and leaves succeeded. For "failed, custom" both are now false.
    EXPECT_FALSE(own.isQuestFinished("q"));
    EXPECT_EQ(own.isQuestSucceeded("q"), c.succeededWhileRunningAgain);
    // The quest was declared after own and is destroyed first, so its tracker has to go now.
    own.stopAll();
  }
  target.handler = &handler;
}

// With no objectives each run ends as it starts, and an instant repeat would start the next one
// forever. The handler gives up after the requested start and 32 repeats, 33 runs in all, and
// prints one line.
TEST_F(QuestHandlerTest, AnInstantRepeatThatEndsAtOnceIsNotRestartedWithoutEnd) {
  auto quest = makeQuest("loop");
  quest->repeatKind = kQuestRepeatInstant;
  int runs = 0;
  quest->onStartedResults.push_back(std::make_unique<CallResult>([&runs](QuestResultTarget*) { ++runs; }));
  const std::string out = gxtest::captureStdout([&] { handler.startQuest(quest.get()); });
  EXPECT_EQ(gxtest::countOf(out, "quest loop ends as soon as it starts"), 1) << out;
  EXPECT_EQ(runs, 33);
  EXPECT_TRUE(handler.getTrackers().empty());
  // No restart follows the last run, so nothing takes the id off the finished list again.
  EXPECT_TRUE(handler.isQuestFinished("loop"));
}

TEST_F(QuestHandlerTest, AListenerThatEndsTwoQuestsMakesTheLoopsSkipThem) {
  std::vector<std::unique_ptr<Quest>> quests;
  for (const char* id : {"a", "b", "c"}) {
    quests.push_back(makeQuest(id));
    addFake(quests.back()->objectives, "o")->holds = true;
    addFake(quests.back()->failConditions, "f");
    // The objectives hold from the start, but the timeout delays success. With 5 for a and b and 1
    // for c, update(1) ends only c by time.
    quests.back()->objectivesTimeout = 5;
  }
  quests[2]->objectivesTimeout = 1;
  for (auto& quest : quests) ASSERT_TRUE(handler.startQuest(quest.get()));
  listener.onFinished = [this](QuestTracker* ended) {
    // Failing a and b calls this listener again for each of them; the check keeps those nested
    // calls from entering the loop.
    if (ended->getQuest()->id != "c") return;
    // Both others fail here, while the handler's update still walks its list.
    while (!handler.getTrackers().empty()) {
      // A failing quest leaves the tracker list inside setState, so index 0 names the next quest
      // each round and the loop comes to an end.
      handler.getTrackers()[0]->getFailTrackers()[0]->setState(ObjectiveTracker::kComplete);
    }
  };
  handler.update(1);
  EXPECT_TRUE(handler.getTrackers().empty());
  // A quest is listed only after its listeners return. Since a and b fail inside c's callback, c
  // comes last although it ended first.
  EXPECT_EQ(handler.getFinishedQuests(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(handler.getSucceededQuests(), (std::vector<std::string>{"c"}));
}

TEST_F(QuestHandlerTest, InstantQuestsStartInFileOrder) {
  loadFile(handler,
           "<questdb>"
           "<quest id='first' start='instant'><objectives><false/></objectives></quest>"
           "<quest id='later' start='custom'/>"
           "<quest id='second' start='instant'><objectives><false/></objectives></quest>"
           "<quest id='done' start='instant'/>"
           "</questdb>");
  // The count covers first, second and done. The last has no objectives and succeeds at once,
  // which leaves two trackers; later is not an instant quest.
  EXPECT_EQ(handler.startInstantQuests(), 3);
  ASSERT_EQ(handler.getTrackers().size(), 2u);
  EXPECT_EQ(handler.getTrackers()[0]->getQuest()->id, "first");
  EXPECT_EQ(handler.getTrackers()[1]->getQuest()->id, "second");
  EXPECT_TRUE(handler.isQuestSucceeded("done"));
  EXPECT_EQ(handler.startInstantQuests(), 0) << "running and finished quests do not start again";
}

TEST_F(QuestHandlerTest, WithoutAFileNothingStartsOrLoads) {
  EXPECT_FALSE(handler.loadQuestFile(""));
  EXPECT_FALSE(handler.loadQuestFile(folder.file("missing.xml")));
  // Failed loads leave no database behind, and starting instant quests copes with that by starting
  // none.
  EXPECT_EQ(handler.getQuestDB(), nullptr);
  EXPECT_EQ(handler.startInstantQuests(), 0);
}

TEST_F(QuestHandlerTest, TheRecordHoldsTheListsThenOneTrackerRecordPerRunningQuest) {
  loadFile(handler,
           "<questdb>"
           "<quest id='won' start='instant'/>"
           "<quest id='lost' start='instant'><objectives><false/></objectives>"
           "  <fail_condition operator='and_not'><false/></fail_condition></quest>"
           "<quest id='talk' start='instant'><objectives><finish-conversation id='elder'/></objectives></quest>"
           "<quest id='gate' start='instant'><start_condition><false/></start_condition></quest>"
           "</questdb>");
  DataChunk* empty = handler.save();
  EXPECT_EQ(empty->getType(), kQuestHandlerChunk);
  EXPECT_EQ(empty->getVersion(), 0);
  EXPECT_EQ(empty->getPayload(), "");
  // The lists record is written even when both lists are empty, and the handler's own payload
  // stays empty because all data sits in child records.
  ASSERT_EQ(empty->getChildCount(), 1u);
  EXPECT_EQ((*empty->childrenBegin())->getType(), kQuestListsChunk);

  // Here won succeeds at once and lost fails at once, since and_not holds over an open objective.
  // Then talk runs and gate waits for its start condition, so two trackers remain to be saved.
  handler.startInstantQuests();
  DataChunk* chunk = handler.save();
  ASSERT_EQ(chunk->getChildCount(), 3u);
  DataChunk* lists = *chunk->childrenBegin();
  EXPECT_EQ(lists->getType(), kQuestListsChunk);
  EXPECT_EQ(lists->getVersion(), 1);
  // Each list is a two-byte count, high byte first, then per id a four-byte length and the
  // characters; finished comes before succeeded. That makes 2+7+8 and 2+7, or 26 bytes. The size
  // is passed because the text contains zero bytes, at which a plain C string would end.
  EXPECT_EQ(lists->getPayload(), std::string("\0\2"
                                             "\0\0\0\3won"
                                             "\0\0\0\4lost"
                                             "\0\1"
                                             "\0\0\0\3won",
                                             26));
  const DataChunk::Children trackers = chunk->getChildren(kQuestTrackerChunk);
  ASSERT_EQ(trackers.size(), 2u);

  QuestHandler restored(&target);
  target.handler = &restored;
  // The record names quests by id only, so the same quest file has to be loaded before the record.
  ASSERT_TRUE(restored.loadQuestFile(handler.getQuestDB()->getPath()));
  EXPECT_TRUE(restored.load(chunk));
  EXPECT_EQ(restored.getFinishedQuests(), handler.getFinishedQuests());
  EXPECT_EQ(restored.getSucceededQuests(), handler.getSucceededQuests());
  ASSERT_EQ(restored.getTrackers().size(), 2u);
  for (size_t i = 0; i < trackers.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(restored.getTrackers()[i]->getQuest()->id, handler.getTrackers()[i]->getQuest()->id);
    // Saving the restored tracker must give the same bytes as the first save, which covers the
    // tracker's whole recorded state.
    EXPECT_EQ(restored.getTrackers()[i]->save()->getPayload(), trackers[i]->getPayload());
  }
  restored.stopAll();
  target.handler = &handler;
}

TEST_F(QuestHandlerTest, ListsOfTheFirstVersionHoldOnlyTheFinishedQuests) {
  DataChunk* chunk = DataChunk::create(kQuestHandlerChunk, 0);
  DataChunk* lists = DataChunk::create(kQuestListsChunk, 0);
  // The bytes include a succeeded list with a in it, but under record version 0 that part is not
  // taken over. Only the version number differs from a record that would yield it.
  lists->setPayload(
      std::string("\0\2"
                  "\0\0\0\1a"
                  "\0\0\0\1b"
                  "\0\1"
                  "\0\0\0\1a",
                  19));
  chunk->addChild(lists);
  ASSERT_TRUE(handler.load(chunk));
  EXPECT_EQ(handler.getFinishedQuests(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(handler.getSucceededQuests().empty());
}

TEST_F(QuestHandlerTest, LoadedListsAreBoundedByTheirRecordAndDropRepeatedIds) {
  struct Case {
    const char* name;
    std::string payload;
    std::vector<std::string> finished;
    std::vector<std::string> succeeded;
    bool logged;
  };
  // A count of 0x7fff promises 32767 ids with 5 bytes left, and 0xfffe reads as -2; both drop the
  // list, even the whole id that follows. In "cut short" the length fields of two ids fit in the 9
  // bytes left, and a is kept before the second id breaks off. Four ids cannot fit in 5 bytes, so
  // the succeeded list stays empty while the finished one survives.
  const Case cases[] = {
      {"repeated ids",
       std::string("\0\3"
                   "\0\0\0\1a"
                   "\0\0\0\1a"
                   "\0\0\0\1b"
                   "\0\0",
                   19),
       {"a", "b"},
       {},
       false},
      {"a count past the record",
       std::string("\x7f\xff"
                   "\0\0\0\1a",
                   7),
       {},
       {},
       true},
      {"a negative count",
       std::string("\xff\xfe"
                   "\0\0\0\1a",
                   7),
       {},
       {},
       true},
      {"cut short",
       std::string("\0\2"
                   "\0\0\0\1a"
                   "\0\0\0\1",
                   11),
       {"a"},
       {},
       true},
      {"succeeded list cut",
       std::string("\0\1"
                   "\0\0\0\1a"
                   "\0\4"
                   "\0\0\0\1a",
                   14),
       {"a"},
       {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one handler, so each has to begin with empty lists.
    handler.clearFinishedQuests();
    DataChunk* chunk = DataChunk::create(kQuestHandlerChunk, 0);
    DataChunk* lists = DataChunk::create(kQuestListsChunk, 1);
    lists->setPayload(c.payload);
    chunk->addChild(lists);
    // Damaged lists cost only their ids and a printed line; the load as a whole still reports
    // success.
    const std::string out = gxtest::captureStdout([&] { EXPECT_TRUE(handler.load(chunk)); });
    EXPECT_EQ(handler.getFinishedQuests(), c.finished);
    EXPECT_EQ(handler.getSucceededQuests(), c.succeeded);
    EXPECT_EQ(gxtest::countOf(out, "the saved quest lists are damaged"), c.logged ? 1 : 0) << out;
  }
}

TEST_F(QuestHandlerTest, TrackerRecordsOfQuestsThatMayNotRunAreSkipped) {
  loadFile(handler,
           "<questdb>"
           "<quest id='once' start='instant'><objectives><false/></objectives></quest>"
           "<quest id='again' repeatable='custom'><objectives><false/></objectives></quest>"
           "</questdb>");
  handler.startInstantQuests();
  // This quest has no instant start, so it is started by hand to get a tracker record as well.
  handler.startQuest(quest("again"));
  DataChunk* saved = handler.save();
  DataChunk* chunk = DataChunk::create(kQuestHandlerChunk, 0);
  DataChunk* lists = DataChunk::create(kQuestListsChunk, 1);
  // Both ended before the trackers were saved: only the repeatable one comes back.
  lists->setPayload(
      std::string("\0\2"
                  "\0\0\0\4once"
                  "\0\0\0\5again"
                  "\0\0",
                  21));
  chunk->addChild(lists);
  for (DataChunk* tracker : saved->getChildren(kQuestTrackerChunk)) chunk->addChild(tracker);
  DataChunk* unknown = DataChunk::create(kQuestTrackerChunk, 0);
  // A tracker record begins with its quest's id; this one names a quest that the file does not
  // have.
  unknown->getOutputStream()->writeString("gone");
  chunk->addChild(unknown);
  // The last saved tracker belongs to again, which now appears twice; the second record must not
  // start a second run.
  chunk->addChild(saved->getChildren(kQuestTrackerChunk).back());

  QuestHandler restored(&target);
  ASSERT_TRUE(restored.loadQuestFile(handler.getQuestDB()->getPath()));
  // A record of another type is refused outright, unlike a handler record with unusable children.
  EXPECT_FALSE(restored.load(DataChunk::create(kQuestListsChunk, 1)));
  EXPECT_TRUE(restored.load(chunk));
  ASSERT_EQ(restored.getTrackers().size(), 1u);
  EXPECT_EQ(restored.getTrackers()[0]->getQuest()->id, "again");
  // Restoring again as a running quest takes it off the finished list, while once stays there and
  // its tracker record is skipped.
  EXPECT_EQ(restored.getFinishedQuests(), (std::vector<std::string>{"once"}));

  QuestHandler withoutFile(&target);
  // Without quests to look the ids up in, the trackers are dropped, yet the load succeeds.
  EXPECT_TRUE(withoutFile.load(chunk));
  EXPECT_TRUE(withoutFile.getTrackers().empty());
}

}  // namespace quest_handler_test
}  // namespace vorrak::test

