#ifndef ZQUTIL_POLYGONBATCHNODE_H
#define ZQUTIL_POLYGONBATCHNODE_H

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/GxAffineTransform.h"
#include "base/GxTypes.h"
#include "nodes/GxNode.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteProtocol.h"

namespace zqutil {

using PolygonVertex = gx::GxSpriteFramePolygon::Vertex;

/// The slice of a batch one polygon occupies.
struct PolygonBatchRange {
  uint64_t firstVertex = 0;
  uint64_t vertexCount = 0;
  uint64_t firstIndex = 0;
  uint64_t indexCount = 0;
};

/// A batch's growable vertex and index store: slices are appended and rewritten in place,
/// never given back one by one (`cleanup` empties both arrays).
class PolygonBatchNodeBase : public gx::GxNode, public gx::GxTextureProtocol {
 public:
  /// Returned by the allocations when the batch refuses a slice.
  static constexpr size_t kNoSlot = static_cast<size_t>(-1);

  ~PolygonBatchNodeBase() override;

  /// Holds the texture; blends premultiplied textures with (one, one minus source alpha).
  virtual bool initWithTexture(gx::GxTexture2D* texture);
  void setBlendFunc(gx::gxBlendFunc blendFunc) override { m_blendFunc = blendFunc; }
  gx::gxBlendFunc getBlendFunc() override { return m_blendFunc; }
  void setTexture(gx::GxTexture2D* texture) override;
  gx::GxTexture2D* getTexture() override { return m_texture; }
  /// The batch keeps its own reference to the program.
  void setShaderProgram(gx::GxGLProgram* program) override;
  /// Empties both arrays: every slice is gone.
  void cleanup() override;

  size_t addVertex(const gx::gxV3F_C4B_T2F& vertex);
  size_t addVertex(const PolygonVertex& vertex);
  size_t addIndex(int index);
  size_t addIndex(unsigned int index);
  virtual size_t getVertexCount() const = 0;
  virtual size_t getIndexCount() const = 0;
  /// Appends n entries and returns the first position; kNoSlot, with a log line, when the
  /// vertices would pass what 16-bit indices reach.
  virtual size_t allocateVertices(size_t count) = 0;
  virtual size_t allocateIndices(size_t count) = 0;
  virtual void clearVertices() = 0;
  virtual void clearIndices() = 0;
  virtual void setVertex(size_t i, const gx::gxV3F_C4B_T2F& vertex) = 0;
  /// x, y, u, v with z = 0 and opaque white.
  virtual void setVertex(size_t i, const PolygonVertex& vertex) = 0;
  virtual void setVertexPosition(size_t i, float x, float y, float z) = 0;
  virtual void setVertexTexCoords(size_t i, float u, float v) = 0;
  virtual void setVertexColor(size_t i, uint8_t r, uint8_t g, uint8_t b) = 0;
  virtual void setVertexOpacity(size_t i, uint8_t a) = 0;
  /// Stores the low 16 bits.
  virtual void setIndex(size_t i, int index) = 0;
  virtual void setIndex(size_t i, unsigned int index) = 0;
  virtual void setIndex(size_t i, uint16_t index) = 0;

  /// Stamps a frame once: its polygon, or its rectangle as two triangles. The range is empty
  /// when the batch refused the slice.
  PolygonBatchRange addSpriteFrame(gx::GxSpriteFrame* frame, const gx::GxPoint& position);
  PolygonBatchRange addSpriteFrame(gx::GxSpriteFrame* frame, const gx::GxAffineTransform& transform);
  /// Reserves a slice; false (nothing reserved) when the batch refused it.
  bool allocateRange(size_t vertexCount, size_t indexCount, PolygonBatchRange* range);
  /// Rewrites a slice from a frame, zeroing the indices the frame does not use.
  void writeSpriteFrame(const PolygonBatchRange& range, gx::GxSpriteFrame* frame,
                        const gx::GxAffineTransform* transform);
  /// Zeroes a slice's indices: nothing of it is drawn.
  void hideRange(const PolygonBatchRange& range);

