#include "map/PathFinder.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "core/MapObject.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/PathTileGrid.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

constexpr int kPathStepFlags = 0x14;
constexpr int kExploreStepFlags = 0x16;

// A source as one search asks it, its answers kept for the search: the enter rule asks for
// the position, footprint and placements again for every tile it checks. A footprint or
// placement repeats with the parity of its row, so it is asked of the source for an even and
// an odd row once and moved from there; one that does not repeat so is asked every time.
class SearchSource {
 public:
  explicit SearchSource(PathFinderSource& source)
      : m_source(source),
        m_position(source.getTilePosition()),
        m_offsets(source.getFootprintOffsets()),
        m_player(source.getPlayer()),
        m_object(source.getObject()) {
    m_footprint = sample([this](int x, int y) { return m_source.getFootprintAt({x, y}); });
    m_placements.reserve(m_offsets.size());
    for (const Coordinate& offset : m_offsets) {
      const int dx = -offset.x;
      const int dy = -offset.y;
      m_placements.push_back(
          {dx, dy, sample([this, dx, dy](int x, int y) { return m_source.getPlacementCandidates(x, y, dx, dy); })});
    }
  }

  Coordinate getTilePosition() const { return m_position; }
  int getWayCost(HexTile* tile) { return m_source.getWayCost(tile); }
  /// Valid until the next call.
  const std::vector<Coordinate>& getFootprintAt(const Coordinate& position) {
    if (m_footprint.repeats) return place(m_footprint, position.x, position.y, m_footprintTiles);
    m_footprintTiles = m_source.getFootprintAt(position);
    return m_footprintTiles;
  }
  /// Valid until the next call.
  const std::vector<Coordinate>& getPlacementCandidates(int x, int y, int dx, int dy) {
    for (const Placement& placement : m_placements) {
      if (placement.dx == dx && placement.dy == dy && placement.shape.repeats) {
        return place(placement.shape, x, y, m_placementTiles);
      }
    }
    m_placementTiles = m_source.getPlacementCandidates(x, y, dx, dy);
    return m_placementTiles;
  }
  const std::vector<Coordinate>& getFootprintOffsets() const { return m_offsets; }
  Player* getPlayer() const { return m_player; }
  GameObject* getObject() const { return m_object; }
  /// Whether the source covers just the tile it stands on, wherever it stands and however it
  /// is placed: then a tile fits it exactly when that tile passes alone.
  bool coversOneTile() const {
    if (!covers(m_footprint) || m_offsets.size() != 1 || m_offsets[0] != Coordinate{0, 0}) return false;
    return m_placements.size() == 1 && m_placements[0].dx == 0 && m_placements[0].dy == 0 &&
           covers(m_placements[0].shape);
  }

 private:
  /// Tiles around an anchor in an even and an odd row, relative to (0, row parity).
  struct Shape {
    std::vector<Coordinate> rows[2];
    bool repeats = true;
  };
  struct Placement {
    int dx;
    int dy;
    Shape shape;
  };

  template <class Ask>
  static Shape sample(const Ask& ask) {
    Shape shape;
    for (int parity = 0; parity < 2 && shape.repeats; ++parity) {
      shape.rows[parity] = relative(ask(0, parity), 0, parity);
      shape.repeats = shape.rows[parity] == relative(ask(3, parity + 2), 3, parity + 2);
    }
    return shape;
  }
  static std::vector<Coordinate> relative(std::vector<Coordinate> tiles, int x, int y) {
    for (Coordinate& tile : tiles) tile = {tile.x - x, tile.y - y + (y & 1)};
    return tiles;
  }
  /// The shape is the anchor's tile alone in both row parities.
  static bool covers(const Shape& shape) {
    for (int parity = 0; parity < 2; ++parity) {
      if (shape.rows[parity].size() != 1 || shape.rows[parity][0] != Coordinate{0, parity}) return false;
    }
    return shape.repeats;
  }
  static const std::vector<Coordinate>& place(const Shape& shape, int x, int y, std::vector<Coordinate>& tiles) {
    tiles.clear();
    for (const Coordinate& step : shape.rows[y & 1]) tiles.push_back({x + step.x, y - (y & 1) + step.y});
    return tiles;
  }

