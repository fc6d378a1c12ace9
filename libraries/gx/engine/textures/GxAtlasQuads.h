#ifndef GX_TEXTURES_GXATLASQUADS_H
#define GX_TEXTURES_GXATLASQUADS_H

#include <cstdint>

#include "base/GxTypes.h"

namespace gx {

/// Most quads an atlas holds: its indices are 16-bit, four vertices a quad.
constexpr unsigned int kGxAtlasMaxQuads = 16384;

/// The quads and indices of a texture atlas in host memory, and every edit of them. The
/// atlas uploads them; index violations raise an engine assertion and change nothing.
class GxAtlasQuads {
 public:
  GxAtlasQuads() = default;
  ~GxAtlasQuads();
  GxAtlasQuads(const GxAtlasQuads&) = delete;
  GxAtlasQuads& operator=(const GxAtlasQuads&) = delete;

  /// Zeroed quads and filled indices for `capacity` quads; false when memory runs out or the
  /// capacity passes kGxAtlasMaxQuads.
  bool initWithCapacity(unsigned int capacity);

  unsigned int getTotalQuads() const { return m_totalQuads; }
  unsigned int getCapacity() const { return m_capacity; }
  /// Marks the quads dirty: the caller may write into them.
  gxV3F_C4B_T2F_Quad* getQuads() {
    m_dirty = true;
    return m_quads;
  }
  /// Replaces the array pointer only; the caller keeps it allocated with malloc.
  void setQuads(gxV3F_C4B_T2F_Quad* quads) { m_quads = quads; }
  const gxV3F_C4B_T2F_Quad* quads() const { return m_quads; }
  /// Six indices per quad: 4i, 4i+1, 4i+2, 4i+3, 4i+2, 4i+1.
  const uint16_t* indices() const { return m_indices; }
  bool isDirty() const { return m_dirty; }
  void setDirty(bool dirty) { m_dirty = dirty; }

  void updateQuad(const gxV3F_C4B_T2F_Quad& quad, unsigned int index);
  void insertQuad(const gxV3F_C4B_T2F_Quad& quad, unsigned int index);
  void insertQuadFromIndex(unsigned int oldIndex, unsigned int newIndex);
  void removeQuadAtIndex(unsigned int index);
  void removeQuadsAtIndex(unsigned int index, unsigned int amount);
  void removeAllQuads() { m_totalQuads = 0; }
  /// Refused past kGxAtlasMaxQuads, which 16-bit indices cannot address.
  /// Total quads and arrays cut or grown to `capacity`; on lack of memory everything is
  /// emptied and false returned.
  bool resizeCapacity(unsigned int capacity);
  void increaseTotalQuadsWith(unsigned int amount) { m_totalQuads += amount; }
  void moveQuadsFromIndex(unsigned int oldIndex, unsigned int amount, unsigned int newIndex);
  /// Moves the quads from `index` to the end so that they start at `newIndex`; total unchanged.
  void moveQuadsFromIndex(unsigned int index, unsigned int newIndex);
  void fillWithEmptyQuadsFromIndex(unsigned int index, unsigned int amount);

 private:
  static bool capacityFits(unsigned int capacity);
  void fillIndices();
  void freeArrays();

  uint16_t* m_indices = nullptr;  ///< malloc'ed, capacity × 6
  bool m_dirty = false;
  unsigned int m_totalQuads = 0;
  unsigned int m_capacity = 0;
  gxV3F_C4B_T2F_Quad* m_quads = nullptr;  ///< malloc'ed, capacity
};

}  // namespace gx

#endif
