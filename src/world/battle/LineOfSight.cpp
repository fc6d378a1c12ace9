/*
 * Tests whether one hex tile can be seen from another and filters sets of tiles by that test.
 * testLineOfSight walks from the start to the target in whole-number steps and asks a SightLine at
 * the tiles it reaches whether they stop the line. The filters run this test for pairs of source
 * and candidate, and isObjectInSightRange narrows an object's tiles by distance before it uses
 * them. The start tile itself is not tested.
 */
#include "battle/LineOfSight.h"

#include <cmath>
#include <cstdlib>

#include "base/GxLog.h"
#include "core/ActorObject.h"
#include "core/HexRange.h"
#include "core/MapObject.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

// Gives 1 for odd negative rows as well, where y % 2 would give -1.
int parity(int y) { return y & 1; }

// A tile's centre in a space where every tile is square.
gx::GxPoint squareCentre(HexTile* tile) {
  const gx::GxPoint& position = tile->getPosition();
  const gx::GxSize& size = tile->getContentSize();
  // Just y is scaled: a tile 100 wide and 80 high at (0, 0) has its centre at (50, 40), which
  // becomes (50, 50).
  return gx::GxPoint(position.x + size.width / 2, (position.y + size.height / 2) * size.width / size.height);
}

// The straight line between two tile centres and what stops it.
class SightLine {
 public:
  SightLine(TileMode mode, HexMap* map, HexTile* from, HexTile* to,
            const std::function<void(const Coordinate&)>& visitor)
      : m_mode(mode),
        m_map(map),
        m_origin(squareCentre(from)),
        m_seesOver(from->seesOverBlockers()),
        m_visitor(visitor) {
    const gx::GxPoint target = squareCentre(to);
    const float dx = target.x - m_origin.x;
    const float dy = target.y - m_origin.y;
    // Must not be 0, as the next line divides by it; testLineOfSight returns early when both tiles
    // are the same.
    const float length = std::sqrt(dx * dx + dy * dy);
    // The line's direction turned by a right angle, with length 1: dx 30 and dy 40 give length 50
    // and the normal (0.8, -0.6).
    m_normal = gx::GxPoint(dy / length, -dx / length);
  }

  // True when the tile at the position stops the line.
  bool blocks(const Coordinate& position) const {
    HexTile* tile = m_map->getTile(position);
    if (!tile) return false;
    const gx::GxPoint centre = squareCentre(tile);
    const float offset = m_normal.x * (centre.x - m_origin.x) + m_normal.y * (centre.y - m_origin.y);
    // The offset is the centre's distance from the line. In a tile 100 wide, an offset of 60 gives
    // 0.6 and the tile neither blocks nor reaches the visitor; 50 gives 0.5 and it counts.
    if (std::fabs(offset) / tile->getContentSize().width > 0.5f) return false;
    if (!m_seesOver) {
      if (m_mode == kTileModeAbilityLine) {
        if (tile->blocksSightInMode1()) return true;
      } else if (m_mode == kTileModeSight) {
        if (tile->blocksSightInMode0()) return true;
      } else {
        GX_ASSERT(false, "no valid mode");
      }
    }
    if (m_visitor) m_visitor(position);
    return false;
  }

 private:
  TileMode m_mode;
  HexMap* m_map;
  gx::GxPoint m_origin;
  gx::GxPoint m_normal;
  bool m_seesOver;
  // A reference, so the caller's function has to outlive this object; testLineOfSight keeps the
  // line as a local.
  const std::function<void(const Coordinate&)>& m_visitor;
};

// A step to the neighbour half a tile to the side (h = 1 right, -1 left) in the next row (v).
void diagonalStep(Coordinate& position, int h, int v) {
  // Uses the row before the step, so x has to change before y. From (3, 1) right leads to x 4 and
  // left to x 3; from (3, 2) right leads to x 3 and left to x 2.
  position.x += h == 1 ? parity(position.y) : parity(position.y) - 1;
  position.y += v;
}

}  // namespace