  PathFinderSource& m_source;
  Coordinate m_position;
  std::vector<Coordinate> m_offsets;
  Player* m_player;
  GameObject* m_object;
  Shape m_footprint;
  std::vector<Placement> m_placements;
  std::vector<Coordinate> m_footprintTiles;
  std::vector<Coordinate> m_placementTiles;
};

// The enter rule of HexTile::isPassable read from the map's path-tile grid. On a tile without
// units the rule comes down to the tile's type: the source's own tile passes, a tile whose type
// the source cannot walk does not, and the footprint (or one placement of it) must fit on tiles
// that pass alike. Only where units stand, or the grid cannot tell, is the tile itself asked.
// The source's way cost is asked once per tile type and search.
class GridEnterRule {
 public:
  GridEnterRule(HexMap& map, SearchSource& source)
      : m_map(map),
        m_source(source),
        m_grid(map.getPathTiles()),
        m_width(map.getWidth()),
        m_height(map.getHeight()),
        m_position(source.getTilePosition()),
        m_oneTile(source.coversOneTile()) {
    std::fill(std::begin(m_typeCosts), std::end(m_typeCosts), kTypeCostNotAsked);
  }

  /// HexTile::isPassable(source, from, true, flags) for the tile at (x, y), null when outside.
  bool canEnter(const Coordinate& position, HexTile* from, int flags) {
    const uint16_t code = codeAt(position);
    if (code == PathTileGrid::kNoTile) return false;
    if (code == PathTileGrid::kAskTile) {
      HexTile* tile = m_map.getTile(position);
      return tile && tile->isPassable(&m_source, from, true, flags);
    }
    if (position == m_position) return true;
    if (typeCost(code, position) == -1) return false;
    // The footprint, and its one placement, are this tile, which was just found to pass.
    if (m_oneTile) return true;
    if ((flags & kPassWholeFootprint) != 0) {
      for (const Coordinate& covered : m_source.getFootprintAt(position)) {
        if (!passesAlone(covered, flags)) return false;
      }
      return true;
    }
    for (const Coordinate& offset : m_source.getFootprintOffsets()) {
      if (fitsAt(position, offset)) return true;
    }
    return false;
  }

  /// The source's way cost of the tile, as PathFinderSource::getWayCost.
  int getWayCost(const Coordinate& position) {
    const uint16_t code = codeAt(position);
    if (code == PathTileGrid::kNoTile || code == PathTileGrid::kAskTile) {
      return m_source.getWayCost(m_map.getTile(position));
    }
    return typeCost(code, position);
  }

  /// The grid's code of the tile; kNoTile outside the map.
  uint16_t codeAt(const Coordinate& position) const {
    if (position.x < 0 || position.y < 0 || position.x >= m_width || position.y >= m_height) {
      return PathTileGrid::kNoTile;
    }
    const size_t index =
        static_cast<size_t>(position.x) + static_cast<size_t>(position.y) * static_cast<size_t>(m_width);
    return index < m_grid.size() ? m_grid[index] : PathTileGrid::kNoTile;
  }

 private:
  static constexpr int kTypeCostNotAsked = INT_MIN;
  static constexpr size_t kCachedTypes = 64;

  /// isPassable(source, tile, false, flags) of a tile the footprint covers.
  bool passesAlone(const Coordinate& position, int flags) {
    const uint16_t code = codeAt(position);
    if (code == PathTileGrid::kNoTile) return false;
    if (code == PathTileGrid::kAskTile) {
      HexTile* tile = m_map.getTile(position);
      return tile && tile->isPassable(&m_source, tile, false, flags);
    }
    return position == m_position || typeCost(code, position) != -1;
  }

  /// HexTile::fitsAt: the placement for the footprint offset is not empty and every tile of it
  /// passes.
  bool fitsAt(const Coordinate& position, const Coordinate& offset) {
    const std::vector<Coordinate>& placement =
        m_source.getPlacementCandidates(position.x, position.y, -offset.x, -offset.y);
    if (placement.empty()) return false;
    for (const Coordinate& covered : placement) {
      if (!passesAlone(covered, kPassDeadUnits | kPassConcealed)) return false;
    }
    return true;
  }

