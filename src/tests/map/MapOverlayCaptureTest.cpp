#include <gtest/gtest.h>

#include "../core/ResourceHeadlessTest.h"
#include "GxCaptureSupport.h"
#include "base/GxArray.h"
#include "core/Blackboard.h"
#include "data/LevelData.h"
#include "layers/GxLayerColor.h"
#include "map/FogOfWarLayer.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/RangeBorder.h"
#include "map/RangeBorderBackground.h"
#include "nodes/GxScene.h"

namespace vorrak {
namespace {

// A 5 × 4 map at (100, 120) on white, seen in columns 1 to 3 and rows 0 to 2, with a solid
// blue background and a red border around tiles (2, 1) and (3, 1), drawn headless with the
// game's own shaders and noise texture.
class MapOverlayCaptureTest : public test::ResourceHeadlessTest {
 protected:
  void TearDown() override {
    if (map) {
      map->getContext()->releaseValues();
      map->release();
    }
    Utility::resetBlackboard();
    test::ResourceHeadlessTest::TearDown();
  }

  /// The captured pixel of a design point relative to the map (two pixels a point, rows from
  /// the top).
  const unsigned char* pixelOfMapPoint(const gxtest::CapturedImage& image, float x, float y) const {
    return image.at(static_cast<int>((kMapX + x) * 2), image.height - static_cast<int>((kMapY + y) * 2));
  }

  static constexpr float kMapX = 100;
  static constexpr float kMapY = 120;
  LevelData level;
  HexMap* map = nullptr;
};

int brightness(const unsigned char* rgba) { return rgba[0] + rgba[1] + rgba[2]; }

TEST_F(MapOverlayCaptureTest, FogDarkensWhatIsNotSeenAndTheBorderLinesTheRange) {
  level.width = 5;
  level.height = 4;
  level.tileWidth = 64;
  level.tileHeight = 20;
  level.tileGrid.assign(20, 0);
  map = HexMap::create(nullptr, &level, nullptr, {}, Utility::getBlackboard(), true, nullptr);
  ASSERT_NE(map, nullptr);
  map->retain();
  map->setRotation(0);  // unturned: map points are the capture's points
  map->setPosition(gx::GxPoint(kMapX, kMapY));

  FogOfWarLayer* fog = FogOfWarLayer::create(map, {90, 90, 110, 220}, {0, 0, 0, 255});
  ASSERT_NE(fog, nullptr);
  ASSERT_NE(fog->getShaderProgram(), nullptr) << "the fog_of_war shader did not build";
  fog->setMapLayer(9);
  map->addMapObject(fog, 0, 0, 0);
  gx::GxArray* range = gx::GxArray::create(map->getTile(2, 1), map->getTile(3, 1), nullptr);
  RangeBorderBackground* background = RangeBorderBackground::create(range, nullptr, 0xa0ff0000u, 1);
  background->setMapLayerAndOrder(5, 4);
  map->addMapObjectAt(0, 0, background);
  RangeBorder* border = RangeBorder::create(range, 0xff0000ffu);
  border->setMapLayerAndOrder(5, 5);
  map->addMapObjectAt(0, 0, border);
  for (int x = 1; x <= 3; ++x) {
    for (int y = 0; y <= 2; ++y) map->getTile(x, y)->changeVisibility(false, false);
  }

  gx::GxScene* scene = gx::GxScene::create();
  scene->addChild(gx::GxLayerColor::create({255, 255, 255, 255}));
  scene->addChild(map);
  director->runWithScene(scene);
  // The fades take half a second; a second of frames lets them end.
  const gxtest::CapturedImage image = captureFrames(60);

  const gx::GxPoint seen = map->tileToPosition(1, 1);
  const gx::GxPoint margin = map->tileToPosition(-1, 1);
  const gx::GxPoint unexplored = map->tileToPosition(4, 3);
  EXPECT_GT(brightness(pixelOfMapPoint(image, seen.x, seen.y)), 700);
  EXPECT_LT(brightness(pixelOfMapPoint(image, margin.x, margin.y)), 300);
  EXPECT_LT(brightness(pixelOfMapPoint(image, unexplored.x, unexplored.y)), 500);

  // The range is tinted blue inside; just inside its left edge the border is red.
  const gx::GxPoint inside = map->tileToPosition(3, 1);
  const unsigned char* blue = pixelOfMapPoint(image, inside.x, inside.y);
  EXPECT_GT(blue[2], blue[0] + 60);
  const gx::GxPoint left = map->tileToPosition(2, 1);
  const unsigned char* edge = pixelOfMapPoint(image, left.x - 31 + 1, left.y);
  EXPECT_GT(edge[0], edge[1] + 80);
  const unsigned char* outside = pixelOfMapPoint(image, left.x - 31 - 8, left.y);
  EXPECT_GT(brightness(outside), 700);
}

}  // namespace
}  // namespace vorrak
