#ifndef VORRAK_MAP_MESHINDEXRANGES_H
#define VORRAK_MAP_MESHINDEXRANGES_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorrak {

/// The indices of a mesh as 16-bit values cut into draw ranges: each range refers to at most
/// 65,536 vertices from its base vertex on, so a mesh of any size draws with 16-bit indices by
/// moving the vertex pointers to each range's base.
class MeshIndexRanges {
 public:
  /// How many vertices one range may span.
  static constexpr uint32_t kMaxSpan = 65536;

  struct Range {
    size_t firstIndex = 0;
    size_t indexCount = 0;
    uint32_t baseVertex = 0;
  };

  void clear();
  void reserve(size_t indexCount) { m_indices.reserve(indexCount); }
  /// Appends a group of vertex indices (a cell's or a tile's primitives) that stays within one
  /// range; an empty group adds nothing.
  void addGroup(const uint32_t* indices, size_t count);

  /// Relative to their range's base vertex.
  const std::vector<uint16_t>& getIndices() const { return m_indices; }
  const std::vector<Range>& getRanges() const { return m_ranges; }
  size_t size() const { return m_indices.size(); }

 private:
  std::vector<uint16_t> m_indices;
  std::vector<Range> m_ranges;
  uint32_t m_highest = 0;  ///< the highest vertex of the last range
};

}  // namespace vorrak

#endif
