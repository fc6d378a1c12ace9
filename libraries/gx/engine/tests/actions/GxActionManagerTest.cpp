/*
 * Checks the order in which the action manager steps, stops and releases actions, above all when
 * actions change the manager from inside their own step. Recording actions write start, step, stop
 * and destruction to one shared log, and each test compares that log with the exact sequence. The
 * manager keeps an entry for each target and holds a reference to that target, so a node's retain
 * count reveals whether its entry still exists. Pool references must be drained before the moment
 * of an action's death means anything. A seeded random test at the end mixes these changes.
 */
#include <functional>
#include <string>
#include <vector>

#include "GxEngineTest.h"
#include "actions/GxAction.h"
#include "actions/GxActionManager.h"
#include "base/GxAutoreleasePool.h"
#include "base/GxSet.h"
#include "nodes/GxNode.h"

using gx::GxAction;
using gx::GxActionManager;
using gx::GxNode;

namespace {

using Log = std::vector<std::string>;

/// An action that logs its steps, stops and destruction; it is done after `steps` steps.
class RecordingActionManager : public GxAction {
 public:
  // The log is held by plain pointer and is written to even by the destructor, so it must outlive
  // the action.
  static RecordingActionManager* create(Log* log, std::string name, int steps = 1000) {
    auto* action = new RecordingActionManager();
    action->m_log = log;
    action->m_name = std::move(name);
    action->m_steps = steps;
    return gx::gxAutorelease(action);
  }
  // Makes the moment of the last release visible in the log.
  ~RecordingActionManager() override { m_log->push_back(m_name + " dead"); }
  void startWithTarget(GxNode* target) override {
    GxAction::startWithTarget(target);
    m_log->push_back(m_name + " start");
  }
  void step(float) override {
    m_log->push_back(m_name + " step");
    // The count drops before the callback runs, and no member is used afterwards. The callback may
    // remove this very action from the manager.
    --m_steps;
    if (onStep) onStep();
  }
  bool isDone() override { return m_steps <= 0; }
  void stop() override {
    m_log->push_back(m_name + " stop");
    GxAction::stop();
  }
  std::function<void()> onStep;

 private:
  Log* m_log = nullptr;
  std::string m_name;
  int m_steps = 0;
};

class GxActionManagerTest : public gxtest::GxEngineTest {
 protected:
  void SetUp() override {
    GxEngineTest::SetUp();
    manager = new GxActionManager();
    a = new GxNode();
    b = new GxNode();
  }
  // The manager goes first, giving up its references to the nodes and to the remaining actions.
  // Those actions still log their death, which works because the log is a fixture member that
  // outlasts this method.
  void TearDown() override {
    manager->release();
    a->release();
    b->release();
    GxEngineTest::TearDown();
  }
  // Actions are created inside a pool that is drained at once, so only the manager holds them.
  RecordingActionManager* add(const std::string& name, GxNode* target, int steps = 1000, bool paused = false) {
    // The returned pointer is not an owning one. After drain() it stays valid only as long as the
    // manager keeps the action.
    RecordingActionManager* action = RecordingActionManager::create(&log, name, steps);
    manager->addAction(action, target, paused);
    return action;
  }
  void drain() { gx::GxAutoreleasePoolStack::sharedStack()->getCurrentPool()->clear(); }

