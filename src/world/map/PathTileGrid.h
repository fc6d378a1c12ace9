#ifndef VORRAK_MAP_PATHTILEGRID_H
#define VORRAK_MAP_PATHTILEGRID_H

#include <atomic>
#include <cstdint>
#include <vector>

namespace vorrak {

class HexMap;
class HexTile;

/// A map's tiles as the path finder's enter rule reads them, one number per tile, so that a search
/// over ground without units touches no tile object. Any change to a tile's type, units or
/// position, or to a map's grid, makes every grid stale; the next search rebuilds it.
class PathTileGrid {
 public:
  static constexpr uint16_t kNoTile = 0xffff;
  /// Units stand there, or the tile is not where the grid holds it: only the tile can answer.
  static constexpr uint16_t kAskTile = 0xfffe;

  /// Called by whatever changes what a grid records.
  static void markStale() { s_revision.fetch_add(1, std::memory_order_relaxed); }

  /// Per tile, x + y × width: kNoTile, kAskTile or the tile's type.
  const std::vector<uint16_t>& get(const HexMap& map, const std::vector<HexTile*>& tiles, int width, int height);

 private:
  static std::atomic<uint64_t> s_revision;
  std::vector<uint16_t> m_codes;
  uint64_t m_revision = 0;  ///< the revision starts at 1, so a new grid is stale
};

}  // namespace vorrak

#endif