  /// The source's cost of a tile of that type; the tile is asked for the first of its type.
  int typeCost(uint16_t type, const Coordinate& position) {
    if (type >= kCachedTypes) return m_source.getWayCost(m_map.getTile(position));
    int& cost = m_typeCosts[type];
    if (cost == kTypeCostNotAsked) cost = m_source.getWayCost(m_map.getTile(position));
    return cost;
  }

  HexMap& m_map;
  SearchSource& m_source;
  const std::vector<uint16_t>& m_grid;
  int m_width;
  int m_height;
  Coordinate m_position;
  bool m_oneTile;
  int m_typeCosts[kCachedTypes];
};

// The rules of a cheapest path: the tiles' enter rule toward the target, the unit's own way
// costs (which depend on the tile type alone, so they are asked once per type).
class FindPathRules : public PathSearchRules {
 public:
  FindPathRules(HexMap& map, Unit* unit, PathFinderSource& source, const Coordinate& target, int flags)
      : m_map(map),
        m_unit(unit),
        m_source(source),
        m_enterRule(map, m_source),
        m_target(map.getTile(target)),
        m_flags(flags | kPathStepFlags) {
    std::fill(std::begin(m_stepCosts), std::end(m_stepCosts), kStepCostNotAsked);
  }
  int getWidth() const override { return m_map.getWidth(); }
  int getHeight() const override { return m_map.getHeight(); }
  bool canStepOn(const Coordinate& tile) const override { return m_enterRule.canEnter(tile, m_target, m_flags); }
  int getStepCost(const Coordinate& tile) const override {
    const uint16_t type = m_enterRule.codeAt(tile);
    if (type >= kCachedTypes) return m_map.getWayCost(tile.x, tile.y, m_unit);
    int& cost = m_stepCosts[type];
    if (cost == kStepCostNotAsked) cost = m_map.getWayCost(tile.x, tile.y, m_unit);
    return cost;
  }

 private:
  static constexpr int kStepCostNotAsked = INT_MIN;
  static constexpr size_t kCachedTypes = 64;

  HexMap& m_map;
  Unit* m_unit;
  mutable SearchSource m_source;
  mutable GridEnterRule m_enterRule;
  HexTile* m_target;
  int m_flags;
  mutable int m_stepCosts[kCachedTypes];
};

// The rules of a flood: the enter rule without a target, what the source's player has seen,
// and the source's way costs.
class ExploreRules : public PathSearchRules {
 public:
  ExploreRules(HexMap& map, SearchSource& enterRule, int flags)
      : m_map(map), m_enterRule(map, enterRule), m_flags(flags), m_player(enterRule.getPlayer()) {}
  int getWidth() const override { return m_map.getWidth(); }
  int getHeight() const override { return m_map.getHeight(); }
  bool canStepOn(const Coordinate& tile) const override {
    if (!m_enterRule.canEnter(tile, nullptr, m_flags | kExploreStepFlags)) return false;
    if ((m_flags & (kPathSkipUnexplored | kPathSkipRemembered)) == 0) return true;
    const int visibility = m_map.getTile(tile)->getVisibilityState(m_player);
    if ((m_flags & kPathSkipUnexplored) != 0 && visibility == 0) return false;
    return (m_flags & kPathSkipRemembered) == 0 || visibility != 1;
  }
  int getStepCost(const Coordinate& tile) const override { return m_enterRule.getWayCost(tile); }

 private:
  HexMap& m_map;
  mutable GridEnterRule m_enterRule;
  int m_flags;
  Player* m_player;
};

// Hands the flood's reports to the visitor as tiles, with the footprint the source covers.
class VisitorListener : public FloodListener {
 public:
  VisitorListener(HexMap& map, PathFinderVisitor& visitor, SearchSource& source, const Coordinate& start,
                  bool multiTile)
      : m_map(map), m_visitor(visitor), m_source(source), m_start(start), m_multiTile(multiTile) {}

  void reached(const Coordinate& position, int cost, const PathFinderContext& context) override {
    HexTile* tile = m_map.getTile(position);
    m_visitor.visitTile(tile, cost, context);
    // The start counts as one tile even for a source that covers several.
    if (!m_multiTile || position == m_start) {
      m_visitor.visitFootprintTile(tile, tile, cost, context);
      return;
    }
    for (const Coordinate& covered : m_source.getFootprintAt(position)) {
      m_visitor.visitFootprintTile(tile, m_map.getTile(covered), cost, context);
    }
  }

