/*
 * Checks when call-function actions fire, what they pass on and who owns their script handler ids.
 * The fixture installs a recording script engine, and the receiver writes to that engine's event
 * list too, so selector calls and script calls land in one ordered log. Copying, reversing and
 * destroying actions also goes through the engine for handler ids, so pooled actions have to be
 * destroyed before the engine is removed. A single step of zero length is enough to fire an
 * action.
 */
#include <gtest/gtest.h>

#include "GxActionTestSupport.h"
#include "GxEngineTest.h"
#include "GxRecordingScriptEngine.h"
#include "actions/GxActionComposition.h"
#include "actions/GxCallFunc.h"
#include "nodes/GxNode.h"

using namespace gx;
using namespace gxtest;

namespace {

/// Records call-function events with their handler ids and hands out new ids on copy.
class CallFuncScriptEngine : public GxRecordingScriptEngine {
 public:
  // The entry ends in " node" only if a target came along, which tells the node form from the
  // plain one.
  int executeCallFuncActionEvent(GxCallFunc* action, GxObject* target) override {
    events.push_back("callFunc " + std::to_string(action->getScriptHandler()) + (target ? " node" : ""));
    return 0;
  }
  // The offset makes a reallocated id recognisable: a copy of an action with handler 5 holds 105.
  int reallocateScriptHandler(int handler) override { return handler + 100; }
};

class Receiver : public GxObject {
 public:
  explicit Receiver(ActionLog* log) : m_log(log) {}
  void called() { m_log->push_back("selector"); }
  void calledWithNode(GxNode* node) { m_log->push_back(node ? "selector node" : "selector null"); }
  void calledWithObject(GxObject* object) { m_log->push_back(object ? "selector object" : "selector null"); }

 private:
  ActionLog* m_log;
};

/// A node call-function with both a selector and a script handler.
class BothCallFuncN : public GxCallFuncN {
 public:
  // Sets the id directly and leaves the selector to initWithTarget(), so one action ends up with
  // both kinds of callback.
  explicit BothCallFuncN(int handler) { m_scriptHandler = handler; }
};

class GxCallFuncTest : public GxEngineTest {
 protected:
  void SetUp() override {
    GxEngineTest::SetUp();
    engine = new CallFuncScriptEngine();
    GxScriptEngineRegistry::sharedRegistry()->setScriptEngine(engine);
    // Gives up the creating reference; the tests go on using the engine through the one the
    // registry holds.
    engine->release();
    receiver = gxAutorelease(new Receiver(&engine->events));
    node = GxNode::create();
  }
  void TearDown() override {
    // Actions report removeScriptHandler as they die, so this has to come before the engine goes.
    drainPool();
    GxScriptEngineRegistry::sharedRegistry()->removeScriptEngine();
    GxEngineTest::TearDown();
  }
  // Destroys everything autoreleased so far while the engine is still installed.
  void drainPool() { GxPoolTest::TearDown(); }

