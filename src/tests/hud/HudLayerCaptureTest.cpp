#include <gtest/gtest.h>

#include "GxCaptureSupport.h"
#include "HudLayerTestSupport.h"
#include "hud/MoneyBox.h"
#include "hud/ResourceGlobe.h"
#include "hud/UnitBar.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/EndTurnButton.h"

namespace vorrak::test {
namespace {

// The test battle's HUD drawn headless, through the engine's PNG capture, with the built menu
// sheet: the unit bar with its globe low on the left, the end-turn and pause buttons in the top
// corners and the gold bar between them.
class HudLayerCaptureTest : public HudLayerTest {
 protected:
  void SetUp() override {
    HudLayerTest::SetUp();
    gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
    director->setContentScaleFactor(2);  // the art is drawn at twice its size in points
    ASSERT_TRUE(solvane::loadSpriteSheet("gfx/menu/menu_universal_2", nullptr, false));
  }
  void TearDown() override {
    director->setContentScaleFactor(1);
    HudLayerTest::TearDown();
  }
};

TEST_F(HudLayerCaptureTest, BarsButtonsAndGlobeStandInTheirPlaces) {
  makeHud();
  send(PlayerMessage(kMsgTurnStartComplete, 0, 0, human));
  stepFor(1.0);
  const gxtest::CapturedImage image = captureFrames(1);
  ASSERT_EQ(image.width, 960);
  const gx::GxSize w = hud->getContentSize();

  auto red = [](const unsigned char* p) { return p[0] > 90 && p[0] > 2 * p[1] && p[0] > 2 * p[2]; };
  auto green = [](const unsigned char* p) { return p[1] > 70 && p[1] > p[0] + 30 && p[1] > p[2] + 20; };
  auto lit = [](const unsigned char* p) { return p[0] + p[1] + p[2] > 150; };
  auto box = [](gx::GxNode* node) {
    const gx::GxSize size = node->getContentSize();
    const gx::GxPoint low = node->convertToWorldSpace(gx::GxPoint(0, 0));
    return gx::GxRect(low.x, low.y, size.width, size.height);
  };
  // The globe's health half, low on the left.
  auto* globe = dynamic_cast<ResourceGlobe*>(hud->getUnitBar()->getResourceGlobe());
  ASSERT_NE(globe, nullptr);
  const gx::GxRect globeBox = box(globe->getCircle());
  EXPECT_LT(globeBox.getMaxY(), 0.5f * w.height);
  EXPECT_GT(countPixels(image, globeBox, red), 300);
  // The green end-turn button in the top right corner, the pause button in the top left one.
  const gx::GxRect endTurn = box(hud->getEndTurnButton());
  EXPECT_GT(endTurn.getMinX(), 0.75f * w.width);
  EXPECT_GT(endTurn.getMinY(), 0.75f * w.height);
  EXPECT_GT(countPixels(image, endTurn, green), 300);
  EXPECT_EQ(countPixels(image, gx::GxRect(0, w.height - 60, 60, 60), green), 0);
  const gx::GxRect pause = box(hud->getPauseButton());
  EXPECT_LT(pause.getMaxX(), 0.25f * w.width);
  EXPECT_GT(countPixels(image, pause, lit), 300);
  // The gold bar at the top middle.
  const gx::GxRect gold = box(hud->getMoneyBox());
  EXPECT_NEAR(gold.getMidX(), 0.5f * w.width, 0.2f * w.width);
  EXPECT_GT(gold.getMinY(), 0.75f * w.height);
  EXPECT_GT(countPixels(image, gold, lit), 100);
}

}  // namespace
}  // namespace vorrak::test