 protected:
  void writePolygon(const PolygonBatchRange& range, gx::GxSpriteFrame* frame, const gx::GxAffineTransform* transform);
  void writeQuad(const PolygonBatchRange& range, gx::GxSpriteFrame* frame, const gx::GxAffineTransform* transform);

  gx::GxTexture2D* m_texture = nullptr;
  gx::GxGLProgram* m_program = nullptr;
  gx::gxBlendFunc m_blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  GLuint m_vertexBuffer = 0;
  GLuint m_indexBuffer = 0;
};

/// The store on two arrays with the range of each that changed since the last upload.
template <typename Vertex, typename Index>
class PolygonBatchNodeT : public PolygonBatchNodeBase {
 public:
  /// What one index type reaches: a batch holds at most this many vertices.
  static constexpr size_t kMaxVertices = size_t(1) << (8 * sizeof(Index));

  size_t getVertexCount() const override { return m_vertices.size(); }
  size_t getIndexCount() const override { return m_indices.size(); }
  size_t allocateVertices(size_t count) override;
  size_t allocateIndices(size_t count) override;
  void clearVertices() override;
  void clearIndices() override;
  void setVertex(size_t i, const gx::gxV3F_C4B_T2F& vertex) override;
  void setVertex(size_t i, const PolygonVertex& vertex) override;
  void setVertexPosition(size_t i, float x, float y, float z) override;
  void setVertexTexCoords(size_t i, float u, float v) override;
  void setVertexColor(size_t i, uint8_t r, uint8_t g, uint8_t b) override;
  void setVertexOpacity(size_t i, uint8_t a) override;
  void setIndex(size_t i, int index) override { storeIndex(i, static_cast<Index>(index)); }
  void setIndex(size_t i, unsigned int index) override { storeIndex(i, static_cast<Index>(index)); }
  void setIndex(size_t i, uint16_t index) override { storeIndex(i, static_cast<Index>(index)); }

  const std::vector<Vertex>& getVertices() const { return m_vertices; }
  const std::vector<Index>& getIndices() const { return m_indices; }
  bool isDirty() const { return m_dirty; }

 protected:
  /// A range of changed entries, [begin, end); empty when begin >= end.
  struct DirtyRange {
    size_t begin = 0;
    size_t end = 0;
    void add(size_t first, size_t last) {
      if (begin >= end) {
        begin = first;
        end = last;
      } else {
        begin = first < begin ? first : begin;
        end = last > end ? last : end;
      }
    }
    bool empty() const { return begin >= end; }
  };

  Vertex* vertexAt(size_t i);
  void storeIndex(size_t i, Index index);

  std::vector<Vertex> m_vertices;
  std::vector<Index> m_indices;
  DirtyRange m_dirtyVertices;
  DirtyRange m_dirtyIndices;
  bool m_dirty = true;
};

/// A batch of textured polygons drawn with one indexed draw call. Only what changed since the
/// last draw is sent to the GL buffers.
class PolygonBatchNode : public PolygonBatchNodeT<gx::gxV3F_C4B_T2F, uint16_t> {
 public:
  /// Autoreleased, null when init fails.
  static PolygonBatchNode* create(gx::GxTexture2D* texture);
  void draw() override;

  /// Bytes sent to the GL buffers by the last draw (0 when nothing changed).
  size_t getLastUploadBytes() const { return m_lastUploadBytes; }
  /// Draws that sent anything at all.
  unsigned int getUploadCount() const { return m_uploadCount; }

 private:
  void upload();

  size_t m_vertexBufferCapacity = 0;
  size_t m_indexBufferCapacity = 0;
  size_t m_lastUploadBytes = 0;
  unsigned int m_uploadCount = 0;
};

extern template class PolygonBatchNodeT<gx::gxV3F_C4B_T2F, uint16_t>;

}  // namespace zqutil

#endif
