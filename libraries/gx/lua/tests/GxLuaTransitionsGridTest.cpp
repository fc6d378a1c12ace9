/*
 * Drives scene transitions, a grid action and a particle batch node from Lua scripts in a headless
 * engine. The fixture starts a first scene and leaves the Lua globals `director` and `first` for
 * the tests. A test passes a script to value(), which hands the global `value` back as text, and
 * then steps frames so that timed work can finish.
 */
#include <gtest/gtest.h>

#include <string>

#include "GxHeadlessTest.h"
#include "GxLuaTestSupport.h"

using namespace gx;

namespace {

/// Headless engine with the Lua engine installed and a first scene running.
class GxLuaTransitionsGridTest : public gxtest::GxLuaFixture<gxtest::GxHeadlessTest> {
 protected:
  void SetUp() override {
    GxLuaFixture::SetUp();
    ASSERT_EQ(value("director = GxDirector:sharedDirector() first = GxScene:create() first:setTag(1) "
                    "director:runWithScene(first) value = 'ok'"),
              "ok");
    runFrames(1);
  }
  void TearDown() override {
    // Empties the pools on both sides of the base teardown: the first pass takes what the test
    // left, the second what the teardown itself added.
    GxAutoreleasePoolStack::sharedStack()->clearAll();
    GxLuaFixture::TearDown();
    GxAutoreleasePoolStack::sharedStack()->clearAll();
  }
  /// Runs `code`, which must not raise; returns the global `value` as text.
  std::string value(const std::string& code) {
    // Without this reset a script that sets nothing would return the result of the one before it.
    run("value = nil");
    const std::string out = run(code);
    EXPECT_EQ(out.find("[LUA ERROR]"), std::string::npos) << out;
    return globalString("value");
  }
};

TEST_F(GxLuaTransitionsGridTest, ATransitionReplacesTheSceneThroughTheDirector) {
  EXPECT_EQ(value("local s = GxScene:create() s:setTag(2) "
                  "local t = GxTransitionCrossFade:create(0.1, s) director:replaceScene(t) "
                  "value = t:getDuration() > 0.09 and t:getInScene():getTag() == 2 and 'ok' or 'bad'"),
            "ok");
  runFrames(30);
  // The transition takes 0.1 s, so after these frames the running scene is the incoming one, tag
  // 2, and no longer the transition.
  EXPECT_EQ(value("value = director:getRunningScene():getTag()"), "2");
}

TEST_F(GxLuaTransitionsGridTest, EveryTransitionFamilyIsCreatedFromScripts) {
  const char* rows[] = {
      "GxTransitionFlipX:create(0.5, GxScene:create(), kGxTransitionOrientationRightOver)",
      "GxTransitionZoomFlipAngular:create(0.5, GxScene:create(), kGxTransitionOrientationUpOver)",
      "GxTransitionMoveInT:create(0.5, GxScene:create())",
      "GxTransitionSlideInB:create(0.5, GxScene:create())",
      "GxTransitionFade:create(0.5, GxScene:create(), gxc3(255, 0, 0))",
      "GxTransitionSplitRows:create(0.5, GxScene:create())",
      "GxTransitionFadeDown:create(0.5, GxScene:create())",
      "GxTransitionPageTurn:create(0.5, GxScene:create(), true)",
      "GxTransitionProgressRadialCW:create(0.5, GxScene:create())",
      "GxTransitionProgressOutIn:create(0.5, GxScene:create())",
  };
  for (const char* row : rows) {
    SCOPED_TRACE(row);
    // The expected type is the row's text before its first colon, so the first row expects
    // GxTransitionFlipX.
    EXPECT_EQ(value(std::string("value = tolua.type(") + row + ")"),
              std::string(row).substr(0, std::string(row).find(':')));
  }
  // Lua's .. joins the two constants as text: 0 and 1 give "01".
  EXPECT_EQ(value("value = kGxTransitionOrientationLeftOver .. kGxTransitionOrientationDownOver"), "01");
}

TEST_F(GxLuaTransitionsGridTest, AGridActionRunsOnANodeToItsEnd) {
  // `node` is global because the second script needs it; the amplitude is set to 8 after creation,
  // so the 8 read back comes from the setter.
  EXPECT_EQ(value("node = GxLayerColor:create(gxc4b(255, 0, 0, 255), 64, 64) first:addChild(node) "
                  "local waves = GxWaves3D:create(0.1, GxSize(4, 4), 2, 5) waves:setAmplitude(8) "
                  "node:runAction(GxSequence:createWithTwoActions(waves, GxStopGrid:create())) "
                  "value = waves:getAmplitude()"),
            "8");
  runFrames(30);
  EXPECT_EQ(value("value = node:numberOfRunningActions()"), "0");
}

TEST_F(GxLuaTransitionsGridTest, AParticleBatchNodeTakesSystemsOfItsTexture) {
  EXPECT_EQ(value("local sun = GxParticleSun:create() "
                  "local batch = GxParticleBatchNode:createWithTexture(sun:getTexture(), 10) "
                  "batch:addChild(sun) first:addChild(batch) "
                  "value = batch:getChildrenCount() .. ' ' .. tolua.type(batch:getTextureAtlas())"),
            "1 GxTextureAtlas");
  runFrames(2);
}

}  // namespace
