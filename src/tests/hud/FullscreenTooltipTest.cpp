/*
 * Exercises two states that cover the screen and close on input: the tooltip with a round hole
 * around its target, and the plain blocking state with a callback. Both are pushed on a UiStack in
 * the scene and need a step before they can be examined or touched. The tooltip ignores touches
 * until its cover has faded in, then fades out before it leaves the stack.
 */
#include <gtest/gtest.h>

#include "core/GameEventDispatcher.h"
#include "hud/FullscreenTooltip.h"
#include "hud/TooltipNode.h"
#include "hud/UiBlockState.h"
#include "layers/GxLayerColor.h"
#include "nodes/GxScene.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/UiStack.h"

namespace vorrak {
namespace {

class FullscreenTooltipTest : public test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    stack = util::UiStack::create();
    scene->addChild(stack);
  }
  void TearDown() override {
    // A shown tooltip posts message 207; the process-wide bus is not stepped once this test's
    // director has gone, so deliver what is queued rather than leave it to the next test.
    for (int i = 0; i < 4; ++i) GameEventDispatcher::getInstance()->update(0);
    UiTest::TearDown();
  }
  /// A tooltip pointing at a fixed rectangle of the screen.
  static TooltipNode* tooltipAt(const gx::GxRect& target) {
    TooltipNode* tooltip = TooltipNode::create(0);
    tooltip->setText("T_TUTORIAL_HINT");
    tooltip->setState(TooltipNode::kUnfolded);
    // The tooltip is given no target node, so the fixed rectangle alone says where it points.
    tooltip->setTarget(nullptr);
    tooltip->setTargetRect(target);
    return tooltip;
  }

  util::UiStack* stack = nullptr;
};

TEST_F(FullscreenTooltipTest, TheHoleIsRoundAroundTheTargetsCentre) {
  FullscreenTooltip* state = FullscreenTooltip::create(tooltipAt({100, 100, 40, 10}));
  ASSERT_NE(state, nullptr);
  stack->pushState(state);
  step();
  // The rectangle's centre is 100 + 40 / 2 = 120 and 100 + 10 / 2 = 105. The radius is half the
  // longer side, 20, so a flat target still fits across the hole.
  EXPECT_EQ(state->getHighlight(), (std::array<float, 4>{120, 105, 20, 0}));
  ASSERT_NE(state->getShader(), nullptr) << "the cover program is built from shaders/tutorial_tooltip";
  EXPECT_GE(state->getHighlightUniform(), 0);
}

TEST_F(FullscreenTooltipTest, TouchesAreSwallowedAndOnlyOneEndingAfterTheFadeInCloses) {
  FullscreenTooltip* state = FullscreenTooltip::create(tooltipAt({300, 200, 20, 20}));
  stack->pushState(state);
  step();
  stepFor(0.2);
  // This touch ends before the fade-in is over: it is swallowed and must not be remembered as a
  // request to close later.
  tap(240, 160);
  step();
  EXPECT_FALSE(state->isClosable());
  EXPECT_NE(state->getParent(), nullptr);
  stepFor(0.25);
  EXPECT_TRUE(state->isClosable());
  EXPECT_EQ(state->getCover()->getOpacity(), 192);
  // The stack lets go of the state once it has faded out, so this reference keeps the getParent
  // check afterwards valid.
  state->retain();
  tap(240, 160);
  stepFor(0.3);
  EXPECT_NE(state->getParent(), nullptr);  // fading out for 0.4 s
  // In total 0.45 s have passed since the closing touch, just beyond the fade.
  stepFor(0.15);
  EXPECT_EQ(state->getParent(), nullptr);
  state->release();
}

TEST_F(FullscreenTooltipTest, EachTooltipOwnsItsCoverProgram) {
  FullscreenTooltip* first = FullscreenTooltip::create(tooltipAt({0, 0, 40, 40}));
  FullscreenTooltip* second = FullscreenTooltip::create(tooltipAt({200, 100, 100, 20}));
  second->retain();  // until it is pushed, after the first one's frame
  ASSERT_NE(first->getShader(), nullptr);
  EXPECT_NE(first->getShader(), second->getShader());
  stack->pushState(first);
  step();
  stack->pushState(second);
  second->release();
  step();
  // Half the longer side is 40 / 2 = 20 for the first and 100 / 2 = 50 for the second. With shared
  // values, pushing the second would have overwritten the first.
  EXPECT_EQ(first->getHighlight()[2], 20);
  EXPECT_EQ(second->getHighlight()[2], 50);
}

TEST_F(FullscreenTooltipTest, ABlockStateClosesOnTheBackKeyJustAsOnATouch) {
  int touched = 0;
  UiBlockState* byTouch = UiBlockState::create([&touched] { ++touched; });
  stack->pushState(byTouch);
  step();
  EXPECT_FALSE(byTouch->hidesHud());
  tap(50, 50);
  step();
  step();
  EXPECT_EQ(touched, 1);
  EXPECT_EQ(stack->getStates().size(), 0u);

  UiBlockState* byBack = UiBlockState::create([&touched] { ++touched; });
  stack->pushState(byBack);
  step();
  advanceUiClock(1);
  pressBack();
  step();
  // Both states use the same counter, so 2 means that the back key ran the second callback exactly
  // once.
  EXPECT_EQ(touched, 2);
  EXPECT_EQ(stack->getStates().size(), 0u);
}

}  // namespace
}  // namespace vorrak