  GxActionManager* manager = nullptr;
  GxNode* a = nullptr;
  GxNode* b = nullptr;
  Log log;
};

TEST_F(GxActionManagerTest, StepsTargetsInCreationOrderAndStopsFinishedOnce) {
  add("a1", a, 2);
  add("b1", b, 1);
  add("a2", a, 1);
  drain();
  // Drops the start entries, so that the log shows the update alone.
  log.clear();
  manager->update(0.1f);
  // Target a was added first, so both its actions run before b1, although b1 was added before a2.
  // A finished action is stopped and released at once, before the next one is stepped.
  EXPECT_EQ(log, (Log{"a1 step", "a2 step", "a2 stop", "a2 dead", "b1 step", "b1 stop", "b1 dead"}));
  log.clear();
  manager->update(0.1f);
  EXPECT_EQ(log, (Log{"a1 step", "a1 stop", "a1 dead"}));
  EXPECT_EQ(a->retainCount(), 1u);  // the entries are gone
  EXPECT_EQ(b->retainCount(), 1u);
}

TEST_F(GxActionManagerTest, SelfRemovalDuringStepIsSalvagedAndNotStopped) {
  RecordingActionManager* a1 = add("a1", a);
  add("a2", a);
  drain();
  // After the drain the manager holds the last reference, so the removal would destroy a1 in the
  // middle of its own step unless the manager kept it until the step returns.
  a1->onStep = [&] { manager->removeAction(a1); };
  log.clear();
  manager->update(0.1f);
  // a1 survives its own step, is released afterwards and a2 still runs in the same pass.
  EXPECT_EQ(log, (Log{"a1 step", "a1 dead", "a2 step"}));
}

TEST_F(GxActionManagerTest, RemovingEarlierActionDoesNotSkipNext) {
  RecordingActionManager* a1 = add("a1", a);
  RecordingActionManager* a2 = add("a2", a);
  add("a3", a);
  drain();
  // Removing a1 shifts a2 and a3 down by one while index 1 is being stepped. Without a matching
  // correction of the loop position, a3 would be passed over.
  a2->onStep = [&] { manager->removeAction(a1); };
  log.clear();
  manager->update(0.1f);
  EXPECT_EQ(log, (Log{"a1 step", "a2 step", "a1 dead", "a3 step"}));
  // Drops the callback, which still refers to the destroyed a1.
  a2->onStep = nullptr;
}

TEST_F(GxActionManagerTest, ActionAddedDuringPassIsStartedAndSteppedSamePass) {
  RecordingActionManager* a1 = add("a1", a);
  drain();
  bool added = false;
  a1->onStep = [&] {
    if (added) return;
    added = true;
    add("a2", a);  // same target, later index
    add("b1", b);  // new target, appended to the table
  };
  log.clear();
  manager->update(0.1f);
  // Both additions start at once, inside the step of a1, and take their first step later in the
  // same pass.
  EXPECT_EQ(log, (Log{"a1 step", "a2 start", "b1 start", "a2 step", "b1 step"}));
  drain();
}

TEST_F(GxActionManagerTest, TargetLosingLastActionKeepsEntryUntilPassEnds) {
  RecordingActionManager* a1 = add("a1", a);
  drain();
  a1->onStep = [&] {
    manager->removeAllActionsFromTarget(a);
    // One reference is the test's own, the other belongs to the manager's entry.
    EXPECT_EQ(a->retainCount(), 2u);  // the entry lives until the end of its pass
  };
  log.clear();
  manager->update(0.1f);
  EXPECT_EQ(log, (Log{"a1 step", "a1 dead"}));
  EXPECT_EQ(a->retainCount(), 1u);
}

TEST_F(GxActionManagerTest, ActionAddedToSalvagedTargetKeepsEntry) {
  RecordingActionManager* a1 = add("a1", a);
  drain();
  bool once = false;
  a1->onStep = [&] {
    if (once) return;
    once = true;
    // This empties the entry in the middle of its pass and would normally doom it. The addition
    // that follows must rescue it, or a2 would be lost with it.
    manager->removeAction(a1);
    add("a2", a);
  };
  manager->update(0.1f);
  drain();
  EXPECT_EQ(manager->numberOfRunningActionsInTarget(a), 1u);
  // The second reference shows that the entry survived.
  EXPECT_EQ(a->retainCount(), 2u);
}

TEST_F(GxActionManagerTest, RemovalsNeverStop) {
  RecordingActionManager* a1 = add("a1", a);
  RecordingActionManager* a2 = add("a2", a);
  a2->setTag(4);
  add("b1", b);
  add("b2", b);
  drain();
  log.clear();
  manager->removeAction(a1);
  manager->removeActionByTag(4, a);
  manager->removeAllActionsFromTarget(b);
  add("a3", a);
  drain();
  manager->removeAllActions();
  // No "stop" appears for any kind of removal. When a whole target is cleared, its actions die
  // from last to first, so b2 goes before b1.
  EXPECT_EQ(log, (Log{"a1 dead", "a2 dead", "b2 dead", "b1 dead", "a3 start", "a3 dead"}));
}

TEST_F(GxActionManagerTest, TagQueriesFindFirstAndRemoveOne) {
  RecordingActionManager* first = add("first", a);
  RecordingActionManager* second = add("second", a);
  first->setTag(3);
  second->setTag(3);
  EXPECT_EQ(manager->getActionByTag(3, a), first);
  // Two actions share tag 3. The one added first is found and removed, after which the lookup
  // moves on to the second.
  manager->removeActionByTag(3, a);
  EXPECT_EQ(manager->getActionByTag(3, a), second);
  EXPECT_EQ(manager->getActionByTag(9, a), nullptr);
  EXPECT_EQ(manager->getActionByTag(3, b), nullptr);
}

TEST_F(GxActionManagerTest, PausingIsPerEntryAndCountsIncludePaused) {
  add("a1", a);
  add("b1", b, 1000, true);
  add("b2", b, 1000, false);  // the existing entry keeps its paused state
  drain();
  log.clear();
  manager->update(0.1f);
  EXPECT_EQ(log, Log{"a1 step"});
  EXPECT_EQ(manager->numberOfRunningActionsInTarget(b), 2u);
  // Swaps the two states: a falls silent while both actions of b run, including b2, which had been
  // held back by its entry.
  manager->pauseTarget(a);
  manager->resumeTarget(b);
  log.clear();
  manager->update(0.1f);
  EXPECT_EQ(log, (Log{"b1 step", "b2 step"}));
  // A null target is accepted and counts as having no actions.
  EXPECT_EQ(manager->numberOfRunningActionsInTarget(nullptr), 0u);
}

TEST_F(GxActionManagerTest, RemoveActionWithUnknownTargetLogs) {
  RecordingActionManager* loose = RecordingActionManager::create(&log, "loose");
  const std::string out = gxtest::captureStdout([&] { manager->removeAction(loose); });
  // The action was never started, so it has no target under which an entry could be found.
  EXPECT_EQ(out, "Gx: gx: removeAction: Target not found\n");
  add("a1", a);
  const std::string quiet = gxtest::captureStdout([&] {
    loose->startWithTarget(a);  // filed nowhere: nothing happens, nothing is logged
    manager->removeAction(loose);
  });
  EXPECT_EQ(quiet, "");
  EXPECT_EQ(manager->numberOfRunningActionsInTarget(a), 1u);
}

TEST_F(GxActionManagerTest, AddingSameActionTwiceIsOfferedToScriptEngine) {
  RecordingActionManager* a1 = add("a1", a);
  const std::string out = gxtest::captureStdout([&] { manager->addAction(a1, a, false); });
  EXPECT_EQ(out, "");  // empty-message checks are never logged
}

TEST_F(GxActionManagerTest, DirectorRunsManagerBeforeOtherUpdates) {
  RecordingActionManager* action = RecordingActionManager::create(&log, "act");
  GxNode* node = GxNode::create();
  node->retain();
  node->runAction(action);
  // The node is not in a running scene, so its actions stay paused until resumed by hand.
  node->resumeSchedulerAndActions();
  node->setTag(1);
  struct Updater : GxNode {
    Log* log;
    void update(float) override { log->push_back("node update"); }
  };
  auto* updater = new Updater();
  updater->log = &log;
  // Priority -100 puts this update ahead of those with the default priority. The action still has
  // to step first.
  director->getScheduler()->scheduleUpdateForTarget(updater, -100, false);
  log.clear();
  frame();
  EXPECT_EQ(log, (Log{"act step", "node update"}));
  // The scheduler must let go of the updater before the test gives up its own reference.
  director->getScheduler()->unscheduleUpdateForTarget(updater);
  updater->release();
  node->cleanup();
  node->release();
}

}  // namespace

