/*
 * Drives the script engine from C++: it calls Lua handlers with arguments, and it resumes
 * coroutines that wait for time to pass or for an event id to be unblocked. The wait tests share
 * one pattern, in which a coroutine yields a number, is handed to the engine, and is then watched
 * through the global `resumed` while `update` is called with fixed steps. The closing tests cover
 * how long the shared engine lives and how its lock orders two threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "GxLuaTestSupport.h"
#include "base/GxArray.h"
#include "base/GxString.h"
#include "base/GxValues.h"
#include "lua/GxLuaEngine.h"

using namespace gx;
using gxtest::captureStdout;

namespace {

class GxLuaEngineTest : public gxtest::GxLuaTest {
 protected:
  /// Starts `body` as a coroutine, runs it to its first yield and hands it to the engine.
  void startWaiting(const std::string& body) {
    // The first resume happens in Lua, so `first` receives the value of the first yield, which
    // becomes the initial wait.
    run("co = coroutine.create(function() " + body + " end) ok, first = coroutine.resume(co)");
    lua_getglobal(L, "first");
    const double wait = lua_tonumber(L, -1);
    lua_pop(L, 1);
    lua_getglobal(L, "co");
    // The engine takes the coroutine from the top of the Lua stack, so it must be pushed right
    // before this call. LUA_NOREF would mean that it was refused.
    ASSERT_NE(m_engine->addWaitingThread(wait), LUA_NOREF);
    // With the global gone, the engine's own reference has to keep the coroutine from being
    // collected.
    run("co = nil");
  }
  /// Runs `updates` updates and returns those (counted from 1) after which `resumed` changed.
  std::vector<int> updatesThatResumed(int updates, float dt) {
    std::vector<int> resumedAt;
    double seen = globalNumber("resumed");
    for (int i = 1; i <= updates; ++i) {
      m_engine->update(dt);
      // Comparing with the last value seen, not with the starting one, lists a coroutine that
      // resumes several times once for each update: 0, 1, 2, 3 gives three entries.
      if (globalNumber("resumed") != seen) resumedAt.push_back(i);
      seen = globalNumber("resumed");
    }
    return resumedAt;
  }
};

}  // namespace

TEST_F(GxLuaEngineTest, SharedEngineLivesWhileRetained) {
  // The fixture works on the shared engine itself, so code that asks for sharedEngine() meets the
  // same Lua state as the tests.
  EXPECT_EQ(GxLuaEngine::sharedEngine(), m_engine);
  EXPECT_EQ(m_engine->getScriptType(), kGxScriptTypeLua);
  EXPECT_EQ(m_engine->getLuaState(), m_stack->getLuaState());
}

TEST_F(GxLuaEngineTest, ScheduleAndEventHandlersReceiveTheirArguments) {
  run("function tick(dt) got = dt return 7 end "
      "function onEvent(name, object) gotName = name gotType = tolua.type(object) gotText = object and "
      "object:getCString() return true end");
  // The handler's return value travels back as an int: 7 stays 7, and the `true` returned by
  // onEvent below arrives as 1.
  EXPECT_EQ(m_engine->executeSchedule(handlerOf("tick"), 0.25f), 7);
  EXPECT_EQ(globalNumber("got"), 0.25);

  GxString* text = GxString::create("payload");
  EXPECT_EQ(m_engine->executeEvent(handlerOf("onEvent"), "touched", text, "GxString"), 1);
  EXPECT_EQ(globalString("gotName"), "touched");
  EXPECT_EQ(globalString("gotType"), "GxString");
  EXPECT_EQ(globalString("gotText"), "payload");

  // Without an object the second argument is nil, which is why the handler guards its getCString
  // call with `object and`.
  EXPECT_EQ(m_engine->executeEvent(handlerOf("onEvent"), "plain"), 1);
  EXPECT_EQ(globalString("gotType"), "nil");
  EXPECT_EQ(lua_gettop(L), 0);

  // No handler: nothing is called.
  run("got = nil gotName = nil");
  EXPECT_EQ(m_engine->executeSchedule(0, 1.f), 0);
  EXPECT_EQ(m_engine->executeEvent(0, "none"), 0);
  EXPECT_EQ(m_engine->executeEventWithArgs(0, GxArray::create()), 0);
  // "<nil>" is how globalString shows an unset global. Both were cleared just before, so a handler
  // call would have left a value here.
  EXPECT_EQ(globalString("got"), "<nil>");
  EXPECT_EQ(globalString("gotName"), "<nil>");
}

TEST_F(GxLuaEngineTest, EventArgumentsKeepTheirKindsAndOrder) {
  // select('#', ...) counts the arguments even when some are nil, so the returned number is the
  // true argument count.
  run("function collect(...) args = {...} n = select('#', ...) return n end");
  GxArray* args = GxArray::create();
  args->addObject(GxInteger::create(3));
  args->addObject(GxString::create("word"));
  args->addObject(GxDouble::create(0.1));
  args->addObject(GxFloat::create(2.5f));
  args->addObject(GxBool::create(true));
  // An object that is not one of the value types is passed as an object, and its type name in Lua
  // is the base GxObject, not GxArray.
  args->addObject(GxArray::create());
  EXPECT_EQ(m_engine->executeEventWithArgs(handlerOf("collect"), args), 6);
  run("kinds = type(args[1]) .. type(args[2]) .. type(args[3]) .. type(args[4]) .. type(args[5]) .. "
      "tolua.type(args[6]) second = args[2] third = args[3] fourth = args[4]");
  EXPECT_EQ(globalString("kinds"), "numberstringnumbernumberbooleanGxObject");
  EXPECT_EQ(globalString("second"), "word");
  // A GxDouble is narrowed to float on its way to Lua, so 0.1 arrives as 0.1f and no longer equals
  // the double. 2.5 is exact in both types and shows no difference.
  EXPECT_EQ(globalNumber("third"), static_cast<double>(0.1f));
  EXPECT_NE(globalNumber("third"), 0.1);
  EXPECT_EQ(globalNumber("fourth"), 2.5);
  EXPECT_EQ(m_engine->executeEventWithArgs(handlerOf("collect"), nullptr), 0);
}

TEST_F(GxLuaEngineTest, ParseConfigCallsTheScriptHook) {
  // With no hook defined the answer is false and the missing name is logged. Once it exists, its
  // boolean result is passed through: kind 2 gives true, kind 3 gives false.
  std::string out = captureStdout([&] { EXPECT_FALSE(m_engine->parseConfig(1, "x")); });
  EXPECT_EQ(out, "Gx: [LUA ERROR] name '__onParseConfig' does not represent a Lua function\n");
  run("function __onParseConfig(kind, text) seen = kind .. ':' .. text return kind == 2 end");
  EXPECT_TRUE(m_engine->parseConfig(2, "a=b"));
  EXPECT_EQ(globalString("seen"), "2:a=b");
  EXPECT_FALSE(m_engine->parseConfig(3, ""));
}

TEST_F(GxLuaEngineTest, EventsOfSendersWithoutHandlersAreIgnored) {
  EXPECT_EQ(m_engine->executeNodeEvent(nullptr, 5), 0);
  EXPECT_EQ(m_engine->executeLayerTouchEvent(nullptr, 4, nullptr), 0);
  EXPECT_EQ(m_engine->executeLayerKeypadEvent(nullptr, 3), 0);
}

TEST_F(GxLuaEngineTest, TimedWaitResumesOnTheUpdateThatCrossesZero) {
  run("resumed = 0");
  startWaiting("coroutine.yield(1.5) resumed = resumed + 1");
  // 1.5 - 0.5 = 1.0, 0.5, 0.0 (still waiting), then below zero.
  EXPECT_EQ(updatesThatResumed(6, 0.5f), std::vector<int>{4});
  EXPECT_EQ(m_engine->getWaitingThreadCount(), 0u);
}

TEST_F(GxLuaEngineTest, AYieldKeepsTheCoroutineWithItsNewWait) {
  run("resumed = 0");
  // Time left over from a step is not carried into the next wait. The first 0.25 step overshoots
  // 0.1 by 0.15, yet the new wait starts at the full 1.0; with the surplus deducted it would end
  // on update 5 instead of 6.
  startWaiting("coroutine.yield(0.1) resumed = 1 coroutine.yield(1.0) resumed = 2 coroutine.yield('soon') resumed = 3");
  // 1.0 takes four more steps of 0.25 to reach 0 and a fifth to pass it; a non-number yield waits 0.
  EXPECT_EQ(updatesThatResumed(8, 0.25f), (std::vector<int>{1, 6, 7}));
  EXPECT_EQ(globalNumber("resumed"), 3);
  EXPECT_EQ(m_engine->getWaitingThreadCount(), 0u);
}

TEST_F(GxLuaEngineTest, EventWaitResumesOnceItsIdIsNoLongerBlocked) {
  run("resumed = 0");
  m_engine->blockEventId(3);
  // A negative yield names an event id instead of a time, and its fraction is dropped, so -3.5
  // waits for id 3.
  startWaiting("coroutine.yield(-3.5) resumed = 1");
  // Thirty seconds pass here without effect, because elapsed time does not end an event wait.
  EXPECT_TRUE(updatesThatResumed(3, 10.f).empty());
  m_engine->unblockEventId(3);
  EXPECT_EQ(updatesThatResumed(2, 0.f), std::vector<int>{1});

  // `resumed` is already 1, so without the reset the next coroutine's assignment would not show up
  // as a change.
  run("resumed = 0");
  // Id 9 was not blocked, so this wait ends on the first update even with a step of 0.
  startWaiting("coroutine.yield(-9) resumed = 1");
  EXPECT_EQ(updatesThatResumed(1, 0.f), std::vector<int>{1});
}

TEST_F(GxLuaEngineTest, ResumeAllTimedWaitsSkipsTheRemainingTime) {
  run("resumed = 0");
  m_engine->blockEventId(4);
  startWaiting("coroutine.yield(100) resumed = 1");
  startWaiting("coroutine.yield(-4) resumed = 2");
  // The flag ends only the timed wait: 100 seconds are skipped with a step of 0, while the wait on
  // blocked id 4 stays and is the one still counted below.
  m_engine->setResumeAllTimedWaits(true);
  EXPECT_EQ(updatesThatResumed(1, 0.f), std::vector<int>{1});
  EXPECT_EQ(globalNumber("resumed"), 1);
  EXPECT_EQ(m_engine->getWaitingThreadCount(), 1u);
}

TEST_F(GxLuaEngineTest, AFailingCoroutineIsLoggedAndDropped) {
  startWaiting("coroutine.yield(0) error('broken wait')");
  // A wait of 0 with a step of 0 does not drop below zero, so the coroutine is not resumed yet and
  // nothing is logged.
  std::string out = captureStdout([&] { m_engine->update(0.f); });
  EXPECT_EQ(out, "");
  out = captureStdout([&] { m_engine->update(0.1f); });
  EXPECT_EQ(gxtest::countOf(out, "Gx: Lua Error on resuming thread: "), 1) << out;
  EXPECT_NE(out.find("broken wait"), std::string::npos);
  EXPECT_EQ(m_engine->getWaitingThreadCount(), 0u);

  // A value that is not a coroutine is refused but still popped, so the caller has nothing to
  // clean up in either case.
  lua_pushinteger(L, 1);
  EXPECT_EQ(m_engine->addWaitingThread(1.0), LUA_NOREF);
  EXPECT_EQ(lua_gettop(L), 0);
}

// The shared engine is its own owner: a caller may hold the bare pointer across frames, and
// only a purge starts a new engine, whose Lua state is fresh.
TEST(GxLuaEngineLifetimeTest, TheSharedEngineLastsUntilPurgedAndANewOneFollows) {
  GxLuaEngine* first = GxLuaEngine::sharedEngine();
  // Draining the pool shows that the engine does not depend on a pending autorelease to stay
  // alive.
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
  EXPECT_EQ(first->executeString("marker = 1 return marker"), 1);
  EXPECT_EQ(GxLuaEngine::sharedEngine(), first);

  // This extra reference carries the first engine through the purge. It also keeps its address in
  // use, so the pointer comparison below cannot be fooled by reused memory.
  first->retain();
  GxLuaEngine::purgeSharedEngine();
  EXPECT_EQ(first->executeString("return marker"), 1) << "who retained it keeps it";
  GxLuaEngine* second = GxLuaEngine::sharedEngine();
  EXPECT_NE(second, first);
  // `marker` was set only in the first engine's state, so nil here proves that the second one has
  // a state of its own.
  second->executeString("return marker");
  lua_State* L = second->getLuaState();
  lua_getglobal(L, "marker");
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 1);
  first->release();
  GxLuaEngine::purgeSharedEngine();
  GxLuaEngine::purgeSharedEngine();  // nothing left to drop
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
}

// A worker holding the engine's lock keeps every entry of another thread waiting until it lets
// go; the same thread may enter again while it holds it.
TEST_F(GxLuaEngineTest, EntriesWaitForTheThreadThatHoldsTheLock) {
  std::atomic<bool> held{false};
  std::atomic<bool> release{false};
  std::thread worker([&] {
    std::lock_guard<std::recursive_mutex> lock(m_engine->getMutex());
    // executeString enters the engine while this thread already holds its mutex, which works
    // because the mutex is recursive.
    EXPECT_EQ(m_engine->executeString("return 3"), 3);
    held = true;
    while (!release) std::this_thread::yield();
    m_engine->executeString("order = 'worker'");
  });
  while (!held) std::this_thread::yield();
  // This must come before the next call: the worker keeps the lock until it sees `release`, so
  // entering the engine first would block both threads for good.
  release = true;
  // `order` is nil until the worker sets it, and joining nil to a string is a Lua error. The
  // result 1 is therefore already evidence that the worker's call ran first.
  EXPECT_EQ(m_engine->executeString("order = order .. ', main' return 1"), 1);
  worker.join();
  EXPECT_EQ(globalString("order"), "worker, main");
}
