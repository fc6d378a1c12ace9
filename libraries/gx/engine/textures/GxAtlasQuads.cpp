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
  std::free(m_pQuads);
  std::free(m_pIndices);
  m_pQuads = nullptr;
  m_pIndices = nullptr;
}

bool GxAtlasQuads::capacityFits(unsigned int capacity) {
  if (capacity <= kGxAtlasMaxQuads) return true;
  engineLog("gx: GxTextureAtlas: capacity %u exceeds %u quads", capacity, kGxAtlasMaxQuads);
  return false;
}

bool GxAtlasQuads::initWithCapacity(unsigned int capacity) {
  GX_ASSERT(!m_pQuads && !m_pIndices, "");
  if (!capacityFits(capacity)) return false;
  freeArrays();
  m_uTotalQuads = 0;
  m_uCapacity = capacity;
  m_pQuads = static_cast<gxV3F_C4B_T2F_Quad*>(std::calloc(capacity, kQuadSize));
  m_pIndices = static_cast<uint16_t*>(std::calloc(size_t(capacity) * kIndicesPerQuad, sizeof(uint16_t)));
  if (capacity && (!m_pQuads || !m_pIndices)) {
    freeArrays();
    m_uCapacity = 0;
    return false;
  }
  fillIndices();
  m_bDirty = true;
  return true;
}

