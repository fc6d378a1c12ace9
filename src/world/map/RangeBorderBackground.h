#ifndef VORRAK_MAP_RANGEBORDERBACKGROUND_H
#define VORRAK_MAP_RANGEBORDERBACKGROUND_H

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

#include "base/GxTypes.h"
#include "core/MapObject.h"
#include "map/MapOverlays.h"
#include "map/MeshIndexRanges.h"
#include "solvane/gx/DefaultRGBAProtocol.h"

namespace gx {
class GxArray;
}  // namespace gx

namespace zqutil {
class PolygonBatchNode;
}  // namespace zqutil

namespace vorrak {

class HexMap;

/// The fill of a set of tiles: lines between neighbouring tiles (mode 0), solid hexagons (1),
/// hexagons that fade towards their centres (2) or a "preview_tile" sprite per tile (3). The
/// mesh is built once and kept in GL buffers; colour changes upload the vertices again.
class RangeBorderBackground : public MapObject, public solvane::DefaultRGBAProtocol, public IRangeOverlay {
 public:
  enum Mode : int { kModeLines = 0, kModeSolid = 1, kModeFading = 2, kModeSprites = 3 };

  /// One mesh vertex: map point and premultiplied colour.
  struct Vertex {
    float x;
    float y;
    gx::gxColor4B colour;
  };

  /// Tiles and excluded tiles: GxArrays of HexTile on the current map (excluded may be null);
  /// colour packed as for RangeBorder. Autoreleased, or null for a null or empty tile array.
  static RangeBorderBackground* create(gx::GxArray* tiles, gx::GxArray* excludedTiles, uint32_t colour, int mode);
  ~RangeBorderBackground() override;

  using MapObject::init;
  virtual bool init(gx::GxArray* tiles, gx::GxArray* excludedTiles, uint32_t colour, int mode);

  /// Renews every vertex colour (and the preview sprites') from the colour and current alpha.
  void updateVertexColor();
  gx::GxAction* createFadeAction(float duration) override;
  void fadeOutAndRemove(float duration) override;
  void updateDisplayedColor(const gx::gxColor3B& parentColor) override;
  void updateDisplayedOpacity(unsigned char parentOpacity) override;
  void draw() override;

  int getMode() const { return m_mode; }
  const std::vector<Vertex>& getVertices() const { return m_vertices; }
  /// 16-bit indices in ranges of at most 65,536 vertices each.
  const MeshIndexRanges& getIndices() const { return m_indices; }
  /// Mode 3 only; drawn by the background, not its child.
  zqutil::PolygonBatchNode* getBatch() const { return m_batch; }
  int getCurrentAlpha() const { return m_currentAlpha; }

 private:
  void buildMesh(gx::GxArray* tiles, gx::GxArray* excludedTiles);
  void drawMesh();

  std::vector<Vertex> m_vertices;
  MeshIndexRanges m_indices;
  GLuint m_vertexBuffer = 0;
  GLuint m_indexBuffer = 0;
  bool m_verticesChanged = true;
  bool m_indicesChanged = true;
  gx::gxColor3B m_rgb{0, 0, 0};
  int m_baseAlpha = 0;
  int m_currentAlpha = 0;
  int m_mode = kModeSolid;
  zqutil::PolygonBatchNode* m_batch = nullptr;  ///< retained
  HexMap* m_map = nullptr;
};

}  // namespace vorrak

#endif
