/*
 * Checks the geometry a progress timer builds over a sprite, as a radial fan or as bars, and the
 * actions that animate its percentage. Setting a new percentage rebuilds the vertices; setting the
 * same one again does nothing, which shapes the order of calls in several tests. Vertex positions
 * are scaled back to the unit square, so the expected points do not depend on the sprite's size.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../sprite_nodes/GxSpriteTestSupport.h"
#include "actions/GxActionProgress.h"
#include "effects/GxProgressTimer.h"
#include "shaders/GxDrawCounter.h"
#include "sprite_nodes/GxSprite.h"

namespace {

using gx::GxPoint;
using gx::GxProgressTimer;

class GxProgressTimerTest : public gxtest::GxSpriteTest {
 protected:
  void SetUp() override {
    GxSpriteTest::SetUp();
    sprite = gx::GxSprite::createWithTexture(solidTexture(10, 10, {255, 255, 255, 255}));
    timer = GxProgressTimer::create(sprite);
    // Alpha points map onto the sprite's quad; read them back in the unit square.
    const gx::gxV3F_C4B_T2F_Quad q = sprite->getQuad();
    width = q.tr.vertices.x - q.bl.vertices.x;
    height = q.tr.vertices.y - q.bl.vertices.y;
  }
  // Dividing by the quad's size alone is enough because the quad's bottom-left corner is taken to
  // lie at the origin.
  std::vector<GxPoint> alphaPoints() const {
    std::vector<GxPoint> points;
    for (int i = 0; i < timer->getVertexDataCount(); ++i) {
      const gx::gxVertex2F& v = timer->getVertexData()[i].vertices;
      points.emplace_back(v.x / width, v.y / height);
    }
    return points;
  }
  void expectPoints(const std::vector<GxPoint>& expected) const {
    const std::vector<GxPoint> actual = alphaPoints();
    // The loop indexes both lists by the expected size, so a count mismatch has to leave the
    // helper here.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(actual[i].x, expected[i].x, 1e-5);
      EXPECT_NEAR(actual[i].y, expected[i].y, 1e-5);
    }
  }
  gx::GxSprite* sprite = nullptr;
  GxProgressTimer* timer = nullptr;
  float width = 1;
  float height = 1;
};

TEST_F(GxProgressTimerTest, NothingIsDrawnBeforeAPercentage) {
  gx::g_numberOfDraws = 0;
  timer->draw();
  EXPECT_EQ(gx::g_numberOfDraws, 0u);
  timer->setPercentage(150);
  EXPECT_FLOAT_EQ(timer->getPercentage(), 100);
  timer->setPercentage(-5);
  EXPECT_FLOAT_EQ(timer->getPercentage(), 0);
  timer->setMidpoint(GxPoint(2, -1));
  EXPECT_TRUE(timer->getMidpoint().equals(GxPoint(1, 0)));
}

TEST_F(GxProgressTimerTest, RadialFan) {
  timer->setPercentage(25);
  // The fan starts at its centre, then runs clockwise from the middle of the top edge. A quarter
  // turn passes the corner (1, 1) and ends halfway down the right edge.
  expectPoints({{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0.5f}});
  timer->setPercentage(100);
  EXPECT_EQ(timer->getVertexDataCount(), 7);
  // A full turn needs 7 vertices: the centre, the start, four corners, and the start again to
  // close the fan.
  expectPoints({{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {0.5f, 1}});
  gx::g_numberOfDraws = 0;
  timer->draw();
  EXPECT_EQ(gx::g_numberOfDraws, 1u);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GxProgressTimerTest, ChangingTheTypeDiscardsTheVerticesUntilThePercentageChanges) {
  timer->setPercentage(40);
  timer->setType(gx::kGxProgressTimerTypeBar);
  // The value is still 40, so this call rebuilds nothing and the bar has no vertices to draw.
  timer->setPercentage(40);
  EXPECT_EQ(timer->getVertexDataCount(), 0);
  gx::g_numberOfDraws = 0;
  timer->draw();
  EXPECT_EQ(gx::g_numberOfDraws, 0u);
}

TEST_F(GxProgressTimerTest, Bars) {
  timer->setType(gx::kGxProgressTimerTypeBar);
  timer->setBarChangeRate(GxPoint(1, 0));
  timer->setMidpoint(GxPoint(0, 0.5f));
  timer->setPercentage(50);
  expectPoints({{0, 1}, {0, 0}, {0.5f, 1}, {0.5f, 0}});

  timer->setMidpoint(GxPoint(0.5f, 0.5f));
  // Going to 51 and back makes 50 a changed value, so the vertices are rebuilt with the new
  // midpoint. The bar then spreads evenly from 0.5, covering 0.25 to 0.75.
  timer->setPercentage(51);
  timer->setPercentage(50);
  expectPoints({{0.25f, 1}, {0.25f, 0}, {0.75f, 1}, {0.75f, 0}});

  timer->setReverseDirection(true);
  timer->setPercentage(49);
  timer->setPercentage(50);
  // Reversed, the bar covers what lay outside 0.25 to 0.75. That leaves two separate pieces of
  // four vertices, hence two draw calls.
  expectPoints({{0, 1}, {0, 0}, {0.25f, 1}, {0.25f, 0}, {0.75f, 1}, {0.75f, 0}, {1, 1}, {1, 0}});
  gx::g_numberOfDraws = 0;
  timer->draw();
  EXPECT_EQ(gx::g_numberOfDraws, 2u);
}

TEST_F(GxProgressTimerTest, ColourComesFromTheSprite) {
  timer->setPercentage(30);
  sprite->setOpacityModifyRGB(true);
  timer->setOpacity(128);
  for (int i = 0; i < timer->getVertexDataCount(); ++i) EXPECT_EQ(timer->getVertexData()[i].colors.a, 128);
  EXPECT_EQ(timer->getSpriteOpacity(), 128);
  EXPECT_EQ(timer->getOpacity(), 255);  // the timer's own opacity is untouched
}

TEST_F(GxProgressTimerTest, ProgressActions) {
  timer->setPercentage(100);
  auto* to = gx::GxProgressTo::create(1, 50);
  timer->runAction(to);
  // update takes the fraction of the action that is done, so the test can drive it without a
  // scheduler.
  to->update(0);
  EXPECT_FLOAT_EQ(timer->getPercentage(), 0);  // a full bar animates from empty
  to->update(1);
  EXPECT_FLOAT_EQ(timer->getPercentage(), 50);
  timer->stopAllActions();

  timer->setPercentage(30);
  auto* again = gx::GxProgressTo::create(1, 50);
  timer->runAction(again);
  again->update(0.5f);
  // Halfway from 30 to 50 is 30 + 20 * 0.5 = 40.
  EXPECT_FLOAT_EQ(timer->getPercentage(), 40);
  timer->stopAllActions();

  auto* back = gx::GxProgressFromTo::create(1, 20, 80)->reverse();
  timer->runAction(back);
  back->update(0);
  EXPECT_FLOAT_EQ(timer->getPercentage(), 80);
  back->update(1);
  EXPECT_FLOAT_EQ(timer->getPercentage(), 20);
  timer->stopAllActions();
}

}  // namespace
