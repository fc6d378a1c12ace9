/*
 * Holds the single world map and loads it on demand. getInstance creates the object, loads the
 * fixed locations and lets the parser fill it; the grid must be sized before writeNextTile can
 * fill its cells in order. Purging makes pointers from earlier calls invalid.
 */
#include "worldmap/WorldMapData.h"

#include <memory>

#include "base/GxLog.h"
#include "battle/FixedLocationData.h"
#include "files/GxFileUtils.h"
#include "worldmap/WorldmapXMLparser.h"

namespace vorrak {

namespace {

std::unique_ptr<WorldMapData>& instance() {
  static std::unique_ptr<WorldMapData> data;
  return data;
}

}  // namespace

WorldMapData* WorldMapData::getInstance() {
  std::unique_ptr<WorldMapData>& data = instance();
  if (!data) data = std::make_unique<WorldMapData>();
  if (!data->hasGrid()) {
    FixedLocationData::loadAll();
    // Removes whatever an earlier failed read left behind before the parser fills the same object.
    data->clear();
    WorldmapXMLparser parser;
    parser.parse(gx::GxFileUtils::sharedFileUtils()->fullPathForFilename(kMapFile), *data);
    if (!data->hasGrid()) {
      gx::engineLog("World map: %s gave no terrain grid; the world map cannot open", kMapFile);
    }
  }
  return data.get();
}

void WorldMapData::purgeInstance() { instance().reset(); }

void WorldMapData::clear() {
  m_pictureName.clear();
  m_pictureWidth = 0;
  m_pictureHeight = 0;
  resizeGrid(0, 0);
  m_startX = 0;
  m_startY = 0;
  m_locations.clear();
}

// A grid 40 cells wide with a picture 39 pixels wide counts as no grid, so getInstance would read
// the file again.
bool WorldMapData::hasGrid() const {
  // The tile map divides the picture by the grid: each cell needs a whole pixel.
  return !m_tiles.empty() && m_pictureWidth >= m_gridWidth && m_pictureHeight >= m_gridHeight;
}

const WorldMapTileData* WorldMapData::getTile(int x, int y) const {
  if (!hasGrid() || x < 0 || y < 0 || x >= m_gridWidth || y >= m_gridHeight) return nullptr;
  return &m_tiles[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(m_gridWidth)];
}

void WorldMapData::setPictureSize(int width, int height) {
  m_pictureWidth = width;
  m_pictureHeight = height;
}

void WorldMapData::resizeGrid(int width, int height) {
  // Emptying first makes every cell fresh; resize alone would keep old terrain in the cells that
  // remain.
  m_tiles.clear();
  m_writePosition = 0;
  if (width < 1 || height < 1) {
    m_gridWidth = 0;
    m_gridHeight = 0;
    return;
  }
  m_gridWidth = width;
  m_gridHeight = height;
  m_tiles.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
}

bool WorldMapData::writeNextTile(int terrain) {
  // Surplus terrain values in the map data are refused here instead of running past the grid.
  if (m_writePosition >= m_tiles.size()) return false;
  m_tiles[m_writePosition++].terrain = terrain;
  return true;
}

const WorldMapLocationData* WorldMapData::getStartLocation() const {
  // If several locations are marked, the first in document order wins. The pointer holds only
  // while the location list is unchanged.
  for (const WorldMapLocationData& location : m_locations) {
    if (location.start) return &location;
  }
  return nullptr;
}

}  // namespace vorrak
