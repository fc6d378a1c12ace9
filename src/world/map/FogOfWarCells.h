#ifndef VORRAK_MAP_FOGOFWARCELLS_H
#define VORRAK_MAP_FOGOFWARCELLS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/GxObject.h"
#include "base/GxTypes.h"
#include "map/HexCellPoints.h"
#include "map/IFogCell.h"

namespace vorrak {

class FogOfWarLayer;
class FogOfWarTile;
class HexTile;

/// One vertex of the fog mesh as GL reads it: position, noise texture point, colour.
struct FogVertexRecord {
  float x;
  float y;
  float u;
  float v;
  gx::gxColor4B colour;
};
static_assert(sizeof(FogVertexRecord) == 20, "the fog's vertex layout is 20 bytes");

/// A point of the fog mesh shared by up to three cells. It owns one record of its layer's
/// vertex array and fades that record's colour towards a target.
class FogVertex : public gx::GxObject {
 public:
  /// Appends its record at the position (noise coordinates from the window size) to the
  /// layer's vertex array and joins the layer's vertex list.
  FogVertex(FogOfWarLayer* layer, const gx::GxPoint& position);

  virtual uint8_t getOpacity();
  /// Sets the drawn alpha and the target alpha at once.
  virtual void setOpacity(uint8_t alpha);
  /// The fades start from the drawn colour and queue the vertex once until its fade ends.
  virtual void fadeToOpacity(uint8_t alpha);
  virtual void fadeToColor(const gx::gxColor4B& colour);
  virtual void fadeToColor(uint8_t r, uint8_t g, uint8_t b);
  /// Sets the drawn colour and the target colour at once.
  void setColor(uint8_t r, uint8_t g, uint8_t b);
  /// The drawn colour at `elapsed` seconds (at most 0.5) of the fade from start to target.
  void applyFade(float elapsed);
  /// When dirty: the level from the touching cells, faded to its colour.
  void refresh();

  /// A cell with a map tile that holds this vertex (not retained).
  void addTouchingCell(FogOfWarTile* cell) { m_cells.push_back(cell); }
  const std::vector<FogOfWarTile*>& getTouchingCells() const { return m_cells; }
  size_t getRecordIndex() const { return m_index; }
  const gx::gxColor4B& getTarget() const { return m_target; }
  void setOutside(bool outside) { m_outside = outside; }
  bool isOutside() const { return m_outside; }
  void markDirty() { m_dirty = true; }
  bool isQueued() const { return m_queued; }
  void setQueued(bool queued) { m_queued = queued; }

 private:
  void startFade();
  gx::gxColor4B& record();

  size_t m_index;
  gx::gxColor4B m_target{0, 0, 0, 255};
  gx::gxColor4B m_start{0, 0, 0, 255};
  bool m_queued = false;
  std::vector<FogOfWarTile*> m_cells;
  FogOfWarLayer* m_layer;
  bool m_outside = false;
  bool m_dirty = true;
};

/// A node of the distance spread: its visited mark.
class AStarFogBaseObject {
 public:
  virtual ~AStarFogBaseObject() = default;
  /// Clears the visited mark.
  virtual void reset() { m_visited = false; }
  bool isVisited() const { return m_visited; }
  void setVisited() { m_visited = true; }

 private:
  bool m_visited = false;
};

/// One cell of the fog grid, over a map tile or in the margin around the map: its 13 vertices,
/// its distance to the nearest seen cell and the flags the tile writes.
class FogOfWarTile : public AStarFogBaseObject, public IFogCell {
 public:
  static constexpr int kFar = 1073741823;

  FogOfWarTile() = default;
  ~FogOfWarTile() override;
  FogOfWarTile(const FogOfWarTile&) = delete;
  FogOfWarTile& operator=(const FogOfWarTile&) = delete;

  /// Also marks its vertices dirty.
  void reset() override;
  /// Both mark the whole fog for recomputation at the next visit.
  void setClear(bool clear) override;
  void setExplored(bool explored) override;

  /// Retains the vertex in slot k (0..12).
  void setVertex(int k, FogVertex* vertex);
  FogVertex* getVertex(int k) const { return m_vertices[static_cast<size_t>(k)]; }
  /// Retains the tile and becomes its fog cell; the cell lets go of it when it goes.
  void attachTile(HexTile* tile);
  HexTile* getTile() const { return m_tile; }
  /// The neighbour cell in direction 0..5, or null (outside the grid).
  void setNeighbour(int direction, FogOfWarTile* cell) { m_neighbours[static_cast<size_t>(direction)] = cell; }
  FogOfWarTile* neighbourAt(int direction) const;
  /// The existing neighbours in direction order.
  std::vector<FogOfWarTile*> getNeighbours() const;

  void setPosition(int column, int row) {
    m_column = column;
    m_row = row;
  }
  int getColumn() const { return m_column; }
  int getRow() const { return m_row; }
  int getDistance() const { return m_distance; }
  void setDistance(int distance) { m_distance = distance; }
  bool isClear() const { return m_clear; }
  bool isExplored() const { return m_explored; }
  bool isOutside() const { return m_outside; }
  void setOutside(bool outside) { m_outside = outside; }

 private:
  std::array<FogVertex*, kHexCellPointCount> m_vertices{};  ///< retained
  std::array<FogOfWarTile*, 6> m_neighbours{};
  HexTile* m_tile = nullptr;  ///< retained
  int m_column = 0;
  int m_row = 0;
  int m_distance = kFar;
  bool m_clear = false;
  bool m_outside = false;
  bool m_explored = false;
};

}  // namespace vorrak

#endif