namespace {

TEST_F(GxActionManagerTest, PauseAllRunningActionsAndResumeTargets) {
  add("a1", a);
  add("b1", b, 1000, true);
  drain();
  gx::GxSet* paused = manager->pauseAllRunningActions();
  // The set holds just the targets this call has paused. Target b was paused already, so it is
  // missing here and stays paused when the set is resumed.
  EXPECT_EQ(paused->count(), 1u);
  EXPECT_TRUE(paused->containsObject(a));
  EXPECT_EQ(manager->pauseAllRunningActions()->count(), 0u);  // all paused already
  log.clear();
  manager->update(0.1f);
  EXPECT_TRUE(log.empty());
  manager->resumeTargets(paused);
  manager->update(0.1f);
  EXPECT_EQ(log, Log{"a1 step"});
}

}  // namespace

namespace {

/// An action whose steps add, remove, pause and resume random actions of random targets.
class ChaosAction : public GxAction {
 public:
  void step(float) override;
  // Each query uses up one unit of life, so the fifth one reports the action as done.
  bool isDone() override { return --m_life <= 0; }

  GxActionManager* manager = nullptr;
  std::vector<GxNode*>* targets = nullptr;
  // Shared by the actions of a run: each draw advances the same sequence, so the starting seed
  // fixes the whole course of events.
  unsigned int* seed = nullptr;

