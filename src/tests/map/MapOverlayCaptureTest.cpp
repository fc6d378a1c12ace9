#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "../core/ResourceHeadlessTest.h"
#include "GxCaptureSupport.h"
#include "base/GxArray.h"
#include "core/Blackboard.h"
#include "data/LevelData.h"
#include "images/GxImage.h"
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

// The fog reads the nearest texel of its own noise; those clouds are the shared noise's, so at
// any point they give what filtering the shared noise gives, within a few grey levels.
TEST_F(MapOverlayCaptureTest, TheFogsNoiseShowsTheSharedCloudsAtTheNearestTexel) {
  auto load = [](const char* name) {
    auto* image = gx::gxAutorelease(new gx::GxImage());
    const std::string path = std::string(VORRAK_RESOURCE_DIR) + "/gfx/" + name;
    return image->initWithImageFile(path.c_str()) ? image : nullptr;
  };
  gx::GxImage* shared = load("noise.png");
  gx::GxImage* fogs = load("fog_noise.png");
  ASSERT_NE(shared, nullptr);
  ASSERT_NE(fogs, nullptr);
  ASSERT_EQ(fogs->getWidth(), 2 * shared->getWidth());
  ASSERT_EQ(fogs->getHeight(), 2 * shared->getHeight());
  const int size = shared->getWidth();
  const int channels = shared->hasAlpha() ? 4 : 3;
  const int fogChannels = fogs->hasAlpha() ? 4 : 3;
  auto texel = [](gx::GxImage* image, int stride, int x, int y) {
    const int n = image->getWidth();
    return static_cast<float>(image->getData()[(((y % n + n) % n) * n + (x % n + n) % n) * stride]);
  };
  int worst = 0;
  for (int j = 0; j < 97; ++j) {
    for (int i = 0; i < 97; ++i) {
      // Points in texels of the shared noise, off its texel centres.
      const float u = static_cast<float>(i) * 2.63f + 0.17f;
      const float v = static_cast<float>(j) * 2.71f + 0.29f;
      const float x = u - 0.5f;
      const float y = v - 0.5f;
      const int x0 = static_cast<int>(std::floor(x));
      const int y0 = static_cast<int>(std::floor(y));
      const float fx = x - static_cast<float>(x0);
      const float fy = y - static_cast<float>(y0);
      const float filtered =
          (texel(shared, channels, x0, y0) * (1 - fx) + texel(shared, channels, x0 + 1, y0) * fx) * (1 - fy) +
          (texel(shared, channels, x0, y0 + 1) * (1 - fx) + texel(shared, channels, x0 + 1, y0 + 1) * fx) * fy;
      const float nearest = texel(fogs, fogChannels, static_cast<int>(u * 2), static_cast<int>(v * 2));
      worst = std::max(worst, static_cast<int>(std::lround(std::abs(nearest - filtered))));
    }
  }
  EXPECT_LE(worst, 5) << "of 255, over the shared noise's " << size << " texels";
}

}  // namespace
}  // namespace vorrak
