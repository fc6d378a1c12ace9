#ifndef VORRAK_WORLDMAP_WORLDTILEMAP_H
#define VORRAK_WORLDMAP_WORLDTILEMAP_H

#include <functional>
#include <vector>

#include "base/GxGeometry.h"
#include "core/Coordinate.h"
#include "nodes/GxNode.h"

namespace vorrak {

class WorldMapData;
struct WorldMapTileData;

/// A cell handed to a tile condition: its data (never null) and its place.
struct WorldMapTile {
  const WorldMapTileData* data = nullptr;
  int x = 0;
  int y = 0;
};

/// The invisible grid over the world-map picture: tile ↔ picture pixel, tile → point on the
/// map's layer, terrain and movement cost of a tile, and the tiles that meet a condition. A
/// cell is PW / W × PH / H picture pixels (integer division: a remainder is lost at the right
/// and bottom). Picture points have y downwards, layer points y upwards.
class WorldTileMap : public gx::GxNode {
 public:
  /// Autoreleased; the data is not owned and must outlive the node. `displaySize` is the size
  /// at which the layer shows the picture, `pictureSize` the layer's copy of the picture size.
  static WorldTileMap* create(const WorldMapData* data, const gx::GxSize& displaySize, const gx::GxSize& pictureSize);

  /// The tile whose cell is nearest the picture point (halves away from zero); (-1, -1), no
  /// tile, while the data has no grid.
  Coordinate tileAtPicturePoint(const gx::GxPoint& point) const;
  /// The centre of the tile's cell in picture pixels.
  gx::GxPoint picturePointOfTile(const Coordinate& tile) const;
  /// The centre of the tile's share of the displayed map, on the layer.
  gx::GxPoint getTileCenter(const Coordinate& tile) const;
  /// The tile's picture point on the layer, moved right by half a displayed cell: where the
  /// party marker stands on that tile.
  gx::GxPoint getMarkerPosition(const Coordinate& tile) const;
  /// (W, H) in cells.
  Coordinate getGridSize() const;
  /// The terrain kind; 0 (Undef) outside the grid.
  int getTerrain(const Coordinate& tile) const;
  /// The terrain's cost; -1 outside the grid or for an unknown kind.
  int getMovementCost(const Coordinate& tile) const;
  /// Every tile meeting the condition, column by column: x from 0, and for each x, y from 0.
  std::vector<Coordinate> findTiles(const std::function<bool(const WorldMapTile&)>& condition) const;

 private:
  bool usable() const;
  float cellWidth() const;
  float cellHeight() const;

  const WorldMapData* m_data = nullptr;
  gx::GxSize m_displaySize;
  gx::GxSize m_pictureSize;
};

}  // namespace vorrak

#endif
