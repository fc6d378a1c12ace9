#include <gtest/gtest.h>

#include "data/LevelDatabase.h"

namespace vorrak {
namespace {

TEST(LevelModelTest, SheetPathsDropXmlThenHdAndListEachSheetOnce) {
  struct Case {
    const char* sheet;
    const char* path;
  };
  for (const Case& c : {Case{"trees-hd.xml", "gfx/trees"}, Case{"trees.xml-hd", "gfx/trees.xml"},
                        Case{"rocks", "gfx/rocks"}}) {
    SCOPED_TRACE(c.sheet);
    TileLayer layer;
    layer.sheetName = c.sheet;
    SpriteLayer skeletons;  // no sheet name: adds nothing
    SheetPreloadList list;
    LevelData::getSheetPaths({&layer, &skeletons, &layer}, list);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(c.path, list[0].path);
    EXPECT_EQ(6, list[0].pixelFormat);
  }
  SheetPreloadList battle = {{"gfx/hud/hud", 0}};
  addPreloadSheet(battle, "gfx/hud/hud", 6);
  EXPECT_EQ(0, battle[0].pixelFormat);
}

TEST(LevelModelTest, TagRulesOfLayersPoolsVariantsAndSoundSpots) {
  const std::set<std::string> active = {"night", "rain"};
  LevelLayer layer;
  EXPECT_TRUE(layer.isActive({}));
  layer.requiredTag = "night";
  layer.requiredTags = {"rain", "fog"};
  EXPECT_FALSE(layer.isActive(active));
  layer.requiredTags = {"rain"};
  EXPECT_TRUE(layer.isActive(active));

  SpawnPoolData pool;
  EXPECT_TRUE(pool.isActive(std::set<std::string>()));
  pool.tags = {"night", "snow"};
  EXPECT_FALSE(pool.isActive(active));
  LevelVariant variant;
  variant.tags = {"rain"};
  EXPECT_TRUE(variant.isActive(active));

  struct Named {
    std::string name;
  };
  SoundSpot spot;
  spot.filterName = "river";
  EXPECT_TRUE(spot.matches(std::vector<Named>{}));
  EXPECT_TRUE(spot.matches(std::vector<Named>{{"river"}, {"river"}}));
  EXPECT_FALSE(spot.matches(std::vector<Named>{{"river"}, {"sea"}}));
}

TEST(LevelModelTest, LookupsOfTheStores) {
  LevelStores& stores = levelStores();
  auto first = std::make_shared<LevelData>();
  first->levelId = "twin";
  first->text2 = "first";
  auto second = std::make_shared<LevelData>();
  second->levelId = "twin";
  auto special = std::make_shared<LevelData>();
  special->levelId = "FA4675F1-AB67-455E-AA2D-50ED2FFE8B18";
  stores.levels = {first, second, special};
  EXPECT_EQ(first, LevelData::findLevel("twin"));
  EXPECT_EQ(nullptr, LevelData::findLevel("none"));
  EXPECT_FALSE(special->isSpecialMap());  // letter case counts
  special->levelId = "fa4675f1-ab67-455e-aa2d-50ed2ffe8b18";
  EXPECT_TRUE(special->isSpecialMap());

  EXPECT_EQ(LevelRect(), LevelData::getSkeletonBounds("never_loaded"));
  EXPECT_EQ(1u, stores.skeletonBounds.count("never_loaded"));
  LevelData::clearAll();
  stores.skeletonBounds.clear();
  EXPECT_TRUE(LevelData::getLevels().empty());
}

}  // namespace
}  // namespace vorrak
