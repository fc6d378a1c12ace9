/*
 * Uses the bindings with a running director: scripts create nodes, schedules, observers and
 * actions, and `frame` moves time forward so that their handlers fire. The handlers leave counters
 * or lists in globals, which are read after the frames have run. Where only the event routing
 * matters, the node's callbacks are called directly instead.
 */
#include <gtest/gtest.h>
#include <tolua++.h>

#include "GxLuaTestSupport.h"
#include "nodes/GxNode.h"
#include "scheduling/GxScheduler.h"

using namespace gx;

namespace {

class GxLuaSceneGraphTest : public gxtest::GxLuaDirectorTest {};

}  // namespace

TEST_F(GxLuaSceneGraphTest, NodeEventsReachTheRegisteredHandlerByName) {
  run("events = {} node = GxNode:create() node:registerScriptHandler(function(event) events[#events + 1] = event end)");
  lua_getglobal(L, "node");
  auto* node = static_cast<GxNode*>(tolua_tousertype(L, -1, nullptr));
  lua_pop(L, 1);
  ASSERT_NE(node, nullptr);
  EXPECT_GT(node->getScriptHandler(), 0);

  // The node is in no scene, so its life cycle is played by hand. The list below must show the
  // events in this same order.
  node->onEnter();
  node->onEnterTransitionFinish();
  node->onExitTransitionStart();
  node->onExit();
  node->cleanup();
  // Event 5 is not one of the known node events, so it answers 0 and adds no sixth name to the
  // list.
  EXPECT_EQ(m_engine->executeNodeEvent(node, 5), 0);
  run("list = table.concat(events, ',')");
  EXPECT_EQ(globalString("list"), "enter,enterTransitionFinish,exitTransitionStart,exit,cleanup");
}

TEST_F(GxLuaSceneGraphTest, BindingsRefuseANonFunctionHandler) {
  // The argument is rejected at registration, so a wrong type shows up there and not when an event
  // later fires.
  const std::string out = run("GxNode:create():registerScriptHandler(5)");
  EXPECT_NE(out.find("[not function]"), std::string::npos) << out;
  EXPECT_EQ(gxtest::countOf(out, "[LUA ERROR]"), 1) << out;
}

TEST_F(GxLuaSceneGraphTest, ScheduledScriptFunctionsAndNodeUpdatesGetTheirTicks) {
  run("ticks = 0 updates = 0 "
      "entry = GxDirector:sharedDirector():getScheduler():scheduleScriptFunc(function(dt) ticks = ticks + 1 "
      "lastTick = dt end, 0.5, false) "
      "node = GxNode:create() node:onEnter() "
      "node:scheduleUpdateWithPriorityLua(function(dt) updates = updates + 1 end, 0)");
  // Four frames of 0.25 make one second. The 0.5 interval is filled by two frames, so the function
  // receives the summed 0.5 and not the frame time, while the node's update runs on each frame.
  // The tick count has only a lower bound, so the test does not fix when the first interval
  // starts.
  for (int i = 0; i < 4; ++i) frame(0.25);
  EXPECT_GE(globalNumber("ticks"), 1);
  EXPECT_DOUBLE_EQ(globalNumber("lastTick"), 0.5);
  EXPECT_EQ(globalNumber("updates"), 4);

  // Both the entry and the node are stopped. The single frame of 1.0 that follows spans two
  // intervals, so a schedule still active would be noticed.
  run("GxDirector:sharedDirector():getScheduler():unscheduleScriptEntry(entry) node:onExit() ticks = 0");
  frame(1.0);
  EXPECT_EQ(globalNumber("ticks"), 0);
}

TEST_F(GxLuaSceneGraphTest, NotificationsReachScriptObservers) {
  run("seen = nil target = GxNode:create() "
      "GxNotificationCenter:sharedNotificationCenter():registerScriptObserver(target, function(name) seen = name end, "
      "'levelWon') GxNotificationCenter:sharedNotificationCenter():postNotification('levelWon')");
  EXPECT_EQ(globalString("seen"), "levelWon");
  // The notification center is shared, so the observer is removed and does not outlast the test.
  run("GxNotificationCenter:sharedNotificationCenter():unregisterScriptObserver(target, 'levelWon')");
}