 private:
  HexMap& m_map;
  PathFinderVisitor& m_visitor;
  SearchSource& m_source;
  Coordinate m_start;
  bool m_multiTile;
};

// Per thread: a stamp per map tile, a tile being marked when it holds the current stamp, so that
// nothing is cleared from one collection to the next; and the tiles marked.
struct TileMarks {
  std::vector<uint32_t> stamps;  ///< x + y × width
  std::vector<uint32_t> marked;  ///< indices, in the order marked
  uint32_t stamp = 0;
  bool inUse = false;
};

thread_local TileMarks t_tileMarks;

// Gathers every footprint tile a flood reaches, once each, on the marks; then lists them in
// TileOrder from the grid's index (row by row, which is that order) instead of sorting
// reports, asking each tile for itself once.
class ReachedTiles : public FloodListener {
 public:
  ReachedTiles(HexMap& map, SearchSource& source, TileMarks& marks, const Coordinate& start, bool multiTile)
      : m_map(map),
        m_source(source),
        m_marks(marks),
        m_start(start),
        m_multiTile(multiTile),
        m_width(std::max(map.getWidth(), 0)),
        m_height(std::max(map.getHeight(), 0)) {
    const size_t cells = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    if (m_marks.stamps.size() != cells) m_marks.stamps.assign(cells, 0);
    if (++m_marks.stamp == 0) {
      std::fill(m_marks.stamps.begin(), m_marks.stamps.end(), 0);
      m_marks.stamp = 1;
    }
    m_marks.marked.clear();
  }

  void reached(const Coordinate& position, int cost, const PathFinderContext& context) override {
    // The start counts as one tile even for a source that covers several.
    if (!m_multiTile || position == m_start) {
      mark(position);
      return;
    }
    for (const Coordinate& covered : m_source.getFootprintAt(position)) mark(covered);
  }

  /// The tiles in TileOrder, null first when one was outside the map; false, with `tiles` left
  /// unfinished, when a tile does not stand where the map's grid holds it, as the order is by
  /// the tiles' own positions.
  bool list(TileList& tiles) {
    const std::vector<uint16_t>& codes = m_map.getPathTiles();
    std::vector<uint32_t>& marked = m_marks.marked;
    tiles.clear();
    tiles.reserve(marked.size() + (m_outside ? 1 : 0));
    bool anyNull = m_outside;
    const auto add = [&](uint32_t index) {
      const Coordinate position{static_cast<int>(index % static_cast<uint32_t>(m_width)),
                                static_cast<int>(index / static_cast<uint32_t>(m_width))};
      HexTile* tile = m_map.getTile(position);
      if (!tile) {
        anyNull = true;
        return true;
      }
      const uint16_t code = index < codes.size() ? codes[index] : PathTileGrid::kNoTile;
      if (code >= PathTileGrid::kAskTile && tile->getTilePosition() != position) return false;
      tiles.push_back(tile);
      return true;
    };
    if (!marked.empty()) {
      // A walk over the rows and columns reached is cheaper than a sort unless it is mostly empty.
      const size_t area = static_cast<size_t>(m_maxX - m_minX + 1) * static_cast<size_t>(m_maxY - m_minY + 1);
      if (area <= 4 * marked.size() + 64) {
        for (int y = m_minY; y <= m_maxY; ++y) {
          const uint32_t row = static_cast<uint32_t>(y) * static_cast<uint32_t>(m_width);
          for (uint32_t index = row + static_cast<uint32_t>(m_minX); index <= row + static_cast<uint32_t>(m_maxX);
               ++index) {
            if (m_marks.stamps[index] == m_marks.stamp && !add(index)) return false;
          }
        }
      } else {
        std::sort(marked.begin(), marked.end());
        for (uint32_t index : marked) {
          if (!add(index)) return false;
        }
      }
    }
    if (anyNull) tiles.insert(tiles.begin(), nullptr);
    return true;
  }

