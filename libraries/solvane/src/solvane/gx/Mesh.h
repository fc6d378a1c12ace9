#ifndef SOLVANE_GX_MESH_H
#define SOLVANE_GX_MESH_H

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/GxObject.h"

namespace solvane {

/// Vertices with optional colours, texture coordinates and normals, each array in a GL buffer
/// of its own. Vertices are written one by one from the start, then uploaded and drawn.
class Mesh : public gx::GxObject {
 public:
  ~Mesh() override;

  /// Autoreleased mesh of `capacity` vertices with one GL buffer per array.
  static Mesh* create(uint32_t capacity, bool withColors, bool withTexCoords, bool withNormals);

  /// Colour and texture coordinate of the vertex at the write index; ignored past the capacity.
  void setColor(float r, float g, float b, float a);
  void setTexCoord(float u, float v);
  /// Position of the vertex at the write index, which then moves on.
  void addVertex(float x, float y, float z);

  /// Writing starts again at vertex 0.
  void rewind() { m_writeIndex = 0; }
  /// Uploads every array at full capacity; the vertices added since the last upload are drawn
  /// and the write index goes back to 0.
  void upload();
  /// Uploads first when something changed, then draws the vertices in the primitive mode.
  void draw(GLenum mode);

  uint32_t getCapacity() const { return m_capacity; }
  uint32_t getDrawCount() const { return m_drawCount; }
  /// How many uploads the mesh made (a changed mesh uploads once before its next draw).
  uint32_t getUploadCount() const { return m_uploadCount; }
  const std::vector<float>& getPositions() const { return m_positions; }
  const std::vector<float>& getColors() const { return m_colors; }
  const std::vector<float>& getTexCoords() const { return m_texCoords; }

 private:
  Mesh() = default;
  bool init(uint32_t capacity, bool withColors, bool withTexCoords, bool withNormals);

  uint32_t m_capacity = 0;
  std::vector<float> m_positions;
  GLuint m_positionBuffer = 0;
  std::vector<float> m_colors;
  GLuint m_colorBuffer = 0;
  std::vector<float> m_texCoords;
  GLuint m_texCoordBuffer = 0;
  std::vector<float> m_normals;
  GLuint m_normalBuffer = 0;
  uint32_t m_writeIndex = 0;
  uint32_t m_drawCount = 0;
  uint32_t m_uploadCount = 0;
  bool m_dirty = true;
};

}  // namespace solvane

#endif
