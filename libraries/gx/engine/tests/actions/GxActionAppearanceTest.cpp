/*
 * Checks blinking, fading and tinting actions against worked values on a colour-capable node. Most
 * cases use the fixture's helper to start an action and jump straight to a progress value;
 * blinking is stepped in seconds instead, and the last test runs whole actions on a plain node.
 * Tables cover rounding, wrap-around and starting values.
 */
#include <gtest/gtest.h>

#include "GxActionTestSupport.h"
#include "GxEngineTest.h"
#include "actions/GxActionAppearance.h"
#include "nodes/GxNodeRGBA.h"

using namespace gx;
using namespace gxtest;

namespace {

class GxActionAppearanceTest : public GxEngineTest {
 protected:
  void SetUp() override {
    GxEngineTest::SetUp();
    node = GxNodeRGBA::create();
  }
  // Skips the action's clock: t is progress from 0 to 1, not seconds. Starting comes first so that
  // the action can take its starting values from the node, which must be set up before this call.
  void at(GxActionInterval* action, float t) {
    action->startWithTarget(node);
    action->update(t);
  }

  GxNodeRGBA* node = nullptr;
};

TEST_F(GxActionAppearanceTest, BlinkHidesTheFirstHalfOfEachBlinkAndRestoresVisibility) {
  for (bool visibleBefore : {true, false}) {
    SCOPED_TRACE(visibleBefore);
    node->setVisible(visibleBefore);
    GxBlink* blink = GxBlink::create(3, 3);
    blink->startWithTarget(node);
    // Elapsed 0, 0.75, 1.25, 1.75, 2.25, 2.75 s: first and second halves of each second.
    std::vector<bool> seen;
    for (float dt : {0.0f, 0.75f, 0.5f, 0.5f, 0.5f, 0.5f}) {
      blink->step(dt);
      seen.push_back(node->isVisible());
    }
    EXPECT_EQ((std::vector<bool>{false, true, false, true, false, true}), seen);
    // Brings the elapsed time from 2.75 to the full 3 seconds.
    blink->step(0.25f);
    EXPECT_TRUE(blink->isDone());
    blink->stop();
    // The run that began hidden is the telling one: the last state seen above was visible, so
    // false has to be brought back.
    EXPECT_EQ(visibleBefore, node->isVisible());
  }
}

TEST_F(GxActionAppearanceTest, OpacityTable) {
  struct Row {
    const char* name;
    GxActionInterval* action;
    uint8_t before;
    float t;
    uint8_t expected;
  };
  // Fade in ignores the opacity it finds, hence 0 rather than 90 at t = 0. Fade to starts from the
  // present value: 200 + (100 - 200) * 0.5 = 150.
  const Row rows[] = {
      {"fade in", GxFadeIn::create(1), 0, 0.5f, 127},  // 127.5 truncated
      {"fade in", GxFadeIn::create(1), 0, 1, 255},           {"fade in", GxFadeIn::create(1), 90, 0, 0},
      {"fade out", GxFadeOut::create(1), 255, 0.5f, 127},    {"fade out", GxFadeOut::create(1), 255, 1, 0},
      {"fade to", GxFadeTo::create(1, 100), 200, 0.5f, 150}, {"fade to", GxFadeTo::create(1, 100), 0, 0.25f, 25},
      {"fade to", GxFadeTo::create(1, 100), 0, 1, 100},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.name << " from " << int(row.before) << " at " << row.t);
    node->setOpacity(row.before);
    at(row.action, row.t);
    EXPECT_EQ(row.expected, node->getOpacity());
  }
}

TEST_F(GxActionAppearanceTest, ColourTable) {
  struct Row {
    const char* name;
    GxActionInterval* action;
    gxColor3B before;
    float t;
    gxColor3B expected;
  };
  // Tint to interpolates from the present colour: 55 + (255 - 55) * 0.5 = 155. Tint by adds a
  // share of its delta: 10 + 50 * 0.5 = 35. Results outside 0 to 255 wrap modulo 256, so 300 gives
  // 44 and -10 gives 246.
  const Row rows[] = {
      {"tint to", GxTintTo::create(1, 0, 100, 255), {200, 0, 55}, 0.5f, {100, 50, 155}},
      {"tint to", GxTintTo::create(1, 0, 100, 255), {200, 0, 55}, 1, {0, 100, 255}},
      {"tint by", GxTintBy::create(1, 100, 0, 0), {200, 10, 10}, 1, {44, 10, 10}},  // 300 wraps
      {"tint by", GxTintBy::create(1, -20, 50, -10), {200, 10, 10}, 0.5f, {190, 35, 5}},
      {"tint by", GxTintBy::create(1, 0, 0, -20), {0, 0, 10}, 1, {0, 0, 246}},  // -10 wraps
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.name << " at " << row.t);
    node->setColor(row.before);
    at(row.action, row.t);
    const gxColor3B color = node->getColor();
    EXPECT_EQ(row.expected.r, color.r);
    EXPECT_EQ(row.expected.g, color.g);
    EXPECT_EQ(row.expected.b, color.b);
  }
}

TEST_F(GxActionAppearanceTest, ReversesAndCopies) {
  node->setColor(gxColor3B{100, 100, 100});
  GxTintBy* tint = GxTintBy::create(2, -30, 40, -50);
  auto* copy = gxAutorelease(static_cast<GxTintBy*>(tint->copy()));
  EXPECT_EQ(2.0f, copy->getDuration());
  // Progress 1 applies the copy's full delta: 100 - 30 = 70, 100 + 40 = 140, 100 - 50 = 50. The
  // reverse then starts from that colour and returns to 100 in each channel.
  at(copy, 1);
  EXPECT_EQ(70, node->getColor().r);
  EXPECT_EQ(140, node->getColor().g);
  EXPECT_EQ(50, node->getColor().b);
  at(copy->reverse(), 1);
  EXPECT_EQ(100, node->getColor().r);
  EXPECT_EQ(100, node->getColor().g);
  EXPECT_EQ(100, node->getColor().b);

  EXPECT_NE(nullptr, dynamic_cast<GxFadeOut*>(GxFadeIn::create(1)->reverse()));
  EXPECT_NE(nullptr, dynamic_cast<GxFadeIn*>(GxFadeOut::create(1)->reverse()));
  EXPECT_NE(nullptr, dynamic_cast<GxBlink*>(GxBlink::create(1, 2)->reverse()));
  GxActionInterval* none = GxFadeTo::create(1, 5);
  // Fade to has no reverse and returns null; the capture takes up whatever is printed meanwhile,
  // and its text is not checked.
  captureStdout([&] { none = none->reverse(); });
  EXPECT_EQ(nullptr, none);
  auto* fadeCopy = gxAutorelease(static_cast<GxFadeTo*>(GxFadeTo::create(3, 40)->copy()));
  node->setOpacity(0);
  at(fadeCopy, 1);
  EXPECT_EQ(40, node->getOpacity());
}

TEST_F(GxActionAppearanceTest, NodesWithoutColourAreLeftAlone) {
  GxNode* plain = GxNode::create();
  for (GxActionInterval* action :
       std::vector<GxActionInterval*>{GxFadeIn::create(1), GxFadeOut::create(1), GxFadeTo::create(1, 9),
                                      GxTintTo::create(1, 1, 2, 3), GxTintBy::create(1, 1, 2, 3)}) {
    // Nothing is read back from the node: the check is that all five actions run the same way on a
    // target that is no GxNodeRGBA.
    EXPECT_EQ(2, runFrames(action, 1, 5, plain));
  }
}

}  // namespace
