#ifndef GX_EFFECTS_GXGRID_H
#define GX_EFFECTS_GXGRID_H

#include <cstdint>

#include "GxDirector.h"
#include "base/GxGeometry.h"
#include "base/GxObject.h"
#include "base/GxTypes.h"

namespace gx {

class GxGLProgram;
class GxGrabber;
class GxNode;
class GxTexture2D;

/// Four corners of one tile of a tiled grid.
struct gxQuad3 {
  gxVertex3F bl;
  gxVertex3F br;
  gxVertex3F tl;
  gxVertex3F tr;
};

/// A node and its subtree drawn into an off-screen texture, then drawn again as a mesh whose
/// vertices an effect moves. The node's visit calls beforeDraw and afterDraw while active.
class GxGridBase : public GxObject {
 public:
  ~GxGridBase() override;

  /// Builds a zeroed texture covering the window in pixels (power-of-two sizes).
  bool initWithSize(const GxSize& gridSize);
  /// False for a grid with no cells or more than 16-bit indices can address.
  bool initWithSize(const GxSize& gridSize, GxTexture2D* texture, bool flipped);

  bool isActive() const { return m_active; }
  /// Inactive also makes the director apply its projection again.
  void setActive(bool active);
  int getReuseGrid() const { return m_reuseGrid; }
  void setReuseGrid(int reuseGrid) { m_reuseGrid = reuseGrid; }
  const GxSize& getGridSize() const { return m_gridSize; }
  const GxPoint& getStep() const { return m_step; }
  GxTexture2D* getTexture() const { return m_texture; }
  bool isTextureFlipped() const { return m_textureFlipped; }

  /// Redirects drawing into the texture under a pixel-sized 2D projection.
  void beforeDraw();
  /// Restores the frame buffer and projection, then draws the mesh for the node.
  void afterDraw(GxNode* target);

  virtual void blit();
  /// Carries the current distortion over as the undistorted state when a reuse is pending.
  virtual void reuse();
  virtual void buildVertexArrays();

 protected:
  /// Vertices the mesh of this kind needs; at most 65,536 fit 16-bit indices.
  virtual unsigned long vertexCount(unsigned long columns, unsigned long rows) const { return columns * rows; }
  /// Whole, in-range grid coordinates; asserts and gives false otherwise.
  bool checkPosition(const GxPoint& pos, unsigned int columns, unsigned int rows) const;
  /// Binds and draws the mesh given the client-side arrays.
  void drawMesh(const float* vertices, const float* texCoordinates, const uint16_t* indices);

  bool m_active = false;
  int m_reuseGrid = 0;
  GxSize m_gridSize;
  GxTexture2D* m_texture = nullptr;
  GxPoint m_step;
  GxGrabber* m_grabber = nullptr;
  bool m_textureFlipped = false;
  GxGLProgram* m_shaderProgram = nullptr;
  GxDirectorProjection m_directorProjection = kGxDirectorProjectionDefault;
};

/// One continuous mesh of (W+1)·(H+1) shared points, stored columns first.
class GxGrid3D : public GxGridBase {
 public:
  ~GxGrid3D() override;
  static GxGrid3D* create(const GxSize& gridSize);
  static GxGrid3D* create(const GxSize& gridSize, GxTexture2D* texture, bool flipped);

  gxVertex3F vertex(const GxPoint& pos) const;
  gxVertex3F originalVertex(const GxPoint& pos) const;
  void setVertex(const GxPoint& pos, const gxVertex3F& vertex);

  void blit() override;
  void reuse() override;
  void buildVertexArrays() override;

  const uint16_t* getIndices() const { return m_indices; }
  const float* getTexCoordinates() const { return m_texCoordinates; }

 protected:
  unsigned long vertexCount(unsigned long columns, unsigned long rows) const override {
    return (columns + 1) * (rows + 1);
  }

 private:
  float* m_vertices = nullptr;
  float* m_originalVertices = nullptr;
  float* m_texCoordinates = nullptr;
  uint16_t* m_indices = nullptr;
};

/// W·H independent quads of four corners each, stored columns first.
class GxTiledGrid3D : public GxGridBase {
 public:
  ~GxTiledGrid3D() override;
  static GxTiledGrid3D* create(const GxSize& gridSize);
  static GxTiledGrid3D* create(const GxSize& gridSize, GxTexture2D* texture, bool flipped);

  gxQuad3 tile(const GxPoint& pos) const;
  gxQuad3 originalTile(const GxPoint& pos) const;
  void setTile(const GxPoint& pos, const gxQuad3& quad);

  void blit() override;
  void reuse() override;
  void buildVertexArrays() override;

  const uint16_t* getIndices() const { return m_indices; }
  const float* getTexCoordinates() const { return m_texCoordinates; }

 protected:
  unsigned long vertexCount(unsigned long columns, unsigned long rows) const override { return 4 * columns * rows; }

 private:
  float* m_vertices = nullptr;
  float* m_originalVertices = nullptr;
  float* m_texCoordinates = nullptr;
  uint16_t* m_indices = nullptr;
};

}  // namespace gx

#endif