// False when the map is null or has no tile at either end. The visitor may have been called for
// tiles before the blocking one even when the result is false, and is not called when both ends
// are the same.
bool Utility::testLineOfSight(TileMode mode, HexMap* map, const Coordinate& from, const Coordinate& to,
                              const std::function<void(const Coordinate&)>& visitor) {
  HexTile* start = map ? map->getTile(from) : nullptr;
  HexTile* end = map ? map->getTile(to) : nullptr;
  if (!start || !end) return false;
  if (from == to) return true;
  const SightLine line(mode, map, start, end, visitor);

  // The hex line in whole numbers: e counts half tiles across, the rows down.
  const int e = 2 * (to.x - from.x) + parity(to.y) - parity(from.y);
  const int sx = e < 0 ? -1 : 1;
  const int across = std::abs(e);
  const int sy = to.y - from.y < 0 ? -1 : 1;
  const int down = std::abs(to.y - from.y);
  // The running error that picks the next step. From (2, 1) to (4, 2), e is 3, across 3 and down
  // 1, so m starts at -6: a step right to (3, 1) brings it to 0, the diagonal to (3, 2) to -12,
  // and a step right ends on (4, 2) at -6.
  int m = -2 * across;
  Coordinate position = from;
  while (position != to) {
    // This step goes back against sx, and the one for m < -3 * across goes back a row, so the walk
    // can touch tiles on both sides of the line; blocks passes over those too far from it.
    if (m >= 0) {
      diagonalStep(position, -sx, sy);
      m -= 3 * across + 3 * down;
    } else {
      m += 3 * down;
      if (m > -across) {
        diagonalStep(position, sx, sy);
        m -= 3 * across;
      } else if (m < -3 * across) {
        diagonalStep(position, sx, -sy);
        m += 3 * across;
      } else {
        position.x += sx;
        m += 3 * down;
      }
    }
    // Outside kTileModeAbilityLine the target is not tested, so a tile that blocks sight can
    // itself be seen.
    if (position == to && mode != kTileModeAbilityLine) break;
    if (line.blocks(position)) return false;
  }
  return true;
}

std::set<Coordinate> Utility::filterTilesInLineOfSight(TileMode mode, const std::vector<Coordinate>& sources,
                                                       const std::set<Coordinate>& candidates, bool keepSources) {
  return filterTilesInLineOfSight(mode, HexMap::getCurrent(), sources, candidates, keepSources);
}

std::set<Coordinate> Utility::filterTilesInLineOfSight(TileMode mode, HexMap* map,
                                                       const std::vector<Coordinate>& sources,
                                                       const std::set<Coordinate>& candidates, bool keepSources) {
  std::set<Coordinate> visible;
  // Sources go in untested, even those that are no candidates; without keepSources they are left
  // out even when they are candidates.
  if (keepSources) visible.insert(sources.begin(), sources.end());
  const std::set<Coordinate> sourceSet(sources.begin(), sources.end());
  for (const Coordinate& source : sources) {
    for (const Coordinate& candidate : candidates) {
      if (!keepSources && sourceSet.count(candidate)) continue;
      // A tile seen from one source needs no test from the next.
      if (visible.count(candidate)) continue;
      if (testLineOfSight(mode, map, source, candidate)) visible.insert(candidate);
    }
  }
  return visible;
}

// The unnamed int has no effect. A null unit has no tiles to look from, so the result is empty.
std::set<Coordinate> Utility::filterTilesInLineOfSightOfUnit(TileMode mode, Unit* unit, int,
                                                             const std::set<Coordinate>& candidates, bool keepSources) {
  return filterTilesInLineOfSight(mode, unit ? unit->getOccupiedTiles() : std::vector<Coordinate>(), candidates,
                                  keepSources);
}

bool Utility::isObjectInSightRange(TileMode mode, const std::vector<Coordinate>& sources, ActorObject* object,
                                   int range) {
  MapObject* mapObject = object ? object->getMapObject() : nullptr;
  if (!mapObject || range <= 0) return false;
  std::set<Coordinate> inRange;
  for (const Coordinate& tile : mapObject->getOccupiedTiles()) {
    for (const Coordinate& source : sources) {
      if (hexDistance(tile, source) <= range) {
        inRange.insert(tile);
        break;
      }
    }
  }
  // The line is tried from all sources, not just the one found in range. With keepSources false,
  // an object tile that is also a source does not count.
  return !filterTilesInLineOfSight(mode, sources, inRange, false).empty();
}

}  // namespace vorrak
