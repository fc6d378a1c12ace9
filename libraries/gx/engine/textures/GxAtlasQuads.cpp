/*
 * Keeps a packed array of quads plus the index array that draws them, and edits the quads in place
 * by shifting memory. `m_totalQuads` counts the used slots at the front and `m_capacity` the
 * allocated ones; slots between them may hold zeros or old quads. Indices depend only on a quad's
 * position, so they are rebuilt when the capacity changes and left alone when quads move.
 */
#include "textures/GxAtlasQuads.h"

#include <cstdlib>
#include <cstring>

#include "base/GxLog.h"

namespace gx {

namespace {

constexpr size_t kQuadSize = sizeof(gxV3F_C4B_T2F_Quad);
constexpr size_t kIndicesPerQuad = 6;

}  // namespace

GxAtlasQuads::~GxAtlasQuads() { freeArrays(); }

void GxAtlasQuads::freeArrays() {
  std::free(m_quads);
  std::free(m_indices);
  m_quads = nullptr;
  m_indices = nullptr;
}

bool GxAtlasQuads::capacityFits(unsigned int capacity) {
  if (capacity <= kGxAtlasMaxQuads) return true;
  engineLog("gx: GxTextureAtlas: capacity %u exceeds %u quads", capacity, kGxAtlasMaxQuads);
  return false;
}

bool GxAtlasQuads::initWithCapacity(unsigned int capacity) {
  GX_ASSERT(!m_quads && !m_indices, "");
  if (!capacityFits(capacity)) return false;
  freeArrays();
  m_totalQuads = 0;
  m_capacity = capacity;
  m_quads = static_cast<gxV3F_C4B_T2F_Quad*>(std::calloc(capacity, kQuadSize));
  m_indices = static_cast<uint16_t*>(std::calloc(size_t(capacity) * kIndicesPerQuad, sizeof(uint16_t)));
  // `calloc` may return null for a zero size, so an empty atlas is not taken for a failed one.
  if (capacity && (!m_quads || !m_indices)) {
    freeArrays();
    m_capacity = 0;
    return false;
  }
  fillIndices();
  m_dirty = true;
  return true;
}

void GxAtlasQuads::fillIndices() {
  for (unsigned int i = 0; i < m_capacity; ++i) {
    uint16_t* out = m_indices + size_t(i) * kIndicesPerQuad;
    // Quad 2 gets 8, 9, 10, 11, 10, 9: two triangles sharing the edge from vertex 9 to 10. The
    // last quad allowed, 16383, starts at 65532 and ends at 65535, the highest 16-bit value.
    const auto first = static_cast<uint16_t>(i * 4);
    out[0] = first;
    out[1] = static_cast<uint16_t>(first + 1);
    out[2] = static_cast<uint16_t>(first + 2);
    out[3] = static_cast<uint16_t>(first + 3);
    out[4] = static_cast<uint16_t>(first + 2);
    out[5] = static_cast<uint16_t>(first + 1);
  }
}

void GxAtlasQuads::updateQuad(const gxV3F_C4B_T2F_Quad& quad, unsigned int index) {
  if (index >= m_capacity) {
    GX_ASSERT(false, "updateQuadWithTexture: Invalid index");
    return;
  }
  // Writing past the used part extends it: with 2 quads, index 5 makes the total 6, and slots 2 to
  // 4 count as used with whatever they held.
  if (index + 1 > m_totalQuads) m_totalQuads = index + 1;
  m_quads[index] = quad;
  m_dirty = true;
}

void GxAtlasQuads::insertQuad(const gxV3F_C4B_T2F_Quad& quad, unsigned int index) {
  if (index >= m_capacity) {
    GX_ASSERT(false, "insertQuadWithTexture: Invalid index");
    return;
  }
  if (m_totalQuads + 1 > m_capacity) {
    GX_ASSERT(false, "invalid totalQuads");
    return;
  }
  ++m_totalQuads;
  // Everything from the index up moves one place, unless the index is the new last place.
  if (index + 1 < m_totalQuads) {
    std::memmove(m_quads + index + 1, m_quads + index, (m_totalQuads - 1 - index) * kQuadSize);
  }
  m_quads[index] = quad;
  m_dirty = true;
}

void GxAtlasQuads::insertQuadFromIndex(unsigned int oldIndex, unsigned int newIndex) {
  if (oldIndex >= m_totalQuads || newIndex >= m_totalQuads) {
    GX_ASSERT(false, "insertQuadFromIndex:atIndex: Invalid index");
    return;
  }
  if (oldIndex == newIndex) return;
  const gxV3F_C4B_T2F_Quad saved = m_quads[oldIndex];
  // From A B C D, moving 3 to 1 gives A D B C, and moving 1 to 3 gives A C D B; only the quads
  // between the two places shift.
  if (newIndex < oldIndex) {
    std::memmove(m_quads + newIndex + 1, m_quads + newIndex, (oldIndex - newIndex) * kQuadSize);
  } else {
    std::memmove(m_quads + oldIndex, m_quads + oldIndex + 1, (newIndex - oldIndex) * kQuadSize);
  }
  m_quads[newIndex] = saved;
  m_dirty = true;
}

void GxAtlasQuads::removeQuadAtIndex(unsigned int index) {
  if (index >= m_totalQuads) {
    GX_ASSERT(false, "removeQuadAtIndex: Invalid index");
    return;
  }
  const unsigned int remaining = m_totalQuads - 1 - index;
  if (remaining) std::memmove(m_quads + index, m_quads + index + 1, remaining * kQuadSize);
  --m_totalQuads;
  m_dirty = true;
}

void GxAtlasQuads::removeQuadsAtIndex(unsigned int index, unsigned int amount) {
  if (size_t(index) + amount > m_totalQuads) {
    GX_ASSERT(false, "removeQuadAtIndex: index + amount out of bounds");
    return;
  }
  const unsigned int remaining = m_totalQuads - (index + amount);
  m_totalQuads -= amount;
  if (remaining) std::memmove(m_quads + index, m_quads + index + amount, remaining * kQuadSize);
  m_dirty = true;
}

bool GxAtlasQuads::resizeCapacity(unsigned int capacity) {
  if (capacity == m_capacity) return true;
  if (!capacityFits(capacity)) return false;
  const unsigned int oldCapacity = m_capacity;
  if (m_totalQuads > capacity) m_totalQuads = capacity;
  m_capacity = capacity;
  // Handled apart because `realloc` to size zero may return null, which the code below would take
  // for lack of memory.
  if (capacity == 0) {
    freeArrays();
    m_dirty = true;
    return true;
  }
  auto* quads = static_cast<gxV3F_C4B_T2F_Quad*>(std::realloc(m_quads, size_t(capacity) * kQuadSize));
  // Each pointer is stored as soon as its `realloc` succeeds, since the old block is then gone;
  // after a failure the old block is still owned, and `freeArrays()` releases it.
  if (quads) m_quads = quads;
  auto* indices = static_cast<uint16_t*>(std::realloc(m_indices, size_t(capacity) * kIndicesPerQuad * 2));
  if (indices) m_indices = indices;
  if (!quads || !indices) {
    engineLog("gx: GxTextureAtlas: not enough memory");
    freeArrays();
    m_totalQuads = 0;
    m_capacity = 0;
    return false;
  }
  // `realloc` leaves the added part undefined, so it is zeroed to match `initWithCapacity()`.
  if (capacity > oldCapacity) std::memset(m_quads + oldCapacity, 0, (capacity - oldCapacity) * kQuadSize);
  fillIndices();
  m_dirty = true;
  return true;
}

void GxAtlasQuads::moveQuadsFromIndex(unsigned int oldIndex, unsigned int amount, unsigned int newIndex) {
  if (size_t(newIndex) + amount > m_totalQuads || size_t(oldIndex) + amount > m_totalQuads ||
      oldIndex >= m_totalQuads) {
    GX_ASSERT(false, "insertQuadFromIndex:atIndex: Invalid index");
    return;
  }
  if (oldIndex == newIndex || amount == 0) return;
  // `newIndex` is where the block starts in the final order. Moving 2 quads from 3 to 1 in A B C D
  // E F saves D E, shifts B C up by 2 and gives A D E B C F. If the temporary copy cannot be
  // allocated, nothing changes.
  auto* saved = static_cast<gxV3F_C4B_T2F_Quad*>(std::malloc(amount * kQuadSize));
  if (!saved) return;
  std::memcpy(saved, m_quads + oldIndex, amount * kQuadSize);
  if (newIndex < oldIndex) {
    std::memmove(m_quads + newIndex + amount, m_quads + newIndex, (oldIndex - newIndex) * kQuadSize);
  } else {
    std::memmove(m_quads + oldIndex, m_quads + oldIndex + amount, (newIndex - oldIndex) * kQuadSize);
  }
  std::memcpy(m_quads + newIndex, saved, amount * kQuadSize);
  std::free(saved);
  m_dirty = true;
}

void GxAtlasQuads::moveQuadsFromIndex(unsigned int index, unsigned int newIndex) {
  // Bounded by the capacity, not the total: 4 quads with `index` 2 and `newIndex` 5 fill slots 5
  // and 6, which takes a capacity of 7.
  if (index > m_totalQuads || size_t(newIndex) + (m_totalQuads - index) > m_capacity) {
    GX_ASSERT(false, "moveQuadsFromIndex move is out of bounds");
    return;
  }
  if (index == m_totalQuads) return;
  std::memmove(m_quads + newIndex, m_quads + index, (m_totalQuads - index) * kQuadSize);
}

void GxAtlasQuads::fillWithEmptyQuadsFromIndex(unsigned int index, unsigned int amount) {
  if (size_t(index) + amount > m_capacity) {
    GX_ASSERT(false, "fillWithEmptyQuadsFromIndex: index + amount out of bounds");
    return;
  }
  if (amount) std::memset(m_quads + index, 0, size_t(amount) * kQuadSize);
}

}  // namespace gx
