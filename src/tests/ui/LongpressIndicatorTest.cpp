/*
 * Tests the ring that fills while a finger is held down. Pressing is simulated by calling advance
 * directly in small frames, while what happens after dismiss is driven by stepping the scene, so
 * the two clocks can be moved separately.
 */
#include <gtest/gtest.h>

#include "effects/GxProgressTimer.h"
#include "nodes/GxScene.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/LongpressIndicator.h"

namespace vorrak {
namespace {

class LongpressIndicatorTest : public test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    test::registerFrame("HUD_ingame_selector_longpress", {32, 32});
    indicator = LongpressIndicator::create();
    ASSERT_NE(indicator, nullptr);
    scene->addChild(indicator);
  }
  /// Holds the finger for that long, in frames of 1/60 s.
  void hold(double seconds) {
    // The small margin absorbs rounding in the summed frames; without it 0.15 seconds could become
    // ten frames instead of nine.
    for (double held = 0; held < seconds - 1e-6; held += 1.0 / 60) indicator->advance(1.0f / 60);
  }

  LongpressIndicator* indicator = nullptr;
};

// Once visible, the ring fills in proportion to (held − 0.2) / 0.3: 0.35 seconds gives 50 percent
// and 0.5 gives 100, where it stops. Before 0.2 seconds that rule does not apply yet and the ring
// is hidden.
TEST_F(LongpressIndicatorTest, TheRingShowsFromAFifthOfASecondAndFillsByHalfASecond) {
  const struct {
    double held;
    int opacity;
    float percentage;
    bool complete;
  } moments[] = {{0.15, 0, 55, false}, {0.35, 255, 50, false}, {0.5, 255, 100, true}, {0.7, 255, 100, true}};
  double held = 0;
  for (const auto& moment : moments) {
    SCOPED_TRACE(moment.held);
    // The table holds total times, so only the difference from the previous row is added.
    hold(moment.held - held);
    held = moment.held;
    EXPECT_EQ(indicator->getProgress()->getSpriteOpacity(), moment.opacity);
    EXPECT_NEAR(indicator->getProgress()->getPercentage(), moment.percentage, 1.0f);
    EXPECT_EQ(indicator->isComplete(), moment.complete);
  }
  EXPECT_TRUE(indicator->getContentSize().equals(gx::GxSize(32, 32)));
}

TEST_F(LongpressIndicatorTest, AShortPressLeavesWithoutAFadeAndALongOneFadesOut) {
  hold(0.15);
  indicator->retain();  // to look at it after it has left
  indicator->dismiss();
  EXPECT_EQ(indicator->getProgress()->numberOfRunningActions(), 0u);
  stepFor(0.3);
  EXPECT_NE(indicator->getParent(), nullptr);
  stepFor(0.1);
  EXPECT_EQ(indicator->getParent(), nullptr);
  indicator->release();

  indicator = LongpressIndicator::create();
  scene->addChild(indicator);
  hold(0.4);
  // Leaving the scene drops the parent's reference, so the test holds one of its own until the
  // last check.
  indicator->retain();
  indicator->dismiss();
  EXPECT_NEAR(indicator->getPressedTime(), 0.4f, 0.02f);
  stepFor(0.15);
  const int halfway = indicator->getProgress()->getSpriteOpacity();
  EXPECT_GT(halfway, 0);
  EXPECT_LT(halfway, 255);
  stepFor(0.25);
  EXPECT_EQ(indicator->getParent(), nullptr);
  indicator->release();
}

}  // namespace
}  // namespace vorrak
