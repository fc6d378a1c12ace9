/*
 * Tests how script text becomes items, and what those items do to a runner. Most tests parse a
 * text into the fixture's set, check the number and type of the items, then call createAction() or
 * apply() with a runner whose random source returns fixed values, so that random delays and jumps
 * have exact results.
 */
#include "framework/core/AnimationScript.h"

#include <gtest/gtest.h>

#include <memory>

#include "GxEngineTest.h"
#include "actions/GxActionFlip.h"
#include "actions/GxActionInterval.h"
#include "actions/GxAnimate.h"
#include "animation/GxAnimation.h"
#include "base/GxArray.h"
#include "framework/core/AnimationScriptItems.h"
#include "nodes/GxNode.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace {

using namespace zqutil;

class AnimationScriptTest : public gxtest::GxEngineTest {
 protected:
  void SetUp() override {
    GxEngineTest::SetUp();
    // Scripts can name only these two frames; the tests count on any other name being missing. A
    // null texture is enough because nothing is drawn.
    for (const char* name : {"a.png", "b.png"}) {
      gx::GxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
          gx::GxSpriteFrame::createWithTexture(nullptr, gx::GxRect(0, 0, 4, 4)), name);
    }
  }
  /// The items of a one-script set.
  const AnimationScript& parse(const std::string& text) {
    // Every text goes in under the same name, so a result has to be used before the next parse().
    set.addScript("main", text);
    return *set.getScript("main");
  }
  template <typename Item>
  static Item* as(const AnimationScript& script, size_t i) {
    // Null for an index past the end as well as for an item of another type, so a test can check
    // both at once.
    return i < script.size() ? dynamic_cast<Item*>(script[i].get()) : nullptr;
  }
  static unsigned int frameCount(const AnimationScript& script, size_t i) {
    auto* item = as<AnimationScript_Animation>(script, i);
    // An item that is no animation counts as 0 frames, which fails the comparison instead of
    // crashing.
    return item ? item->getAnimation()->getFrames()->count() : 0;
  }

  AnimationScriptSet set;
};

// A frame is repeated once per delay unit in its duration. With the unit set to 0.1, 0.2 gives 2
// frames; in the last case 0.1 gives 2 and the two frames without a duration 1 each, 4 in all.
TEST_F(AnimationScriptTest, FrameDurationsRepeatFrames) {
  struct Case {
    const char* text;
    unsigned int frames;
  };
  const Case cases[] = {
      {"frame: a.png 0.2", 4},                     // 0.2 / 0.05
      {"frame: a.png 0.07", 1},                    // below two units: once
      {"frame: a.png", 1},
      {"frame-delay: 0.1\nframe: a.png 0.2", 2},
      {"a.png 0.1\nb.png\nframe: a.png", 4},       // bare frame names continue the item
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const AnimationScript& script = parse(c.text);
    ASSERT_EQ(script.size(), 1u);
    EXPECT_EQ(frameCount(script, 0), c.frames);
  }
}

TEST_F(AnimationScriptTest, LinesThatFormNoItem) {
  // b.PNG is no frame line; missing frames make no item but their lines are consumed.
  EXPECT_EQ(parse("b.PNG").size(), 0u);
  const AnimationScript& script = parse("frame: missing.png 1\nmissing2.png\nend");
  // Neither missing frame leaves an empty animation behind, so `end` is the first item.
  ASSERT_EQ(script.size(), 1u);
  EXPECT_NE(as<AnimationScript_End>(script, 0), nullptr);
  // Unknown words and blank lines are passed over, and the extra word after the sound name does
  // not spoil its line.
  EXPECT_EQ(parse("unknown words\n\nsound: menu/click extra").size(), 1u);
}

