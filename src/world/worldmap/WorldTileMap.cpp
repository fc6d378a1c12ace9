/*
 * Converts between tiles, picture pixels and layer points, and answers terrain questions from the
 * map data it points to. Cell sizes come from the data's picture and grid, while layer points
 * scale by the two sizes given to create. Methods that divide by the grid size check usable first,
 * because an empty grid would make them divide by zero.
 */
#include "worldmap/WorldTileMap.h"

#include <cmath>

#include "worldmap/WorldMapData.h"
#include "worldmap/WorldTerrain.h"

namespace vorrak {

namespace {

constexpr Coordinate kNoTile{-1, -1};

// The nearest whole number, halves away from zero; -1 (no tile) when it is no int.
int roundToTile(float value) {
  const float rounded = std::round(value);
  // Converting a float outside the int range is undefined, so it is tested first. The upper limit
  // is 2147483648 with >= because a float cannot hold 2147483647 exactly.
  if (!std::isfinite(rounded) || rounded < -2147483648.0f || rounded >= 2147483648.0f) return -1;
  return static_cast<int>(rounded);
}

}  // namespace

WorldTileMap* WorldTileMap::create(const WorldMapData* data, const gx::GxSize& displaySize,
                                   const gx::GxSize& pictureSize) {
  auto* map = new WorldTileMap();
  map->m_data = data;
  map->m_displaySize = displaySize;
  map->m_pictureSize = pictureSize;
  if (!map->init()) {
    // The new node holds one reference: a failed init gives it back here, while success hands it
    // to the autorelease pool.
    map->release();
    return nullptr;
  }
  map->autorelease();
  return map;
}

bool WorldTileMap::usable() const { return m_data && m_data->hasGrid(); }

float WorldTileMap::cellWidth() const {
  // A picture 1000 pixels wide with 64 columns has cells of 15 pixels, and the last 40 pixels lie
  // beyond the grid.
  return usable() ? static_cast<float>(m_data->getPictureWidth() / m_data->getGridWidth()) : 0.0f;
}

float WorldTileMap::cellHeight() const {
  return usable() ? static_cast<float>(m_data->getPictureHeight() / m_data->getGridHeight()) : 0.0f;
}

Coordinate WorldTileMap::tileAtPicturePoint(const gx::GxPoint& point) const {
  // An empty grid has no cell size to divide by.
  if (!usable()) return kNoTile;
  const float width = cellWidth();
  const float height = cellHeight();
  // Taking off half a cell makes this the inverse of picturePointOfTile: with cells of 32, x = 40
  // gives 24 / 32 = 0.75, so column 1. The result is not held to the grid. If the picture has
  // fewer pixels than the grid has cells, the cell size is 0 and the quotient is infinite or NaN,
  // which becomes -1.
  return {roundToTile((point.x - width / 2.0f) / width), roundToTile((point.y - height / 2.0f) / height)};
}

gx::GxPoint WorldTileMap::picturePointOfTile(const Coordinate& tile) const {
  const float width = cellWidth();
  const float height = cellHeight();
  return {width / 2.0f + width * static_cast<float>(tile.x), height / 2.0f + height * static_cast<float>(tile.y)};
}

gx::GxPoint WorldTileMap::getTileCenter(const Coordinate& tile) const {
  if (!usable()) return {};
  const float columns = static_cast<float>(m_data->getGridWidth());
  const float rows = static_cast<float>(m_data->getGridHeight());
  // Row 0 is at the top of the map but layer y grows upwards: with 10 rows shown 500 high, row 0
  // lies at 500 - 25 = 475.
  return {m_displaySize.width * (static_cast<float>(tile.x) + 0.5f) / columns,
          m_displaySize.height - m_displaySize.height * (static_cast<float>(tile.y) + 0.5f) / rows};
}

gx::GxPoint WorldTileMap::getMarkerPosition(const Coordinate& tile) const {
  if (!usable() || m_pictureSize.width <= 0.0f || m_pictureSize.height <= 0.0f) return {};
  const gx::GxPoint picture = picturePointOfTile(tile);
  const float halfCell = 0.5f * m_displaySize.width / static_cast<float>(m_data->getGridWidth());
  // With a picture 960 wide shown at 480 and 30 columns, tile 0 has picture x 16, which scales to
  // 8; the half cell of 8 puts the marker at 16.
  return {picture.x / m_pictureSize.width * m_displaySize.width + halfCell,
          (m_pictureSize.height - picture.y) / m_pictureSize.height * m_displaySize.height};
}

Coordinate WorldTileMap::getGridSize() const {
  return m_data ? Coordinate{m_data->getGridWidth(), m_data->getGridHeight()} : Coordinate{};
}

int WorldTileMap::getTerrain(const Coordinate& tile) const {
  const WorldMapTileData* cell = m_data ? m_data->getTile(tile.x, tile.y) : nullptr;
  return cell ? cell->terrain : kTerrainUndef;
}

int WorldTileMap::getMovementCost(const Coordinate& tile) const {
  const WorldMapTileData* cell = m_data ? m_data->getTile(tile.x, tile.y) : nullptr;
  return cell ? movementCostOfTerrain(cell->terrain) : -1;
}

std::vector<Coordinate> WorldTileMap::findTiles(const std::function<bool(const WorldMapTile&)>& condition) const {
  std::vector<Coordinate> found;
  if (!usable() || !condition) return found;
  for (int x = 0; x < m_data->getGridWidth(); ++x) {
    for (int y = 0; y < m_data->getGridHeight(); ++y) {
      if (condition({m_data->getTile(x, y), x, y})) found.push_back({x, y});
    }
  }
  return found;
}

}  // namespace vorrak
