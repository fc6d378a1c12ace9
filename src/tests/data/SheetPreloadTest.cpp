/*
 * Checks that preload lists merge without duplicates and in a stable order, and how a skeleton
 * entry derives its paths.
 */
#include "data/SheetPreload.h"

#include <gtest/gtest.h>

namespace vorrak {
namespace {

std::vector<std::string> pathsOf(const SheetPreloadList& list) {
  std::vector<std::string> paths;
  for (const SheetPreloadEntry& entry : list) paths.push_back(entry.path);
  return paths;
}

TEST(SheetPreloadTest, ListsHoldEachSheetOnce) {
  SheetPreloadList battle = getBattleSheets();
  // The sheet is already listed, so the call neither adds an entry nor changes its format to 6.
  addPreloadSheet(battle, "gfx/hud/hud", 6);
  ASSERT_EQ(battle.size(), 5u);
  EXPECT_EQ(battle[0].pixelFormat, 0);  // the first entry keeps its format

  SheetPreloadList menu = getMenuSheets();
  ASSERT_EQ(menu.size(), 8u);
  EXPECT_EQ(menu.back().path, "gfx/worldmap/worldmap");
  EXPECT_EQ(menu.back().pixelFormat, 1);
  // Four of the five battle sheets are in the menu list already, so 8 grows only to 9.
  addPreloadSheets(menu, getBattleSheets());
  EXPECT_EQ(menu.size(), 9u);

  // The level-end scene: battle sheets, then the reward sheets not already there, in order.
  SheetPreloadList levelEnd;
  addPreloadSheets(levelEnd, getBattleSheets());
  addPreloadSheets(levelEnd, getRewardSheets());
  EXPECT_EQ(pathsOf(levelEnd),
            (std::vector<std::string>{"gfx/hud/hud", "gfx/menu/menu_universal", "gfx/menu/menu_universal_2",
                                      "gfx/effects/particles", "gfx/portraits/portraits", "gfx/menu/menu",
                                      "gfx/reward_screen/effects"}));
}

TEST(SheetPreloadTest, SkeletonEntryNamesItsFiles) {
  // The name stays as given, while the three paths get "gfx/" in front and keep the same
  // extension.
  const SkeletonPreloadEntry entry("units/knight.json");
  EXPECT_EQ(entry.name, "units/knight.json");
  EXPECT_EQ(entry.skeletonPath, "gfx/units/knight.json");
  EXPECT_EQ(entry.atlasPath, "gfx/units/knight.json");
  EXPECT_EQ(entry.texturePath, "gfx/units/knight.json");
}

}  // namespace
}  // namespace vorrak