 private:
  void mark(const Coordinate& position) {
    if (position.x < 0 || position.y < 0 || position.x >= m_width || position.y >= m_height) {
      m_outside = true;
      return;
    }
    const uint32_t index =
        static_cast<uint32_t>(position.x) + static_cast<uint32_t>(position.y) * static_cast<uint32_t>(m_width);
    uint32_t& stamp = m_marks.stamps[index];
    if (stamp == m_marks.stamp) return;
    stamp = m_marks.stamp;
    if (m_marks.marked.empty()) {
      m_minX = m_maxX = position.x;
      m_minY = m_maxY = position.y;
    } else {
      m_minX = std::min(m_minX, position.x);
      m_maxX = std::max(m_maxX, position.x);
      m_minY = std::min(m_minY, position.y);
      m_maxY = std::max(m_maxY, position.y);
    }
    m_marks.marked.push_back(index);
  }

  HexMap& m_map;
  SearchSource& m_source;
  TileMarks& m_marks;
  Coordinate m_start;
  bool m_multiTile;
  int m_width;
  int m_height;
  bool m_outside = false;  ///< a footprint tile fell outside the map
  int m_minX = 0;
  int m_maxX = 0;
  int m_minY = 0;
  int m_maxY = 0;
};

/// Whether the unit covers more than one tile, as explore asks it.
bool floodsFootprint(PathFinderSource& source, int flags) {
  return (flags & kPathSingleTile) == 0 && source.getOccupiedTiles().size() > 1;
}

/// collectReachableTiles on the map's grid; false when the tiles must be ordered by their own
/// positions instead.
bool collectOnGrid(HexMap& map, PathFinderSource& source, int budget, int flags, TileList& tiles) {
  const bool multiTile = floodsFootprint(source, flags);
  SearchSource searchSource(source);
  const Coordinate start = searchSource.getTilePosition();
  // A collection started from inside another (a listener of its flood) brings its own marks.
  TileMarks own;
  TileMarks& marks = t_tileMarks.inUse ? own : t_tileMarks;
  marks.inUse = true;
  ReachedTiles reached(map, searchSource, marks, start, multiTile);
  floodFrom(ExploreRules(map, searchSource, flags), start, budget, reached);
  const bool listed = reached.list(tiles);
  marks.inUse = false;
  return listed;
}

}  // namespace

int PathFinderSource::getWayCost(HexTile* tile) { return tile ? tile->getWayCost(nullptr) : -1; }

Coordinate PathFinderSourceUnit::getTilePosition() { return m_unit->getTilePosition(); }

std::vector<Coordinate> PathFinderSourceUnit::getOccupiedTiles() { return m_unit->getOccupiedTiles(); }

std::vector<Coordinate> PathFinderSourceUnit::getFootprintAt(const Coordinate& position) {
  return m_unit->getFootprintAt(position.x, position.y);
}

std::vector<Coordinate> PathFinderSourceUnit::getPlacementCandidates(int x, int y, int dx, int dy) {
  return m_unit->getFootprintAtOffset(x, y, dx, dy);
}

std::vector<Coordinate> PathFinderSourceUnit::getFootprintOffsets() { return m_unit->getFootprint(); }

Player* PathFinderSourceUnit::getPlayer() { return m_unit->getPlayer(); }

GameObject* PathFinderSourceUnit::getObject() { return m_unit; }

Coordinate PathFinderSourceMapObject::getTilePosition() { return m_object->getTilePosition(); }

std::vector<Coordinate> PathFinderSourceMapObject::getOccupiedTiles() { return m_object->getOccupiedTiles(); }

std::vector<Coordinate> PathFinderSourceMapObject::getFootprintAt(const Coordinate& position) {
  return {m_object->getTilePosition()};
}

std::vector<Coordinate> PathFinderSourceMapObject::getPlacementCandidates(int x, int y, int dx, int dy) {
  return m_object->getFootprintAtOffset(x, y, dx, dy);
}

std::vector<Coordinate> PathFinderSourceMapObject::getFootprintOffsets() { return m_object->getFootprintOffsets(); }

GameObject* PathFinderSourceMapObject::getObject() { return m_object; }

void PathFinderVisitor_Callback::visitTile(HexTile* tile, int cost, const PathFinderContext& context) {
  if (m_callback) m_callback(tile, cost, context);
}

bool TileOrder::operator()(HexTile* a, HexTile* b) const {
  if (!a || !b) return !a && b;
  return a->getTilePosition() < b->getTilePosition();
}

void PathFinderVisitor_Collect::begin(PathFinderSource& source, int budget, int flags) {
  m_reached.clear();
  m_tiles.clear();
}

