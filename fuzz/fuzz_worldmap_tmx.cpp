// The world map's TMX file read into the world-map model, with the icon table it names icons
// from, then asked the questions of the tile map. The input is the map, then (after the first
// 0 byte) the icon table.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "GxFuzzFiles.h"
#include "base/GxAutoreleasePool.h"
#include "files/GxFileUtils.h"
#include "worldmap/WorldMapData.h"
#include "worldmap/WorldTileMap.h"
#include "worldmap/WorldmapXMLparser.h"

namespace {
gxfuzz::MemoryFile* s_icons = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  std::filesystem::create_directories(gxfuzz::scratchFolder() + "gfx/worldmap/world_map_icons");
  s_icons = new gxfuzz::MemoryFile(vorrak::WorldmapXMLparser::kIconTable);
  gx::GxFileUtils::sharedFileUtils()->addSearchPath(gxfuzz::scratchFolder().c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t split = 0;
  while (split < size && data[split] != 0) ++split;
  s_icons->write(data + std::min(split + 1, size), size - std::min(split + 1, size));
  gx::GxFileUtils::sharedFileUtils()->purgeCachedEntries();

  vorrak::WorldMapData map;
  vorrak::WorldmapXMLparser parser;
  parser.parseText(std::string(reinterpret_cast<const char*>(data), split), map);
  const int width = map.getGridWidth();
  const int height = map.getGridHeight();
  if (width > vorrak::WorldmapXMLparser::kMaxGridSide || height > vorrak::WorldmapXMLparser::kMaxGridSide ||
      map.getTiles().size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    __builtin_trap();
  }
  vorrak::WorldTileMap* tiles = vorrak::WorldTileMap::create(&map, {512, 384}, {1024, 768});
  for (const vorrak::WorldMapLocationData& location : map.getLocations()) {
    const vorrak::Coordinate tile =
        tiles->tileAtPicturePoint({static_cast<float>(location.x) + 61.0f, static_cast<float>(location.y) - 61.0f});
    // Without a grid there is no cell to divide the picture by, and no tile.
    if (!map.hasGrid() && tile != vorrak::Coordinate{-1, -1}) __builtin_trap();
    tiles->getMovementCost(tile);
    tiles->getMarkerPosition(tile);
    tiles->getTileCenter(tile);
  }
  const size_t found =
      tiles->findTiles([](const vorrak::WorldMapTile& tile) { return tile.data->terrain == 8; }).size();
  if (found > map.getTiles().size()) __builtin_trap();
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}
