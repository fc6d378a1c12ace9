/*
 * Drives the long press ring by hand through advance() and checks its delay and its fill; the fade
 * and removal after dismiss() run on the scene's clock through stepFor().
 */
#include <gtest/gtest.h>

#include "effects/GxProgressTimer.h"
#include "hud/LongpressIndicator.h"
#include "nodes/GxScene.h"
#include "tests/ui/UiTestSupport.h"

namespace vorrak::test {
namespace {

class LongpressIndicatorTest : public UiTest {};

TEST_F(LongpressIndicatorTest, TheRingShowsAfterAFifthOfASecondAndFillsUntilHalfASecond) {
  registerFrame("HUD_ingame_selector_longpress", gx::GxSize(40, 40));
  LongpressIndicator* indicator = LongpressIndicator::create();
  indicator->retain();  // to look at it after it left
  scene->addChild(indicator);
  EXPECT_TRUE(indicator->getContentSize().equals(gx::GxSize(40, 40)));
  gx::GxProgressTimer* ring = indicator->getRing();
  EXPECT_EQ(ring->getSpriteOpacity(), 0);
  indicator->advance(0.15f);
  EXPECT_EQ(ring->getSpriteOpacity(), 0);
  indicator->advance(0.2f);  // 0.35 s
  EXPECT_EQ(ring->getSpriteOpacity(), 255);
  // The fill starts at 0.2 s and ends at 0.5 s, so 0.35 s gives 0.15 / 0.3, or 50 percent.
  EXPECT_NEAR(ring->getPercentage(), 50, 0.01);
  EXPECT_FALSE(indicator->isComplete());
  indicator->advance(0.15f);
  EXPECT_TRUE(indicator->isComplete());
  EXPECT_NEAR(ring->getPercentage(), 100, 0.01);

  indicator->dismiss();
  EXPECT_EQ(indicator->getPressedTime(), 0.5f);
  // The ring has faded by now, but the node leaves its parent only within the next 0.1 s.
  stepFor(0.33);
  EXPECT_EQ(ring->getSpriteOpacity(), 0);
  EXPECT_NE(indicator->getParent(), nullptr);
  stepFor(0.1);
  EXPECT_EQ(indicator->getParent(), nullptr);
  indicator->release();
}

}  // namespace
}  // namespace vorrak::test