  CallFuncScriptEngine* engine = nullptr;
  Receiver* receiver = nullptr;
  GxNode* node = nullptr;
};

TEST_F(GxCallFuncTest, SelectorFirstThenScript) {
  auto* both = gxAutorelease(new BothCallFuncN(7));
  both->initWithTarget(receiver, GX_CALLFUNCN_SELECTOR(Receiver::calledWithNode));
  runFrames(both, 0, 1, node);
  EXPECT_EQ((ActionLog{"selector node", "callFunc 7 node"}), engine->events);
}

TEST_F(GxCallFuncTest, EachFormCallsWhatItShould) {
  runFrames(GxCallFunc::create(receiver, GX_CALLFUNC_SELECTOR(Receiver::called)), 0, 1, node);
  runFrames(GxCallFunc::create(3), 0, 1, node);
  runFrames(GxCallFuncN::create(4), 0, 1, node);
  TrackedObject* object = TrackedObject::create();
  runFrames(GxCallFuncO::create(receiver, GX_CALLFUNCO_SELECTOR(Receiver::calledWithObject), object), 0, 1, node);
  EXPECT_EQ((ActionLog{"selector", "callFunc 3", "callFunc 4 node", "selector object"}), engine->events);
}

TEST_F(GxCallFuncTest, FiresOncePerRunOfASequence) {
  ActionLog log;
  GxSequence* sequence = GxSequence::create(RecordingAction::create(0.5f, &log, "a"), GxCallFunc::create(9),
                                            RecordingAction::create(0.5f, &log, "b"), nullptr);
  // The second run shows that a restarted sequence fires the call again, while the many 0.1 s
  // steps within a run fire it just once.
  for (int run = 0; run < 2; ++run) runFrames(sequence, 0.1f, 100, node);
  EXPECT_EQ((ActionLog{"callFunc 9", "callFunc 9"}), engine->events);
}

TEST_F(GxCallFuncTest, CopiesAndReversesOwnTheirHandlerIds) {
  GxCallFunc* original = GxCallFunc::create(5);
  // The extra reference keeps the original alive through drainPool() below.
  original->retain();
  auto* copy = static_cast<GxCallFunc*>(original->copy());
  EXPECT_EQ(105, copy->getScriptHandler());
  auto* reversed = static_cast<GxCallFunc*>(original->reverse());
  EXPECT_EQ(105, reversed->getScriptHandler());
  copy->release();
  drainPool();
  // One entry comes from the released copy and one from the pooled reversal. 5 is absent because
  // the original still lives.
  EXPECT_EQ((ActionLog{"removeScriptHandler 105", "removeScriptHandler 105"}), engine->events);
  engine->events.clear();
  runFrames(original, 0, 1, node);
  EXPECT_EQ((ActionLog{"callFunc 5"}), engine->events);
  original->release();
  EXPECT_EQ("removeScriptHandler 5", engine->events.back());
}

TEST_F(GxCallFuncTest, CopiesKeepSelectorAndObject) {
  ActionLog deaths;
  auto* object = new TrackedObject(&deaths, "object");
  auto* action = GxCallFuncO::create(receiver, GX_CALLFUNCO_SELECTOR(Receiver::calledWithObject), object);
  auto* copy = gxAutorelease(static_cast<GxCallFuncO*>(action->copy()));
  EXPECT_EQ(object, copy->getObject());
  EXPECT_EQ(receiver, copy->getTargetCallback());
  runFrames(copy, 0, 1, node);
  EXPECT_EQ((ActionLog{"selector object"}), engine->events);

  auto* nodeAction = gxAutorelease(new GxCallFuncN());
  nodeAction->initWithTarget(receiver, GX_CALLFUNCN_SELECTOR(Receiver::calledWithNode));
  runFrames(gxAutorelease(static_cast<GxCallFuncN*>(nodeAction->copy())), 0, 1, node);
  EXPECT_EQ("selector node", engine->events.back());

  // Drops the test's own reference and leaves the object to the original action and its copy.
  object->release();
  EXPECT_TRUE(deaths.empty());  // both actions still hold it, fired or not
  drainPool();
  EXPECT_EQ((ActionLog{"object"}), deaths);
}

TEST_F(GxCallFuncTest, ScriptHandlersWithoutAnEngineAreSkipped) {
  GxCallFuncN* action = GxCallFuncN::create(6);
  action->retain();
  // Clears the pool while handlers can still be handed back to the engine; the retained action
  // outlives this.
  drainPool();
  GxScriptEngineRegistry::sharedRegistry()->removeScriptEngine();
  runFrames(action, 0, 1);
  auto* copy = static_cast<GxCallFuncN*>(action->copy());
  // With no engine to issue a new id, the copy falls back to 0 instead of sharing 6.
  EXPECT_EQ(0, copy->getScriptHandler());
  copy->release();
  action->release();
}

TEST_F(GxCallFuncTest, NodeAndObjectFormsReportTheTypeIdOfTheBaseClass) {
  uint32_t expected = 0;
  // Rebuilds the id from the mangled name of gx::GxCallFunc: starting at 0, multiply by the 32-bit
  // FNV prime with wraparound, then xor the upper-cased character. 'N' gives 0x4E, and '2' then
  // gives 0x4E007AF8. Swapping the two operations would change the result.
  for (const char* c = "N2gx10GxCallFuncE"; *c; ++c)
    expected = (expected * 16777619u) ^ static_cast<uint8_t>(toupper(*c));
  auto* n = GxCallFuncN::create(1);
  auto* o = GxCallFuncO::create(receiver, GX_CALLFUNCO_SELECTOR(Receiver::calledWithObject), nullptr);
  EXPECT_EQ(expected, n->getClassTypeId());
  EXPECT_EQ(expected, o->getClassTypeId());
}

}  // namespace
