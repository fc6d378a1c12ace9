#ifndef VORRAK_MAP_HEXGEOMETRY_H
#define VORRAK_MAP_HEXGEOMETRY_H

#include "base/GxGeometry.h"
#include "core/Coordinate.h"

namespace vorrak {

/// The six hex directions, rows growing upwards; kDirectionNone where a visual has no direction.
enum MapDirection : int {
  kDirectionNone = -1,
  kDirectionWest = 0,
  kDirectionNorthWest = 1,
  kDirectionNorthEast = 2,
  kDirectionEast = 3,
  kDirectionSouthEast = 4,
  kDirectionSouthWest = 5,
};

/// Code that draws circles on the map multiplies or divides map y distances by this.
constexpr float kMapVerticalScale = 0.64951897f;

/// The sizes of one hex in map points, taken from the level's tile size once per map.
struct HexGeometry {
  /// Half the tile width is rounded down after a single-precision round trip, so it often ends
  /// one below w / 2 (64 × 20 gives 31): the tile width is always even.
  static HexGeometry fromTileSize(float width, float height);

  float radius = 0;         ///< h / 2
  float tileHeight = 0;     ///< 2 × radius
  float rowHeight = 0;      ///< 1.5 × radius, from one row's centres to the next
  float halfTileWidth = 0;  ///< whole points
  float tileWidth = 0;      ///< 2 × half tile width
  float rowOverlap = 0;     ///< 0.5 × radius, the band in which two rows interlock
};

/// The centre of tile (x, y); odd rows are shifted right by half a tile.
gx::GxPoint tileToPosition(const HexGeometry& geometry, float x, float y);
/// The tile that holds a map point; a point on a border belongs to the upper tile. Exact for
/// x ≥ −half tile width and y ≥ −radius; further left or down the answer can be one tile off.
Coordinate positionToTile(const HexGeometry& geometry, const gx::GxPoint& point);

/// The neighbour of `tile` in direction 0..5 into `neighbour`; false for any other direction.
bool neighbourCoordinate(const Coordinate& tile, int direction, Coordinate& neighbour);
/// The direction 0..5 in which `to` is adjacent to `from`, kDirectionNone when it is not.
int directionTo(const Coordinate& from, const Coordinate& to);

/// The z order of tile (x, y) of a width × height map on a draw layer: lower rows and, within a
/// row, lower columns get higher values; layer 2 holds 10 + offset up to 10 × width × height.
int calculateZOrder(int width, int height, int x, int y, int layer, int offset);

}  // namespace vorrak

#endif