void PathFinderVisitor_Collect::visitFootprintTile(HexTile* tile, HexTile* footprintTile, int cost,
                                                   const PathFinderContext& context) {
  m_reached.push_back({footprintTile ? footprintTile->getTilePosition() : Coordinate{}, footprintTile,
                       static_cast<uint32_t>(m_reached.size())});
}

void PathFinderVisitor_Collect::end() {
  // TileOrder: null first, then by position. A tile reported again sorts next to its first
  // report, which the report order keeps first, as a set keeps the first of equal entries.
  std::sort(m_reached.begin(), m_reached.end(), [](const Reached& a, const Reached& b) {
    if (!a.tile || !b.tile) {
      if (!a.tile && !b.tile) return a.order < b.order;
      return !a.tile;
    }
    if (a.position != b.position) return a.position < b.position;
    return a.order < b.order;
  });
  m_tiles.clear();
  m_tiles.reserve(m_reached.size());
  const Reached* previous = nullptr;
  for (const Reached& reached : m_reached) {
    const bool repeat = previous && (previous->tile && reached.tile ? previous->position == reached.position
                                                                    : !previous->tile && !reached.tile);
    if (!repeat) m_tiles.push_back(reached.tile);
    previous = &reached;
  }
}

void PathFinderVisitor_CollectWithDistance::visitFootprintTile(HexTile* tile, HexTile* footprintTile, int cost,
                                                               const PathFinderContext& context) {
  m_entries.emplace_back(footprintTile, cost);
}

bool canEnterAt(int x, int y, PathFinderSource& source, int targetX, int targetY, int flags) {
  HexMap* map = HexMap::getCurrent();
  HexTile* tile = map ? map->getTile(x, y) : nullptr;
  if (!tile) return false;
  return tile->isPassable(&source, map->getTile(targetX, targetY), true, flags);
}

PathSearchResult findPath(Unit* unit, int startX, int startY, int targetX, int targetY, int ignoreLimit, int maxCost,
                          int flags) {
  const Coordinate start{startX, startY};
  const Coordinate target{targetX, targetY};
  PathSearchResult result;
  if (start == target) {
    result.status = PathSearchResult::kFound;
    return result;
  }
  HexMap* map = HexMap::getCurrent();
  if (!map || !unit) return result;
  PathFinderSourceUnit source(unit);
  if (!canEnterAt(targetX, targetY, source, targetX, targetY, flags)) return result;
  return searchPath(FindPathRules(*map, unit, source, target, flags), start, target, ignoreLimit != 0, maxCost);
}

bool explore(PathFinderVisitor& visitor, PathFinderSource& source, int budget, int flags) {
  visitor.begin(source, budget, flags);
  if (HexMap* map = HexMap::getCurrent()) {
    const bool multiTile = floodsFootprint(source, flags);
    SearchSource searchSource(source);
    const Coordinate start = searchSource.getTilePosition();
    VisitorListener listener(*map, visitor, searchSource, start, multiTile);
    floodFrom(ExploreRules(*map, searchSource, flags), start, budget, listener);
  }
  visitor.end();
  return true;
}

TileList collectReachableTiles(Unit* unit, int budget, int flags) {
  HexMap* map = HexMap::getCurrent();
  if (!unit || !map) return {};
  PathFinderSourceUnit source(unit);
  TileList tiles;
  if (collectOnGrid(*map, source, budget, flags, tiles)) return tiles;
  // A tile away from its place in the map's grid: sorted by the tiles' own positions instead.
  PathFinderVisitor_Collect visitor;
  explore(visitor, source, budget, flags);
  return visitor.takeTiles();
}

TileList collectReachableTilesForActionPoints(Unit* unit, int actionPoints, int flags) {
  if (!unit) return {};
  return collectReachableTiles(unit, actionPoints * unit->getStat(kStatMovePerActionPoint), flags);
}

PathFinderVisitor_CollectWithDistance::Entries collectReachableTilesWithDistance(MapObject* object, int budget,
                                                                                 int flags) {
  if (!object) return {};
  PathFinderSourceMapObject source(object);
  PathFinderVisitor_CollectWithDistance visitor;
  explore(visitor, source, budget, flags);
  return visitor.getEntries();
}

}  // namespace vorrak
