#ifndef VORRAK_MAP_FOGOFWARLAYER_H
#define VORRAK_MAP_FOGOFWARLAYER_H

#include <GLES2/gl2.h>

#include <cstddef>
#include <vector>

#include "core/MapObject.h"
#include "map/FogOfWarCells.h"
#include "map/MeshIndexRanges.h"

namespace gx {
class GxTexture2D;
}  // namespace gx

namespace vorrak {

class HexMap;

/// The fog of war over the battle map and a margin of five cells: a mesh of hexagons whose
/// vertex colours tell how far each point is from the nearest tile the active side sees,
/// faded over 0.5 s whenever that changes, drawn with the "fog_of_war" shader over a scrolling
/// noise texture. The tiles write their cells' flags; the next visit recomputes once.
class FogOfWarLayer : public MapObject {
 public:
  /// How far the fog reaches beyond the map on each side, in cells.
  static constexpr int kMargin = 5;
  /// How long a vertex takes to reach a new colour.
  static constexpr float kFadeTime = 0.5f;

  /// Autoreleased; colour 1 and colour 2 feed the shader. The map is not retained and its
  /// tiles get their fog cells. Null (after "init failed") when init fails.
  static FogOfWarLayer* create(HexMap* map, const gx::gxColor4B& colour1, const gx::gxColor4B& colour2);
  ~FogOfWarLayer() override;

  using MapObject::init;
  /// Builds the cells, vertices and indices, loads the noise texture and the program.
  virtual bool init(HexMap* map, const gx::gxColor4B& colour1, const gx::gxColor4B& colour2);
  void onEnter() override;
  void onExit() override;
  /// Starts the queued fades, recomputes once when a cell changed, then draws.
  void visit() override;
  /// Scrolls the noise and advances the fades.
  void update(float dt) override;
  void draw() override;

  /// Distances from the seen cells, then every vertex's colour.
  virtual void recomputeFog();

  /// Set by every write of a cell's flag anywhere; the next visit of a layer consumes it. A new
  /// layer clears it.
  static void markFogDirty() { s_fogDirty = true; }
  static bool isFogDirty() { return s_fogDirty; }

  /// Point k of cell (column, row), in map points.
  gx::GxPoint vertexPosition(int column, int row, int k) const;
  /// The cell at the grid coordinates (-5 up to width + 4), or null.
  FogOfWarTile* cellAt(int column, int row);
  /// Level 0 or below clear, 1 the light edge, 2 and 3 mixed, 4 and above full fog.
  gx::gxColor4B getLevelColor(int level) const;

  int getGridWidth() const { return m_gridWidth; }
  int getGridHeight() const { return m_gridHeight; }
  const std::vector<FogVertexRecord>& getVertexRecords() const { return m_records; }
  const MeshIndexRanges& getIndices() const { return m_indices; }
  /// The triangles drawn: those with a corner not clear, as selectDrawnTriangles last chose.
  const MeshIndexRanges& getDrawnIndices() const { return m_drawnIndices; }
  /// Chooses the drawn triangles from the records; a draw after records changed does it.
  void selectDrawnTriangles();
  const std::vector<FogVertex*>& getVertices() const { return m_vertices; }
  size_t getFadeGroupCount() const { return m_fadeGroups.size(); }
  size_t getPendingCount() const { return m_pending.size(); }
  bool isBufferDirty() const { return m_bufferDirty; }
  /// How often the fog was recomputed.
  unsigned int getRecomputeCount() const { return m_recomputeCount; }

  // For the vertices.
  FogVertexRecord& recordAt(size_t index) { return m_records[index]; }
  /// Appends a record and marks the buffer dirty; returns its index.
  size_t addRecord(const FogVertexRecord& record);
  void addVertex(FogVertex* vertex) { m_vertices.push_back(vertex); }
  void markBufferDirty() { m_bufferDirty = true; }
  void queueFade(FogVertex* vertex) { m_pending.push_back(vertex); }

 private:
  struct FadeGroup {
    std::vector<FogVertex*> vertices;
    float elapsed = 0;
  };

  void buildCells();
  void buildVertices(const gx::gxColor4B& initial);
  void buildIndices();
  void spreadDistances();
  void uploadAndDraw();

  static inline bool s_fogDirty = false;

  HexMap* m_map = nullptr;
  std::vector<FogVertexRecord> m_records;
  MeshIndexRanges m_indices;        ///< the whole mesh
  std::vector<uint32_t> m_triangles;  ///< the whole mesh by record index, 36 per cell
  MeshIndexRanges m_drawnIndices;
  std::vector<FogOfWarTile> m_cells;   ///< row-major by grid row
  std::vector<FogVertex*> m_vertices;  ///< in creation order; each holds its creation reference
  std::vector<FadeGroup> m_fadeGroups;
  std::vector<FogVertex*> m_pending;
  float m_tileHeight = 0;
  float m_rowHeight = 0;
  float m_tileWidth = 0;
  float m_rowOverlap = 0;
  bool m_bufferDirty = true;
  bool m_coloursDirty = true;
  GLuint m_vertexBuffer = 0;
  GLuint m_indexBuffer = 0;
  gx::GxTexture2D* m_noise = nullptr;  ///< retained
  gx::GxPoint m_shift1{0, 0};
  gx::GxPoint m_shift2{0, 0.5f};
  GLint m_shiftLocation = -1;
  GLint m_colour1Location = -1;
  GLint m_colour2Location = -1;
  int m_gridWidth = 0;
  int m_gridHeight = 0;
  gx::gxColor4B m_colour1{0, 0, 0, 0};
  gx::gxColor4B m_colour2{0, 0, 0, 0};
  gx::gxColor4B m_levelColours[3]{};
  std::vector<FogOfWarTile*> m_queue;  ///< the spread's queue, read front to back; reserved once
  unsigned int m_recomputeCount = 0;
};

}  // namespace vorrak

#endif