void GxAtlasQuads::fillIndices() {
  for (unsigned int i = 0; i < m_uCapacity; ++i) {
    uint16_t* out = m_pIndices + size_t(i) * kIndicesPerQuad;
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
  if (index >= m_uCapacity) {
    GX_ASSERT(false, "updateQuadWithTexture: Invalid index");
    return;
  }
  if (index + 1 > m_uTotalQuads) m_uTotalQuads = index + 1;
  m_pQuads[index] = quad;
  m_bDirty = true;
}

void GxAtlasQuads::insertQuad(const gxV3F_C4B_T2F_Quad& quad, unsigned int index) {
  if (index >= m_uCapacity) {
    GX_ASSERT(false, "insertQuadWithTexture: Invalid index");
    return;
  }
  if (m_uTotalQuads + 1 > m_uCapacity) {
    GX_ASSERT(false, "invalid totalQuads");
    return;
  }
  ++m_uTotalQuads;
  // Everything from the index up moves one place, unless the index is the new last place.
  if (index + 1 < m_uTotalQuads) {
    std::memmove(m_pQuads + index + 1, m_pQuads + index, (m_uTotalQuads - 1 - index) * kQuadSize);
  }
  m_pQuads[index] = quad;
  m_bDirty = true;
}

void GxAtlasQuads::insertQuadFromIndex(unsigned int oldIndex, unsigned int newIndex) {
  if (oldIndex >= m_uTotalQuads || newIndex >= m_uTotalQuads) {
    GX_ASSERT(false, "insertQuadFromIndex:atIndex: Invalid index");
    return;
  }
  if (oldIndex == newIndex) return;
  const gxV3F_C4B_T2F_Quad saved = m_pQuads[oldIndex];
  if (newIndex < oldIndex) {
    std::memmove(m_pQuads + newIndex + 1, m_pQuads + newIndex, (oldIndex - newIndex) * kQuadSize);
  } else {
    std::memmove(m_pQuads + oldIndex, m_pQuads + oldIndex + 1, (newIndex - oldIndex) * kQuadSize);
  }
  m_pQuads[newIndex] = saved;
  m_bDirty = true;
}

void GxAtlasQuads::removeQuadAtIndex(unsigned int index) {
  if (index >= m_uTotalQuads) {
    GX_ASSERT(false, "removeQuadAtIndex: Invalid index");
    return;
  }
  const unsigned int remaining = m_uTotalQuads - 1 - index;
  if (remaining) std::memmove(m_pQuads + index, m_pQuads + index + 1, remaining * kQuadSize);
  --m_uTotalQuads;
  m_bDirty = true;
}

void GxAtlasQuads::removeQuadsAtIndex(unsigned int index, unsigned int amount) {
  if (size_t(index) + amount > m_uTotalQuads) {
    GX_ASSERT(false, "removeQuadAtIndex: index + amount out of bounds");
    return;
  }
  const unsigned int remaining = m_uTotalQuads - (index + amount);
  m_uTotalQuads -= amount;
  if (remaining) std::memmove(m_pQuads + index, m_pQuads + index + amount, remaining * kQuadSize);
  m_bDirty = true;
}

bool GxAtlasQuads::resizeCapacity(unsigned int capacity) {
  if (capacity == m_uCapacity) return true;
  if (!capacityFits(capacity)) return false;
  const unsigned int oldCapacity = m_uCapacity;
  if (m_uTotalQuads > capacity) m_uTotalQuads = capacity;
  m_uCapacity = capacity;
  if (capacity == 0) {
    freeArrays();
    m_bDirty = true;
    return true;
  }
  auto* quads = static_cast<gxV3F_C4B_T2F_Quad*>(std::realloc(m_pQuads, size_t(capacity) * kQuadSize));
  if (quads) m_pQuads = quads;
  auto* indices = static_cast<uint16_t*>(std::realloc(m_pIndices, size_t(capacity) * kIndicesPerQuad * 2));
  if (indices) m_pIndices = indices;
  if (!quads || !indices) {
    engineLog("gx: GxTextureAtlas: not enough memory");
    freeArrays();
    m_uTotalQuads = 0;
    m_uCapacity = 0;
    return false;
  }
  if (capacity > oldCapacity) std::memset(m_pQuads + oldCapacity, 0, (capacity - oldCapacity) * kQuadSize);
  fillIndices();
  m_bDirty = true;
  return true;
}

void GxAtlasQuads::moveQuadsFromIndex(unsigned int oldIndex, unsigned int amount, unsigned int newIndex) {
  if (size_t(newIndex) + amount > m_uTotalQuads || size_t(oldIndex) + amount > m_uTotalQuads ||
      oldIndex >= m_uTotalQuads) {
    GX_ASSERT(false, "insertQuadFromIndex:atIndex: Invalid index");
    return;
  }
  if (oldIndex == newIndex || amount == 0) return;
  auto* saved = static_cast<gxV3F_C4B_T2F_Quad*>(std::malloc(amount * kQuadSize));
  if (!saved) return;
  std::memcpy(saved, m_pQuads + oldIndex, amount * kQuadSize);
  if (newIndex < oldIndex) {
    std::memmove(m_pQuads + newIndex + amount, m_pQuads + newIndex, (oldIndex - newIndex) * kQuadSize);
  } else {
    std::memmove(m_pQuads + oldIndex, m_pQuads + oldIndex + amount, (newIndex - oldIndex) * kQuadSize);
  }
  std::memcpy(m_pQuads + newIndex, saved, amount * kQuadSize);
  std::free(saved);
  m_bDirty = true;
}

void GxAtlasQuads::moveQuadsFromIndex(unsigned int index, unsigned int newIndex) {
  if (index > m_uTotalQuads || size_t(newIndex) + (m_uTotalQuads - index) > m_uCapacity) {
    GX_ASSERT(false, "moveQuadsFromIndex move is out of bounds");
    return;
  }
  if (index == m_uTotalQuads) return;
  std::memmove(m_pQuads + newIndex, m_pQuads + index, (m_uTotalQuads - index) * kQuadSize);
}

void GxAtlasQuads::fillWithEmptyQuadsFromIndex(unsigned int index, unsigned int amount) {
  if (size_t(index) + amount > m_uCapacity) {
    GX_ASSERT(false, "fillWithEmptyQuadsFromIndex: index + amount out of bounds");
    return;
  }
  if (amount) std::memset(m_pQuads + index, 0, size_t(amount) * kQuadSize);
}

}  // namespace gx
