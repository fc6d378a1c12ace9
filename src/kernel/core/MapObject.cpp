/*
 * Keeps two independent placements of an object: a tile, from which the occupied tiles are
 * derived, and a map point with height, from which the node position and depth are derived. Tile
 * setters end in updateOccupiedTiles and map point setters in reposition, so the derived values
 * follow their sources. Neither placement updates the other; a caller that moves an object has to
 * set both.
 */
#include "core/MapObject.h"

#include <algorithm>

#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"

namespace vorrak {

namespace {

bool isEven(int row) { return row % 2 == 0; }

// Converts an offset on the offset-row layout: `half` is the rounding the caller's rows need.
Coordinate placed(int x, int y, int dx, int dy, float half) {
  // The cast cuts toward zero, so `half` decides which way an odd number of rows rounds.
  return {x + dx + static_cast<int>(static_cast<float>(dy) * 0.5f + half), y + dy};
}

}  // namespace

// Runs before the base destructor but after those of derived classes, so receivers get an object
// whose MapObject members still live and whose virtual calls no longer reach derived overrides.
MapObject::~MapObject() {
  const CustomValueMessage<MapObject*> message(kMsgMapObjectDestroyed, this);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

void MapObject::setMapLayerAndOrder(int layer, int order) {
  m_mapLayer = layer;
  m_layerOrder = order;
}

void MapObject::setTilePosition(const Coordinate& position) {
  m_tileX = position.x;
  m_tileY = position.y;
  updateOccupiedTiles();
}

void MapObject::setTilePosition(int x, int y) {
  m_tileX = x;
  m_tileY = y;
  updateOccupiedTiles();
}

// Changing x and y through separate calls recomputes the tiles for the intermediate position too.
void MapObject::setTileX(int x) {
  m_tileX = x;
  updateOccupiedTiles();
}

void MapObject::setTileY(int y) {
  m_tileY = y;
  updateOccupiedTiles();
}

void MapObject::updateOccupiedTiles() {
  // getOccupiedTiles returns this vector by reference, so a caller looping over it must not move
  // the object meanwhile.
  m_occupiedTiles.clear();
  for (const Coordinate& offset : m_footprint) {
    // The parity is that of the covered row. Offset (0, 1) from (4, 5) lands on even row 6 and
    // gives (5, 6); from (4, 4) it gives (4, 5), the lower right neighbour in both cases.
    const float half = isEven(m_tileY + offset.y) ? 0.5f : 0.0f;
    m_occupiedTiles.push_back(placed(m_tileX, m_tileY, offset.x, offset.y, half));
  }
}

std::vector<Coordinate> MapObject::getFootprintAt(int x, int y) {
  std::vector<Coordinate> tiles;
  for (const Coordinate& offset : m_footprint) {
    float half = isEven(y + offset.y) ? 0.5f : 0.0f;
    if (offset.y < 0) half = -half;
    tiles.push_back(placed(x, y, offset.x, offset.y, half));
  }
  return tiles;
}

std::vector<Coordinate> MapObject::getFootprintAtOffset(int x, int y, int offsetX, int offsetY) {
  std::vector<Coordinate> tiles;
  for (const Coordinate& offset : m_footprint) {
    // Both row offsets are summed before converting, so rounding happens once. Footprint tile (0,
    // 0) at (4, 4) moved by (0, -1) reaches odd row 3, where -0.5 - 0.5 gives (3, 3).
    const int rows = offset.y + offsetY;
    const bool even = isEven(y + rows);
    float half = 0.0f;
    if (rows >= 0 && even) half = 0.5f;
    if (rows < 0 && !even) half = -0.5f;
    tiles.push_back(placed(x + offsetX, y, offset.x, rows, half));
  }
  return tiles;
}

bool MapObject::occupiesTile(int x, int y) {
  return std::find(m_occupiedTiles.begin(), m_occupiedTiles.end(), Coordinate{x, y}) != m_occupiedTiles.end();
}

void MapObject::setFootprint(std::vector<Coordinate> offsets) {
  m_footprint = std::move(offsets);
  // Uses the current tile, which is (0, 0) if none has been set yet.
  updateOccupiedTiles();
}

void MapObject::setMapPosition(const gx::GxPoint& point) { setMapPosition(point.x, point.y); }

void MapObject::setMapPosition(float x, float y) {
  m_mapX = x;
  m_mapY = y;
  reposition();
}

void MapObject::setMapPoint(float x, float y, float height) {
  m_mapX = x;
  m_mapY = y;
  m_height = height;
  reposition();
}

void MapObject::setMapY(float y) {
  m_mapY = y;
  reposition();
}

void MapObject::setHeight(float height) {
  m_height = height;
  reposition();
}

gx::GxPoint MapObject::screenPointFor(float x, float y, float height) {
  // A height of 100 moves the node by about (-7, 49.5).
  return {x + height * kMapSecondAxis.x * 0.5f, y + height * kMapSecondAxis.y * 0.5f};
}

float MapObject::depthFor(float x, float y) { return x * kMapSecondAxis.x + y * kMapSecondAxis.y; }

void MapObject::reposition() {
  setPosition(screenPointFor(m_mapX, m_mapY, m_height));
  // Height is left out, so raising an object does not change its depth.
  m_depth = depthFor(m_mapX, m_mapY);
}

}  // namespace vorrak
