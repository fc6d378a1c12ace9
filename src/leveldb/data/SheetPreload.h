#ifndef VORRAK_DATA_SHEETPRELOAD_H
#define VORRAK_DATA_SHEETPRELOAD_H

#include <cstdint>
#include <string>
#include <vector>

namespace vorrak {

/// A sprite sheet a loading scene loads, and the pixel format of its plain image.
struct SheetPreloadEntry {
  std::string path;  ///< base name without extension, such as "gfx/hud/hud"
  int32_t pixelFormat = 0;
};

using SheetPreloadList = std::vector<SheetPreloadEntry>;

/// Appends the entry unless one with the same path is listed; that one keeps its format.
void addPreloadSheet(SheetPreloadList& list, const std::string& path, int32_t pixelFormat);
/// addPreloadSheet for each entry of `other`, in order.
void addPreloadSheets(SheetPreloadList& list, const SheetPreloadList& other);

/// The sheets of a battle, of the menus and world map, and of the reward screens.
SheetPreloadList getBattleSheets();
SheetPreloadList getMenuSheets();
SheetPreloadList getRewardSheets();
/// Plain pictures a battle draws from its first frame that are no sheets (the units' skeleton
/// page and the effects every unit carries): loaded ahead with the battle's sheets.
SheetPreloadList getBattleImages();

/// A skeleton the next scene needs: its file name and three times "gfx/" + that name.
struct SkeletonPreloadEntry {
  SkeletonPreloadEntry() = default;
  explicit SkeletonPreloadEntry(const std::string& name);

  std::string name;
  std::string skeletonPath;
  std::string atlasPath;
  std::string texturePath;
};

using SkeletonPreloadList = std::vector<SkeletonPreloadEntry>;

}  // namespace vorrak

#endif