TEST_F(AnimationScriptTest, CommandsAndTheirActions) {
  int draws = 0;
  // The first draw returns 0.5 and later ones 0.25. The second delay comes out as 0.75, so the
  // first value was used up before it; otherwise it would be 0.5 + 0.5 × 1 = 1.
  AnimationScriptRunner runner([&] { return ++draws == 1 ? 0.5f : 0.25f; });
  const AnimationScript& script =
      parse("delay: 0.5\ndelay: 0.5 1.5\nflip_x\nflip_y 0\nsound: hit/sword\necho: hello\nend\nframe: a.png");
  ASSERT_EQ(script.size(), 8u);
  auto* fixed = dynamic_cast<gx::GxDelayTime*>(script[0]->createAction(runner));
  ASSERT_NE(fixed, nullptr);
  EXPECT_FLOAT_EQ(fixed->getDuration(), 0.5f);
  auto* drawn = dynamic_cast<gx::GxDelayTime*>(script[1]->createAction(runner));
  ASSERT_NE(drawn, nullptr);
  EXPECT_FLOAT_EQ(drawn->getDuration(), 0.75f);  // 0.5 + 0.25 × 1
  // A flip without an argument is on; 0 turns it off.
  EXPECT_TRUE(as<AnimationScript_FlipX>(script, 2)->getFlag());
  EXPECT_NE(dynamic_cast<gx::GxFlipX*>(script[2]->createAction(runner)), nullptr);
  EXPECT_FALSE(as<AnimationScript_FlipY>(script, 3)->getFlag());
  EXPECT_EQ(as<AnimationScript_Sound>(script, 4)->getSoundName(), "hit/sword");
  // A sound gives the node no action to run, so callers of createAction() have to expect null.
  EXPECT_EQ(script[4]->createAction(runner), nullptr);
  const std::string log = gxtest::captureStdout([&] { script[5]->apply(runner); });
  EXPECT_EQ(log, "Gx:  hello\n");  // the blank after the colon stays
  EXPECT_FALSE(runner.isFinished());
  script[6]->apply(runner);
  EXPECT_TRUE(runner.isFinished());
  EXPECT_NE(dynamic_cast<gx::GxAnimate*>(script[7]->createAction(runner)), nullptr);
}

TEST_F(AnimationScriptTest, NextJumpsByWeight) {
  set.addScript("idle", "echo: idle");
  set.addScript("walk", "echo: walk");
  // Consecutive `next` lines merge into one item with two targets; a target without a weight gets
  // 1.
  const AnimationScript& script = parse("next: idle\nnext: walk 3");
  ASSERT_EQ(script.size(), 1u);
  auto* next = as<AnimationScript_Next>(script, 0);
  ASSERT_NE(next, nullptr);
  ASSERT_EQ(next->getTargets().size(), 2u);
  EXPECT_FLOAT_EQ(next->getTargets()[0].second, 1);
  EXPECT_FLOAT_EQ(next->getTargets()[1].second, 3);

  struct Case {
    float r;
    const char* expected;
  };
  // The weights 1 and 3 add up to 4. 0.5 × 4 = 2 lies past the first target's share of 1, so walk
  // is chosen; 0.25 × 4 = 1 falls exactly on the limit and still belongs to idle.
  for (const Case& c : {Case{0.5f, "walk"}, Case{0.25f, "idle"}, Case{0.0f, "idle"}}) {
    SCOPED_TRACE(c.r);
    AnimationScriptRunner runner([&] { return c.r; });
    // Starts away from 0, so the check below proves that the jump resets the position.
    runner.setPosition(3);
    next->apply(runner);
    EXPECT_EQ(runner.getScript(), set.getScript(c.expected));
    EXPECT_EQ(runner.getPosition(), 0u);
  }
}

TEST_F(AnimationScriptTest, SwitchingStopsTheCurrentAction) {
  gx::GxNode* node = gx::GxNode::create();
  // Keeps the node alive until the matching release() at the end.
  node->retain();
  node->onEnter();
  AnimationScriptRunner runner(nullptr);
  // No time passes in this test, so the delay can leave the node only by being stopped.
  gx::GxAction* wait = gx::GxDelayTime::create(10);
  node->runAction(wait);
  runner.setCurrentAction(wait);
  // No script was added under this name; the switch has to stop the running action all the same.
  runner.switchToScript(set.getScript("none"));
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
  EXPECT_EQ(runner.getCurrentAction(), nullptr);
  node->onExit();
  node->release();
}

}  // namespace
