/*
 * Packs groups of 32-bit vertex indices into one 16-bit buffer and opens a new range when a group
 * would stretch the last one too far.
 */
#include "map/MeshIndexRanges.h"

#include <algorithm>

namespace vorrak {

void MeshIndexRanges::clear() {
  m_indices.clear();
  m_ranges.clear();
  m_highest = 0;
}

void MeshIndexRanges::addGroup(const uint32_t* indices, size_t count) {
  if (count == 0) return;
  const auto bounds = std::minmax_element(indices, indices + count);
  const uint32_t low = *bounds.first;
  const uint32_t high = *bounds.second;
  // Offsets must fit 16 bits, so from base 100 a range may reach vertex 65,635 but not 65,636.
  if (m_ranges.empty() || std::max(m_highest, high) - std::min(m_ranges.back().baseVertex, low) >= kMaxSpan) {
    m_ranges.push_back({m_indices.size(), 0, low});
    m_highest = high;
  }
  Range& range = m_ranges.back();
  if (low < range.baseVertex) {
    // A group that reaches back (a cell sharing the points of earlier cells) lowers the base.
    const auto shift = static_cast<uint16_t>(range.baseVertex - low);
    // With base 100 and low 40, a stored 5 becomes 65 and still means vertex 105.
    for (size_t i = range.firstIndex; i < m_indices.size(); ++i) m_indices[i] = static_cast<uint16_t>(m_indices[i] + shift);
    range.baseVertex = low;
  }
  m_highest = std::max(m_highest, high);
  for (size_t i = 0; i < count; ++i) m_indices.push_back(static_cast<uint16_t>(indices[i] - range.baseVertex));
  range.indexCount += count;
}

}  // namespace vorrak
