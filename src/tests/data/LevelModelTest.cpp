/*
 * Checks the rules of the level model on objects built in memory: sheet paths for preloading, tag
 * filters, the mapping of stored object fields, and lookups. Most tests use local objects, and one
 * turns a LevelRecord and a name table into a LevelData. The last one replaces the levels in the
 * stores shared by the process, so it has to empty them again before it ends.
 */
#include <gtest/gtest.h>

#include "data/LevelDatabase.h"
#include "data/LevelLayer.h"

namespace vorrak {
namespace {

TEST(LevelModelTest, SheetPathsDropXmlThenHdAndListEachSheetOnce) {
  struct Case {
    const char* sheet;
    const char* path;
  };
  // The endings are taken off once and in a fixed order, .xml before -hd. "trees-hd.xml" loses
  // both, while "trees.xml-hd" does not end in .xml at first and so keeps it after -hd is gone.
  for (const Case& c : {Case{"trees-hd.xml", "gfx/trees"}, Case{"trees.xml-hd", "gfx/trees.xml"},
                        Case{"rocks", "gfx/rocks"}}) {
    SCOPED_TRACE(c.sheet);
    TileLayer layer;
    layer.sheetName = c.sheet;
    SpriteLayer skeletons;  // no sheet name: adds nothing
    SheetPreloadList list;
    // The same layer is passed twice, and its sheet must still be listed once.
    LevelData::getSheetPaths({&layer, &skeletons, &layer}, list);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(c.path, list[0].path);
    EXPECT_EQ(6, list[0].pixelFormat);
  }
  SheetPreloadList battle = {{"gfx/hud/hud", 0}};
  // The sheet is already listed with format 0. Adding it again neither appends an entry nor
  // changes the format to 6.
  addPreloadSheet(battle, "gfx/hud/hud", 6);
  EXPECT_EQ(0, battle[0].pixelFormat);
}

TEST(LevelModelTest, TagRulesOfLayersPoolsVariantsAndSoundSpots) {
  const std::set<std::string> active = {"night", "rain"};
  LevelLayer layer;
  EXPECT_TRUE(layer.isActive({}));
  layer.requiredTag = "night";
  // The single tag and the tags of the set must all be active. "night" and "rain" are, but "fog"
  // is not, so the layer is off until the set shrinks to "rain".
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

  // A local type with nothing but a name is enough, because matches works with any element type
  // that has one.
  struct Named {
    std::string name;
  };
  SoundSpot spot;
  spot.filterName = "river";
  // A spot matches unless some element has a different name: an empty list passes, two rivers
  // pass, and one "sea" next to a river fails.
  EXPECT_TRUE(spot.matches(std::vector<Named>{}));
  EXPECT_TRUE(spot.matches(std::vector<Named>{{"river"}, {"river"}}));
  EXPECT_FALSE(spot.matches(std::vector<Named>{{"river"}, {"sea"}}));
}

// The stored fields of an interactable object land in the record's fields; an object saved
// without an id gets the level's id and its place among the level's interactable objects.
TEST(LevelModelTest, AnInteractableObjectsFieldsAndItsStableId) {
  LevelRecord record;
  record.levelId = "ford";
  LevelLayerRecord layer;
  layer.header.name = "SpineSkins";
  // The second object has an empty id and must be given one by the level.
  for (const char* id : {"gate-7", ""}) {
    LevelObjectRecord object;
    object.interactive = true;
    object.nameIndex = 1;
    object.skin = "standard";
    object.text1 = "Crate.lua";
    object.text2 = "crate";
    object.value1 = 2;
    object.iconIndex = 3;
    object.value3 = 4;  // stored right after the icon: the initial state
    object.value2 = 1;  // then the reward mode
    object.value5 = 5;
    object.text3 = "a";
    object.text6 = "d";
    object.text7 = id;
    layer.objects.push_back(object);
  }
  LevelObjectRecord scenery;
  layer.objects.push_back(scenery);
  record.layers.push_back(layer);
  NameTableSet names;
  // The table bears the name of the layer, and the objects' numbers index it: 1 becomes the
  // object's file and 3 its icon.
  names.setTable("SpineSkins", {{1, "objects/interactables/crate.json"}, {3, "objects/icons/tap.json"}});
  const LevelData::Handle level = LevelData::create(record, names, "", true);
  const auto& objects = *level->layers.at(0)->getObjects();
  ASSERT_EQ(objects.size(), 3u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const auto* data = dynamic_cast<const InteractableObjectData*>(objects[i].get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->kind, LevelObject::Interactable);
    EXPECT_EQ(data->name, "objects/interactables/crate.json");
    EXPECT_EQ(data->scriptFile + " " + data->objectName + " " + data->iconAnimation,
              "Crate.lua crate objects/icons/tap.json");
    // Four one-digit fields are packed into one number, so swapped fields show at once: 2 from
    // value1, 4 from value3, 1 from value2 and 5 from value5 make 2415.
    EXPECT_EQ(data->activationKind * 1000 + data->initialState * 100 + data->rewardMode * 10 + data->activationRadius,
              2415);
    EXPECT_EQ(data->customValues[0] + data->customValues[3], "ad");
    // No loot was set in the record, and -1 is what the object then holds.
    EXPECT_EQ(data->lootKind, -1);
  }
  EXPECT_EQ(dynamic_cast<const InteractableObjectData*>(objects[0].get())->uniqueId, "gate-7");
  // The number counts the level's interactable objects from 0, and those with an id of their own
  // count too. "gate-7" has place 0, so this one gets 1.
  EXPECT_EQ(dynamic_cast<const InteractableObjectData*>(objects[1].get())->uniqueId, "ford:1");
  EXPECT_EQ(dynamic_cast<const InteractableObjectData*>(objects[2].get()), nullptr);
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
  // Two levels share an id on purpose: the lookup has to return the one that comes first in the
  // list.
  stores.levels = {first, second, special};
  EXPECT_EQ(first, LevelData::findLevel("twin"));
  EXPECT_EQ(nullptr, LevelData::findLevel("none"));
  EXPECT_FALSE(special->isSpecialMap());  // letter case counts
  special->levelId = "fa4675f1-ab67-455e-aa2d-50ed2ffe8b18";
  EXPECT_TRUE(special->isSpecialMap());

  EXPECT_EQ(LevelRect(), LevelData::getSkeletonBounds("never_loaded"));
  // Asking for an unknown skeleton gives an empty rectangle and also leaves an entry under that
  // name, which is why the bounds are cleared below.
  EXPECT_EQ(1u, stores.skeletonBounds.count("never_loaded"));
  LevelData::clearAll();
  stores.skeletonBounds.clear();
  EXPECT_TRUE(LevelData::getLevels().empty());
}

}  // namespace
}  // namespace vorrak
