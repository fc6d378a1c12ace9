#include "map/HexGeometry.h"

#include <cmath>

namespace vorrak {

namespace {

// Column offsets of the six neighbours on even and odd rows, and the row offsets.
constexpr int kNeighbourColumn[2][6] = {{-1, -1, 0, 1, 0, -1}, {-1, 0, 1, 1, 1, 0}};
constexpr int kNeighbourRow[6] = {0, 1, 1, 0, -1, -1};

}  // namespace

HexGeometry HexGeometry::fromTileSize(float width, float height) {
  HexGeometry geometry;
  geometry.radius = height / 2.0f;
  const float halfRadius = geometry.radius / 2.0f;
  // Each step is rounded to single precision on purpose: the result decides the tile width.
  const float side = std::sqrt(geometry.radius * geometry.radius - halfRadius * halfRadius);
  const float quotient = (width / 2.0f) / side;
  const float product = quotient * side;
  geometry.halfTileWidth = std::floor(product);
  geometry.tileWidth = 2.0f * geometry.halfTileWidth;
  geometry.tileHeight = 2.0f * geometry.radius;
  geometry.rowHeight = 1.5f * geometry.radius;
  geometry.rowOverlap = 2.0f * geometry.radius - geometry.rowHeight;
  return geometry;
}

gx::GxPoint tileToPosition(const HexGeometry& geometry, float x, float y) {
  const float shift = static_cast<float>(static_cast<int>(y) & 1) * geometry.tileWidth * 0.5f;
  return {x * geometry.tileWidth + shift, y * geometry.rowHeight};
}

Coordinate positionToTile(const HexGeometry& geometry, const gx::GxPoint& point) {
  const int width = static_cast<int>(geometry.tileWidth);
  const int rowHeight = static_cast<int>(geometry.rowHeight);
  if (width <= 0 || rowHeight <= 0) return {0, 0};
  const float half = geometry.halfTileWidth;
  const float overlap = geometry.rowOverlap;
  const float slope = overlap / half;

  const int x = static_cast<int>(point.x + half);
  const int y = static_cast<int>(point.y + geometry.radius);
  const int column = x / width;
  const int row = y / rowHeight;
  const float xr = static_cast<float>(x - column * width);
  const float yr = static_cast<float>(y - row * rowHeight);

  if (row % 2 == 0) {
    // The band holds the bottom tip of (column, row) and the tops of the two odd tiles below.
    if (yr < xr * slope - overlap) return {column, row - 1};
    if (yr < overlap - xr * slope) return {column - 1, row - 1};
    return {column, row};
  }
  // The band holds the bottom tips of (column - 1, row) and (column, row) and the top of the
  // even tile (column, row - 1) between them.
  if (xr >= half) return yr >= 2.0f * overlap - xr * slope ? Coordinate{column, row} : Coordinate{column, row - 1};
  return yr >= xr * slope ? Coordinate{column - 1, row} : Coordinate{column, row - 1};
}

bool neighbourCoordinate(const Coordinate& tile, int direction, Coordinate& neighbour) {
  if (direction < 0 || direction > 5) return false;
  const int parity = tile.y & 1;
  neighbour = {tile.x + kNeighbourColumn[parity][direction], tile.y + kNeighbourRow[direction]};
  return true;
}

int directionTo(const Coordinate& from, const Coordinate& to) {
  Coordinate neighbour;
  for (int direction = 0; direction < 6; ++direction) {
    if (neighbourCoordinate(from, direction, neighbour) && neighbour == to) return direction;
  }
  return kDirectionNone;
}

int calculateZOrder(int width, int height, int x, int y, int layer, int offset) {
  const int last = width * height - 1;
  return (last * (layer - 2) + (last - (x + y * width))) * 10 + offset + 10;
}

}  // namespace vorrak
