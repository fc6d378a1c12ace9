#ifndef VORRAK_WORLDMAP_WORLDMAPDATA_H
#define VORRAK_WORLDMAP_WORLDMAPDATA_H

#include <cstdint>
#include <string>
#include <vector>

#include "worldmap/WorldMapLocationData.h"

namespace vorrak {

/// One cell of the world map's terrain grid: its terrain kind (WorldTerrain.h).
struct WorldMapTileData {
  virtual ~WorldMapTileData() = default;

  int32_t terrain = 1;  ///< a fresh cell is NotAccessible
};

/// The world map as "data/worldmap.tmx" describes it: the map picture and its size, the terrain
/// grid, the start tile and the fixed locations. One process-wide instance.
class WorldMapData {
 public:
  static constexpr const char* kMapFile = "data/worldmap.tmx";

  virtual ~WorldMapData() = default;

  /// The instance, loaded. While it has no usable grid (first call, or a load that gave none)
  /// every call reloads the fixed location table and reads the map file again; a read that
  /// still gives no grid is logged in one line, and the world map must not open.
  static WorldMapData* getInstance();
  /// Drops the instance, so the next getInstance reads the map anew.
  static void purgeInstance();

  /// Back to the state before any read: no picture, no grid, no locations, start (0, 0).
  void clear();
  /// True when the grid has cells and the picture is at least one pixel per cell each way;
  /// without it no tile can be found and the world map does not open.
  bool hasGrid() const;
  /// The cell at (x, y); null outside the grid (and for any cell of an empty grid).
  const WorldMapTileData* getTile(int x, int y) const;

  const std::string& getPictureName() const { return m_pictureName; }
  void setPictureName(const std::string& name) { m_pictureName = name; }
  int getPictureWidth() const { return m_pictureWidth; }
  int getPictureHeight() const { return m_pictureHeight; }
  void setPictureSize(int width, int height);
  int getGridWidth() const { return m_gridWidth; }
  int getGridHeight() const { return m_gridHeight; }
  /// Replaces the tiles by width × height fresh cells (no cells when either is below 1) and
  /// sends the write position to cell 0.
  void resizeGrid(int width, int height);
  /// Gives the next cell the terrain and moves on; false (nothing changed) past the last cell.
  bool writeNextTile(int terrain);
  int getStartX() const { return m_startX; }
  int getStartY() const { return m_startY; }
  void setStartX(int x) { m_startX = x; }
  void setStartY(int y) { m_startY = y; }
  /// Cell index x + y × width, row by row.
  const std::vector<WorldMapTileData>& getTiles() const { return m_tiles; }
  /// In document order.
  std::vector<WorldMapLocationData>& getLocations() { return m_locations; }
  const std::vector<WorldMapLocationData>& getLocations() const { return m_locations; }
  /// The location marked as where a new game begins, or null.
  const WorldMapLocationData* getStartLocation() const;

 private:
  std::string m_pictureName;
  int m_pictureWidth = 0;
  int m_pictureHeight = 0;
  int m_gridWidth = 0;
  int m_gridHeight = 0;
  int m_startX = 0;
  int m_startY = 0;
  std::vector<WorldMapTileData> m_tiles;
  size_t m_writePosition = 0;
  std::vector<WorldMapLocationData> m_locations;
};

}  // namespace vorrak

#endif
