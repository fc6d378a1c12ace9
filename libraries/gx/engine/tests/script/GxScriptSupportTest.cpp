/*
 * Checks the script side of the engine: handler entries with their shared numbering and cleanup,
 * the registry that holds the current script engine, and the way assertions are offered to that
 * engine before they are logged. A recording engine stands in for a real one, so the calls it
 * receives can be compared as text. The registry keeps its own reference to an installed engine,
 * and the tests release theirs separately.
 */
#include <string>
#include <vector>

#include "GxEngineTest.h"
#include "GxRecordingScriptEngine.h"
#include "base/GxAutoreleasePool.h"
#include "base/GxLog.h"
#include "scheduling/GxScheduler.h"
#include "script/GxScriptSupport.h"

using gx::GxScriptEngineRegistry;
using gxtest::GxRecordingScriptEngine;

namespace {

using Log = std::vector<std::string>;

class GxScriptSupportTest : public gxtest::GxEngineTest {};

TEST_F(GxScriptSupportTest, EntryIdsAreConsecutiveAcrossTheThreeKinds) {
  // The three kinds draw from one counter, so creating them in a row must give three successive
  // ids. This order of creation is what the checks rely on.
  auto* scheduled = gx::GxSchedulerScriptHandlerEntry::create(0, 0.5f, true);
  auto* touch = gx::GxTouchScriptHandlerEntry::create(0, true, -3, true);
  auto* plain = gx::GxScriptHandlerEntry::create(0);
  EXPECT_EQ(touch->getEntryId(), scheduled->getEntryId() + 1);
  EXPECT_EQ(plain->getEntryId(), touch->getEntryId() + 1);
  EXPECT_TRUE(scheduled->isPaused());
  EXPECT_FALSE(scheduled->isMarkedForDeletion());
  // Despite the similar names, this call sets the mark and isMarkedForDeletion() reads it.
  scheduled->markedForDeletion();
  EXPECT_TRUE(scheduled->isMarkedForDeletion());
  EXPECT_FLOAT_EQ(scheduled->getTimer()->getInterval(), 0.5f);
  EXPECT_TRUE(touch->isMultiTouches());
  EXPECT_EQ(touch->getPriority(), -3);
  EXPECT_TRUE(touch->getSwallowsTouches());
}

TEST_F(GxScriptSupportTest, DestroyedEntriesReleaseTheirHandlersOnly) {
  gxtest::GxScopedScriptEngine engine;
  gx::GxScriptHandlerEntry* zero = gx::GxScriptHandlerEntry::create(0);
  zero->retain();
  gx::GxTouchScriptHandlerEntry* touch = gx::GxTouchScriptHandlerEntry::create(8, false, 0, false);
  touch->retain();
  gx::GxSchedulerScriptHandlerEntry* scheduled = gx::GxSchedulerScriptHandlerEntry::create(9, 0, false);
  scheduled->retain();
  // Clearing the pool drops the references from create(), so each release below is the last one
  // and destroys its entry. Handler 0 leads to no removal call, hence just 8 and 9 in the log.
  gx::GxAutoreleasePoolStack::sharedStack()->getCurrentPool()->clear();
  zero->release();
  touch->release();
  scheduled->release();
  EXPECT_EQ(engine->events, (Log{"removeScriptHandler 8", "removeScriptHandler 9"}));
}

TEST_F(GxScriptSupportTest, InstalledEngineIsUpdatedEachFrameAndReplacedAtOnce) {
  auto* first = new GxRecordingScriptEngine();
  auto* second = new GxRecordingScriptEngine();
  GxScriptEngineRegistry* registry = GxScriptEngineRegistry::sharedRegistry();
  registry->setScriptEngine(first);
  EXPECT_EQ(registry->getScriptEngine(), first);
  frame(0.5);
  EXPECT_EQ(first->events, Log{"update 0.500"});

  registry->setScriptEngine(second);
  frame(0.25);
  EXPECT_EQ(first->events, Log{"update 0.500"});
  EXPECT_EQ(second->events, Log{"update 0.250"});

  registry->removeScriptEngine();
  registry->removeScriptEngine();  // empty registry: nothing happens
  frame(0.25);
  EXPECT_EQ(second->events, Log{"update 0.250"});
  EXPECT_EQ(registry->getScriptEngine(), nullptr);
  // A count of 1 shows that the registry gave up its reference, to the first engine when it was
  // replaced and to the second when it was removed.
  EXPECT_EQ(first->retainCount(), 1u);
  EXPECT_EQ(second->retainCount(), 1u);
  first->release();
  second->release();
}

TEST_F(GxScriptSupportTest, AssertionsGoToEngineFirst) {
  struct Row {
    const char* name;
    bool installed;
    bool handles;
    const char* message;
    std::string logged;
  };
  const std::vector<Row> rows = {
      {"no engine logs", false, false, "boom", "Gx: Assert failed: boom\n"},
      {"no engine, empty message is silent", false, false, "", ""},
      {"engine declines: logged", true, false, "boom", "Gx: Assert failed: boom\n"},
      {"engine handles: silent", true, true, "boom", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto* engine = new GxRecordingScriptEngine();
    engine->handlesAsserts = row.handles;
    if (row.installed) GxScriptEngineRegistry::sharedRegistry()->setScriptEngine(engine);
    const std::string out = gxtest::captureStdout([&] { GX_ASSERT(false, row.message); });
    EXPECT_EQ(out, row.logged);
    if (row.installed) {
      // The engine is asked in both installed rows; its answer just decides whether the message is
      // logged too.
      EXPECT_EQ(engine->events, Log{std::string("assert ") + row.message});
    }
    // The registry outlives the row, so an engine left in it would also receive the next row's
    // assertion.
    GxScriptEngineRegistry::sharedRegistry()->removeScriptEngine();
    engine->release();
  }
}

}  // namespace
