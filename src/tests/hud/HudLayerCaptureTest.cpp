#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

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

/// Rows of a captured frame (in points from the bottom) in a column of points whose pixel passes
/// the test (given the pixel and its row in the image): the lowest and the highest, or (-1, -1)
/// when none does.
template <typename Test>
std::pair<float, float> rowsPassing(const gxtest::CapturedImage& image, float x, float low, float high, Test test) {
  std::pair<float, float> rows{-1, -1};
  for (int y = static_cast<int>(low * 2); y < static_cast<int>(high * 2); ++y) {
    bool any = false;
    for (int dx = -1; dx <= 1 && !any; ++dx) {
      const int px = static_cast<int>(x * 2) + dx;
      if (px < 0 || px >= image.width || y < 0 || y >= image.height) continue;
      any = test(image.at(px, image.height - 1 - y), image.height - 1 - y);
    }
    if (!any) continue;
    if (rows.first < 0) rows.first = y / 2.0f;
    rows.second = y / 2.0f;
  }
  return rows;
}

// The turn banner's text stands in the middle of the plate it is written on: not on its lower
// edge with the picture's upper half empty.
TEST_F(HudLayerCaptureTest, TheTurnBannersTextStandsInTheMiddleOfItsPlate) {
  makeHud();
  stepFor(0.5);
  const gxtest::CapturedImage before = captureFrames(1);
  // The text of the player's turn is cyan; nothing else on the banner is.
  auto cyan = [](const unsigned char* p, int) { return p[0] < 150 && p[1] > 180 && p[2] > 170; };
  hud->showTurnBanner(0, false);
  stepFor(0.5);
  gx::GxNode* banner = hud->getInfoOverlay();
  ASSERT_NE(banner, nullptr);
  const gxtest::CapturedImage image = captureFrames(1);
  const gx::GxSize size = banner->getContentSize();
  const gx::GxPoint low = banner->convertToWorldSpace(gx::GxPoint(0, 0));
  // The plate: what the banner paints at a tenth of its width, beside the text and any crest.
  const float side = low.x + 0.1f * size.width;
  const auto plate = rowsPassing(image, side, low.y, low.y + size.height, [&](const unsigned char* p, int row) {
    const unsigned char* under = before.at(static_cast<int>(side * 2), row);
    return std::abs(p[0] - under[0]) + std::abs(p[1] - under[1]) + std::abs(p[2] - under[2]) > 60;
  });
  // The text, across its middle third.
  std::pair<float, float> text{-1, -1};
  for (float x = low.x + 0.35f * size.width; x < low.x + 0.65f * size.width; x += 1) {
    const auto rows = rowsPassing(image, x, low.y, low.y + size.height, cyan);
    if (rows.first < 0) continue;
    text.first = text.first < 0 ? rows.first : std::min(text.first, rows.first);
    text.second = std::max(text.second, rows.second);
  }
  ASSERT_GE(plate.first, 0);
  ASSERT_GE(text.first, 0);
  const float plateHeight = plate.second - plate.first;
  EXPECT_NEAR(0.5f * (text.first + text.second), 0.5f * (plate.first + plate.second), 0.12f * plateHeight)
      << "text " << text.first << ".." << text.second << ", plate " << plate.first << ".." << plate.second;
  EXPECT_GT(text.first, plate.first + 0.1f * plateHeight);
  EXPECT_LT(text.second, plate.second - 0.1f * plateHeight);
}

}  // namespace
}  // namespace vorrak::test
