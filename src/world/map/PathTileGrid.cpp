/*
 * Keeps one code per map tile in a flat array, rebuilding it when the shared revision has moved on
 * or the cell count differs, and otherwise handing back the stored array.
 */
#include "map/PathTileGrid.h"

#include "map/HexTile.h"

namespace vorrak {

std::atomic<uint64_t> PathTileGrid::s_revision{1};

const std::vector<uint16_t>& PathTileGrid::get(const HexMap& map, const std::vector<HexTile*>& tiles, int width,
                                               int height) {
  // No cells for a width or height of zero or less, which also keeps the loop from dividing by a
  // zero width.
  const size_t cells = width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
  const uint64_t revision = s_revision.load(std::memory_order_relaxed);
  if (revision == m_revision && m_codes.size() == cells) return m_codes;
  m_codes.assign(cells, kNoTile);
  for (size_t index = 0; index < cells && index < tiles.size(); ++index) {
    HexTile* tile = tiles[index];
    if (!tile) continue;
    // With a width of 10, index 23 gives x 3, y 2.
    const Coordinate slot{static_cast<int>(index % static_cast<size_t>(width)),
                          static_cast<int>(index / static_cast<size_t>(width))};
    const int type = tile->getTileTypeIndex();
    const bool plain = !tile->hasUnits() && tile->getMap() == &map && tile->getTilePosition() == slot && type >= 0 &&
                       type < kAskTile;
    m_codes[index] = plain ? static_cast<uint16_t>(type) : kAskTile;
  }
  m_revision = revision;
  return m_codes;
}

}  // namespace vorrak
