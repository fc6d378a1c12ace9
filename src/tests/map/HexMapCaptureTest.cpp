#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GxCaptureSupport.h"
#include "GxHeadlessTest.h"
#include "base/GxAutoreleasePool.h"
#include "core/Blackboard.h"
#include "core/RandomGenerator.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "data/NotificationManager.h"
#include "data/ResourceManager.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "map/HexMap.h"
#include "map/LevelObjectPlacement.h"
#include "nodes/GxScene.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sound/AmbientObject.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "textures/GxTextureCache.h"

namespace vorrak::test {
namespace {

/// The ground frame of a tile type of our tile table: plain, forest, hills, water, mountain.
std::string groundFrame(int type, int x, int y) {
  const int variant = (x * 7 + y * 3) % 4;
  switch (type) {
    case 1:
      return "leaves_0" + std::to_string(variant);
    case 2:
      return "hills_0" + std::to_string(variant % 3);
    case 3:
      return "water_00";
    case 4:
      return "rock_floor_00";
    default:
      return "grass_0" + std::to_string(variant);
  }
}

/// The level "ford_of_ash" of the game's own database, drawn on the game's own terrain and
/// scenery art: a ground layer painted from its tile types, and props spread over it.
class HexMapCaptureTest : public gxtest::GxHeadlessTest {
 protected:
  void SetUp() override {
    gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
    gx::GxFileUtils::purgeFileUtils();
    gxtest::GxHeadlessTest::SetUp();
    NameTableSet tables;
    LevelData::loadAnimationsFile(tables);
    LevelData::loadTilesFile(tables);
    LevelData::loadCommonFile(tables);
    LevelData::loadLevelFile(tables);
    LevelData::loadUnitsFile(tables);
    level = LevelData::findLevel("ford_of_ash");
    ASSERT_NE(level, nullptr);
    director->setContentScaleFactor(2);  // as the game shows its art: two texture pixels a point
    ASSERT_TRUE(solvane::loadSpriteSheet("gfx/terrain/ground", nullptr, false));
    ASSERT_TRUE(solvane::loadSpriteSheet("gfx/scenery/props", nullptr, false));
    paintLevel();
  }
  void TearDown() override {
    director->setContentScaleFactor(1);
    setSceneryBatchingEnabled(true);
    level.reset();
    LevelData::clearAll();
    NotificationManager::purgeInstance();
    ResourceManager::purgeInstance();
    gxtest::GxHeadlessTest::TearDown();
    Utility::resetBlackboard();
    gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
    gx::GxTextureCache::purgeSharedTextureCache();
    gx::GxFileUtils::purgeFileUtils();
    gx::GxFileUtilsLinux::setResourceRootOverride("");
  }
  void paintLevel() {
    // Only the layers painted here, whatever the level's content holds.
    level->layers.clear();
    auto ground = std::make_unique<TileLayer>();
    ground->zOrder = -2;
    ground->columns = level->getWidth();
    ground->rows = level->getHeight();
    for (int x = 0; x < ground->columns; ++x) {
      for (int y = 0; y < ground->rows; ++y) ground->grid.push_back(groundFrame(level->getTileType(x, y), x, y));
    }
    level->layers.push_back(std::move(ground));
    static const char* const kProps[] = {"rock_00",  "rock_01",   "rock_02",     "bare_tree_00", "dead_tree_00",
                                         "cairn_00", "barrel_00", "box_00",      "bones_00",     "flowers_00",
                                         "well_00",  "straw_00",  "signpost_00", "monolith_01"};
    RandomGenerator random(41);
    for (int z = 0; z <= 1; ++z) {
      auto props = std::make_unique<SpriteLayer>();
      props->zOrder = z;
      for (int i = 0; i < 60; ++i) {
        auto object = std::make_unique<LevelObject>();
        object->name = kProps[random.nextInt(14)];
        object->x = 180 + random.nextInt(560);
        object->y = 180 + random.nextInt(330);
        object->offsetX = 40;
        object->offsetY = 30;
        props->objects.push_back(std::move(object));
      }
      level->layers.push_back(std::move(props));
    }
  }
  /// The map built with or without batching, its view on the painted part, one frame drawn.
  gxtest::CapturedImage draw(bool batching, size_t* objects) {
    setSceneryBatchingEnabled(batching);
    HexMap* map = HexMap::create(nullptr, level.get(), nullptr, {}, Utility::getBlackboard(), true, nullptr);
    EXPECT_NE(map, nullptr);
    *objects = 0;
    for (size_t i = 0; i < map->getDrawList().size(); ++i)
      *objects += dynamic_cast<AmbientObject*>(map->getDrawList().at(i)) != nullptr;
    map->setPosition(map->getCenteringPosition(map->tileToPosition(6, 8), 1));
    map->scheduleUpdate();  // as the battle scene runs it
    gx::GxScene* scene = gx::GxScene::create();
    scene->addChild(map);
    if (director->getRunningScene()) {
      director->replaceScene(scene);
    } else {
      director->runWithScene(scene);
    }
    return captureFrames(3);
  }

  LevelData::Handle level;
};

TEST_F(HexMapCaptureTest, TheBatchedSceneryDrawsExactlyAsEveryObjectOnItsOwn) {
  size_t separate = 0;
  size_t batched = 0;
  const gxtest::CapturedImage alone = draw(false, &separate);
  const gxtest::CapturedImage merged = draw(true, &batched);
  EXPECT_EQ(separate, 120u);
  EXPECT_LT(batched, separate / 2) << "most props share the sheet and merge";
  ASSERT_EQ(alone.pixels.size(), merged.pixels.size());
  int lit = 0;
  int differing = 0;
  int largestDifference = 0;
  for (size_t i = 0; i < alone.pixels.size(); i += static_cast<size_t>(alone.channels)) {
    lit += alone.pixels[i] > 24 || alone.pixels[i + 1] > 24 || alone.pixels[i + 2] > 24;
    int difference = 0;
    for (size_t c = 0; c < 3; ++c)
      difference = std::max(difference, std::abs(alone.pixels[i + c] - merged.pixels[i + c]));
    differing += difference > 0;
    largestDifference = std::max(largestDifference, difference);
  }
  EXPECT_GT(lit, alone.width * alone.height * 9 / 10) << "the ground covers the view";
  // The batch stamps its quads with the positions the sprites' transforms give, computed apart:
  // only float rounding of the linear filtering may show, never an object over another.
  EXPECT_LE(largestDifference, 2);
  EXPECT_LT(differing, lit / 1000);
}

}  // namespace
}  // namespace vorrak::test
