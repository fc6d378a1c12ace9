/*
 * Supplies the lists of sheets and pictures to load ahead of a scene. Each getter builds a fresh
 * list, so a caller may extend its copy without affecting the next one. The add functions keep
 * paths unique while preserving the order of first appearance.
 */
#include "data/SheetPreload.h"

namespace vorrak {

void addPreloadSheet(SheetPreloadList& list, const std::string& path, int32_t pixelFormat) {
  for (const SheetPreloadEntry& entry : list) {
    if (entry.path == path) return;
  }
  list.push_back({path, pixelFormat});
}

void addPreloadSheets(SheetPreloadList& list, const SheetPreloadList& other) {
  // Passing the same list twice is harmless: each path is already found, so nothing is appended
  // during the iteration.
  for (const SheetPreloadEntry& entry : other) addPreloadSheet(list, entry.path, entry.pixelFormat);
}

SheetPreloadList getBattleSheets() {
  return {{"gfx/hud/hud", 0},
          {"gfx/menu/menu_universal", 0},
          {"gfx/menu/menu_universal_2", 0},
          {"gfx/effects/particles", 0},
          {"gfx/portraits/portraits", 0}};
}

SheetPreloadList getMenuSheets() {
  // This literal bypasses the duplicate check in addPreloadSheet, so its paths must be kept
  // distinct by hand.
  return {{"gfx/effects/particles", 0},
          {"gfx/menu/menu", 0},
          {"gfx/menu/menu_universal", 0},
          {"gfx/menu/menu_universal_2", 0},
          {"gfx/hud/hud", 0},
          {"gfx/worldmap/world_map_icons/world_map_icons_game", 0},
          {"gfx/worldmap/worldmap_other_icons_graphics/worlmap_other_icons_graphics", 0},
          {"gfx/worldmap/worldmap", 1}};
}

SheetPreloadList getRewardSheets() {
  return {{"gfx/hud/hud", 0},
          {"gfx/menu/menu", 0},
          {"gfx/menu/menu_universal", 0},
          {"gfx/menu/menu_universal_2", 0},
          {"gfx/reward_screen/effects", 0}};
}

SheetPreloadList getBattleImages() {
  return {{"gfx/units/units", 0}, {"gfx/effects/dying_unit", 0}, {"gfx/effects/aura", 0}};
}

// For "units/a" all three paths become "gfx/units/a", with no extension added.
SkeletonPreloadEntry::SkeletonPreloadEntry(const std::string& name)
    : name(name), skeletonPath("gfx/" + name), atlasPath("gfx/" + name), texturePath("gfx/" + name) {}

}  // namespace vorrak
