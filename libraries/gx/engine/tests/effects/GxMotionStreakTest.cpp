/*
 * Checks a streak that turns successive head positions into a ribbon of fading samples.
 * setPosition gives the streak its head, update ages the samples and may lay a new one, and draw
 * issues a draw call once there is more than one sample. The draw counter is a global, so a test
 * zeroes it just before draw() and reads it just after.
 */
#include <gtest/gtest.h>

#include "../sprite_nodes/GxSpriteTestSupport.h"
#include "GxTestSupport.h"
#include "effects/GxMotionStreak.h"
#include "shaders/GxDrawCounter.h"

namespace {

using gx::GxMotionStreak;
using gx::GxPoint;

class GxMotionStreakTest : public gxtest::GxSpriteTest {
 protected:
  GxMotionStreak* streak(float fade, float minSeg = 1, float stroke = 10) {
    return GxMotionStreak::create(fade, minSeg, stroke, gx::gxColor3B{255, 0, 0},
                                  solidTexture(4, 4, {255, 255, 255, 255}));
  }
};

TEST_F(GxMotionStreakTest, SizesFromFadeAndStroke) {
  // Both counts fit fade * 60 + 2: 0.5 gives 30 + 2 = 32 and 1 gives 60 + 2 = 62.
  EXPECT_EQ(streak(0.5f)->getMaxPoints(), 32u);
  EXPECT_EQ(streak(1)->getMaxPoints(), 62u);
  EXPECT_FLOAT_EQ(streak(1, -1, 10)->getMinSeg(), 4);
}

TEST_F(GxMotionStreakTest, DormantUntilTheFirstPosition) {
  GxMotionStreak* s = streak(1);
  s->update(0.1f);
  EXPECT_EQ(s->getNuPoints(), 0u);
  s->setPosition(GxPoint(10, 10));
  EXPECT_TRUE(s->getPosition().equals(gx::GxPointZero));  // the node does not move
  s->update(0.1f);
  EXPECT_EQ(s->getNuPoints(), 1u);
  gx::g_numberOfDraws = 0;
  s->draw();
  EXPECT_EQ(gx::g_numberOfDraws, 0u);  // one sample is no ribbon
}

TEST_F(GxMotionStreakTest, StillHeadAddsNothingAndFadesOut) {
  GxMotionStreak* s = streak(0.5f);
  for (int i = 0; i < 5; ++i) {
    s->setPosition(GxPoint(10.f * i, 0));
    s->update(0.01f);
  }
  EXPECT_EQ(s->getNuPoints(), 5u);
  gx::g_numberOfDraws = 0;
  s->draw();
  EXPECT_EQ(gx::g_numberOfDraws, 1u);
  s->update(0.01f);
  EXPECT_EQ(s->getNuPoints(), 5u);  // head held still
  EXPECT_LT(s->getColors()[0].a, 255);
  // This step is longer than the 0.5 fade, so all five samples expire within one update.
  s->update(0.6f);
  // Every old sample is gone; the head lays one fresh sample, which is no ribbon.
  EXPECT_EQ(s->getNuPoints(), 1u);
  gx::g_numberOfDraws = 0;
  s->draw();
  EXPECT_EQ(gx::g_numberOfDraws, 0u);
}

TEST_F(GxMotionStreakTest, FullRibbonStopsGrowing) {
  GxMotionStreak* s = streak(0.1f);  // 8 slots
  // The 20 steps add up to 0.02, well under the 0.1 fade, so no sample expires and frees a slot
  // during the loop.
  for (int i = 0; i < 20; ++i) {
    s->setPosition(GxPoint(10.f * i, 0));
    s->update(0.001f);
  }
  EXPECT_EQ(s->getNuPoints(), s->getMaxPoints());
}

TEST_F(GxMotionStreakTest, TintRecoloursAtOnceAndOpacityIsNotSupported) {
  GxMotionStreak* s = streak(1);
  s->setPosition(GxPoint(0, 0));
  s->update(0.01f);
  s->setColor(gx::gxColor3B{0, 0, 255});
  EXPECT_EQ(s->getColors()[0].r, 255);  // setColor alone reaches new samples only
  s->tintWithColor(gx::gxColor3B{0, 255, 0});
  EXPECT_EQ(s->getColors()[0].r, 0);
  EXPECT_EQ(s->getColors()[1].g, 255);
  const std::string log = gxtest::captureStdout([&] { s->setOpacity(10); });
  EXPECT_NE(log.find("Set opacity no supported"), std::string::npos);
}

}  // namespace