// Once installed, the engine's coroutine waits run with the director's frames.
TEST_F(GxLuaSceneGraphTest, CoroutineWaitsAdvanceWithTheFrames) {
  // This coroutine has not been started yet, so the engine's first resume runs it from the
  // beginning.
  run("resumed = 0 co = coroutine.create(function() resumed = 1 end)");
  lua_getglobal(L, "co");
  // The wait of 0.1 falls to 0.05 after the first frame and drops below zero in the second, which
  // is when the coroutine runs.
  m_engine->addWaitingThread(0.1);
  frame(0.05);
  EXPECT_EQ(globalNumber("resumed"), 0);
  frame(0.1);
  EXPECT_EQ(globalNumber("resumed"), 1);
}

TEST_F(GxLuaSceneGraphTest, ScriptsDriveNodesAndActions) {
  run("local parent = GxNode:create() local child = GxNode:create() parent:addChild(child, 2, 7) "
      "child:setPosition(GxPoint(3, 4)) "
      "value = parent:getChildrenCount() .. ',' .. parent:getChildByTag(7):getPosition().x .. ',' .. "
      "tolua.type(parent:getChildByTag(7)) .. ',' .. GxDirector:sharedDirector():getActionManager()"
      ":numberOfRunningActionsInTarget(child)");
  // The parts are the child count, the child's x, its type when fetched by tag 7, and its number
  // of running actions.
  EXPECT_EQ(globalString("value"), "1,3,GxNode,0");
}

TEST_F(GxLuaSceneGraphTest, CallFunctionActionsFireTheirHandlers) {
  // Scripts keep what outlives the frame's pool.
  run("node = GxNode:create() node:retain() node:setTag(5) node:onEnter() calls = {} "
      "node:runAction(GxSequence:createWithTwoActions(GxMoveBy:create(0.5, gxp(10, 0)), "
      "GxCallFuncN:create(function(target) calls[#calls + 1] = tolua.type(target) .. target:getTag() end))) "
      "node:runAction(GxCallFunc:create(function(...) calls[#calls + 1] = 'args' .. select('#', ...) end))");
  // The frames add up to 0.8 seconds, enough for the 0.5 second move and the callback after it.
  for (int i = 0; i < 4; ++i) frame(0.2);
  run("list = table.concat(calls, ',') x = node:getPositionX() node:onExit() node:release()");
  // The plain call action is instant and fires first, with no arguments at all, not even a nil.
  // The other one waits for the move to end and receives the node as its target.
  EXPECT_EQ(globalString("list"), "args0,GxNode5");
  EXPECT_FLOAT_EQ(static_cast<float>(globalNumber("x")), 10.f);
}

TEST_F(GxLuaSceneGraphTest, ACopiedCallFunctionActionHasItsOwnHandler) {
  // The copy is returned as an owned reference, so the script autoreleases it. Two different
  // positive ids show that the actions do not share one handler registration, though both run the
  // same function and bring the count to 2.
  run("count = 0 local a = GxCallFunc:create(function() count = count + 1 end) "
      "local b = tolua.cast(a:copy(), 'GxCallFunc') b:autorelease() "
      "differ = tostring(a:getScriptHandler() ~= b:getScriptHandler() and b:getScriptHandler() > 0) "
      "a:execute() b:execute()");
  EXPECT_EQ(globalString("differ"), "true");
  EXPECT_EQ(globalNumber("count"), 2);
}

TEST_F(GxLuaSceneGraphTest, ATargetedActionWithoutATargetRunsAndMovesNothing) {
  run("runner = GxNode:create() runner:retain() runner:onEnter() "
      "runner:runAction(GxTargetedAction:create(nil, GxSequence:createWithTwoActions(GxMoveTo:create(0.2, gxp(5, 5)), "
      "GxScaleBy:create(0.2, 2))))");
  // The two 0.2 second steps are over well within these four frames, so a count of 0 running
  // actions means that the sequence finished and did not hang on the missing target.
  for (int i = 0; i < 4; ++i) frame(0.2);
  run("x = runner:getPositionX() running = GxDirector:sharedDirector():getActionManager()"
      ":numberOfRunningActionsInTarget(runner) runner:onExit() runner:release()");
  EXPECT_EQ(globalNumber("x"), 0);
  EXPECT_EQ(globalNumber("running"), 0);
}