 private:
  int m_life = 5;
};

// A linear congruential generator. The unsigned product wraps around by definition, and the result
// is bits 16 to 30, a value from 0 to 32767. Seed 1 becomes 1103527590 and returns 16838.
unsigned int nextRandomActionManager(unsigned int* seed) {
  *seed = *seed * 1103515245u + 12345u;
  return (*seed >> 16) & 0x7fff;
}

void ChaosAction::step(float) {
  // With seed 1 the first draw picks target 16838 % 8 = 6. The second, 5758 % 7 = 4, selects
  // removal by tag.
  GxNode* other = (*targets)[nextRandomActionManager(seed) % targets->size()];
  switch (nextRandomActionManager(seed) % 7) {
    case 0:
      // The action drops itself while its step is still running, so the manager has to keep it
      // alive until the step returns.
      manager->removeAction(this);
      break;
    case 1:
      manager->removeAllActionsFromTarget(other);
      break;
    case 2:
    // Two of the seven outcomes add an action, so that removals do not quickly empty the manager.
    case 3: {
      auto* action = new ChaosAction();
      action->manager = manager;
      action->targets = targets;
      action->seed = seed;
      action->setTag(static_cast<int>(nextRandomActionManager(seed) % 3));
      manager->addAction(action, other, false);
      // Gives up the creation reference, leaving the manager as owner.
      action->release();
      break;
    }
    case 4:
      manager->removeActionByTag(static_cast<int>(nextRandomActionManager(seed) % 3), other);
      break;
    case 5:
      manager->pauseTarget(other);
      break;
    default:
      manager->resumeTarget(other);
      break;
  }
}

class GxActionManagerChaosTest : public gxtest::GxEngineTest {};

TEST_F(GxActionManagerChaosTest, RandomChangesFromStepsKeepCountsBalanced) {
  for (unsigned int run = 1; run <= 20; ++run) {
    // Names the failing run, whose number is also its seed, so the same sequence can be repeated.
    SCOPED_TRACE(run);
    unsigned int seed = run;
    auto* manager = new GxActionManager();
    std::vector<GxNode*> targets;
    for (int i = 0; i < 8; ++i) targets.push_back(new GxNode());
    for (GxNode* target : targets) {
      auto* action = new ChaosAction();
      action->manager = manager;
      action->targets = &targets;
      action->seed = &seed;
      manager->addAction(action, target, false);
      action->release();
    }
    // Removals of actions whose target has no entry print a message; the output is captured and
    // ignored.
    gxtest::captureStdout([&] {
      for (int frame = 0; frame < 100; ++frame) manager->update(0.01f);
    });
    // Paused targets may still hold actions after the last frame. Clearing them must return each
    // node to the single reference taken above.
    manager->removeAllActions();
    for (GxNode* target : targets) {
      EXPECT_EQ(target->retainCount(), 1u);
      target->release();
    }
    manager->release();
  }
}

}  // namespace
