#ifndef VORRAK_CORE_PATHFINDER_H
#define VORRAK_CORE_PATHFINDER_H

#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "core/Coordinate.h"
#include "map/PathSearch.h"

namespace vorrak {

class GameObject;
class HexTile;
class MapObject;
class Player;
class Unit;

// Movement questions on the current battle map: the searches of PathSearch.h with the map's
// way costs and the tiles' enter rule. They only read map and unit state, so the computer
// player's worker thread runs them too while the main thread waits.

/// Search flags: those the path finder reads; the others go on to HexTile::isPassable.
enum PathFinderFlag : int {
  kPathSingleTile = 0x20,      ///< explore treats the source as one tile: no footprint reports
  kPathSkipRemembered = 0x40,  ///< explore skips tiles the source's player explored but does not see
  kPathSkipUnexplored = 0x80,  ///< explore skips tiles the source's player never explored
};

/// What a flood starts from: a unit or a map object, held by the caller for one search.
class PathFinderSource {
 public:
  virtual ~PathFinderSource() = default;
  virtual Coordinate getTilePosition() = 0;
  virtual std::vector<Coordinate> getOccupiedTiles() = 0;
  virtual std::vector<Coordinate> getFootprintAt(const Coordinate& position) = 0;
  /// The footprint with its anchor at (x, y) moved by (dx, dy).
  virtual std::vector<Coordinate> getPlacementCandidates(int x, int y, int dx, int dy) = 0;
  virtual std::vector<Coordinate> getFootprintOffsets() = 0;
  virtual Player* getPlayer() = 0;
  /// The default way cost of the tile's type.
  virtual int getWayCost(HexTile* tile);
  virtual GameObject* getObject() = 0;
};

/// A unit as the source: its map representation's tiles and footprint, its player.
class PathFinderSourceUnit : public PathFinderSource {
 public:
  explicit PathFinderSourceUnit(Unit* unit) : m_unit(unit) {}
  Coordinate getTilePosition() override;
  std::vector<Coordinate> getOccupiedTiles() override;
  std::vector<Coordinate> getFootprintAt(const Coordinate& position) override;
  std::vector<Coordinate> getPlacementCandidates(int x, int y, int dx, int dy) override;
  std::vector<Coordinate> getFootprintOffsets() override;
  Player* getPlayer() override;
  GameObject* getObject() override;

 private:
  Unit* m_unit;
};

/// A map object as the source: its footprint anywhere is its own position; no player.
class PathFinderSourceMapObject : public PathFinderSource {
 public:
  explicit PathFinderSourceMapObject(MapObject* object) : m_object(object) {}
  Coordinate getTilePosition() override;
  std::vector<Coordinate> getOccupiedTiles() override;
  std::vector<Coordinate> getFootprintAt(const Coordinate& position) override;
  std::vector<Coordinate> getPlacementCandidates(int x, int y, int dx, int dy) override;
  std::vector<Coordinate> getFootprintOffsets() override;
  Player* getPlayer() override { return nullptr; }
  GameObject* getObject() override;

 private:
  MapObject* m_object;
};

/// Hears what a flood reaches; every operation does nothing unless overridden.
class PathFinderVisitor {
 public:
  virtual ~PathFinderVisitor() = default;
  virtual void begin(PathFinderSource& source, int budget, int flags) {}
  virtual void visitTile(HexTile* tile, int cost, const PathFinderContext& context) {}
  /// For each tile the source covers when standing on `tile`; null for one outside the map.
  virtual void visitFootprintTile(HexTile* tile, HexTile* footprintTile, int cost, const PathFinderContext& context) {}
  virtual void end() {}
};

/// Calls a function for every tile reached.
class PathFinderVisitor_Callback : public PathFinderVisitor {
 public:
  using Callback = std::function<void(HexTile*, int, const PathFinderContext&)>;
  explicit PathFinderVisitor_Callback(Callback callback) : m_callback(std::move(callback)) {}
  void visitTile(HexTile* tile, int cost, const PathFinderContext& context) override;

 private:
  Callback m_callback;
};

/// Orders tiles by their position, so that sets of tiles are walked the same way every run.
struct TileOrder {
  bool operator()(HexTile* a, HexTile* b) const;
};
using TileSet = std::set<HexTile*, TileOrder>;
/// Tiles in TileOrder, each once (null, for a tile outside the map, first).
using TileList = std::vector<HexTile*>;

/// Gathers every footprint tile reached, once each, in TileOrder once the flood has ended.
class PathFinderVisitor_Collect : public PathFinderVisitor {
 public:
  void begin(PathFinderSource& source, int budget, int flags) override;
  void visitFootprintTile(HexTile* tile, HexTile* footprintTile, int cost, const PathFinderContext& context) override;
  void end() override;
  const TileList& getTiles() const { return m_tiles; }
  /// The tiles, handed over to the caller.
  TileList takeTiles() { return std::move(m_tiles); }

 private:
  /// A tile with its position, which orders the list; sorting by it asks no tile again.
  struct Reached {
    Coordinate position;
    HexTile* tile;
    uint32_t order;  ///< of the report
  };
  std::vector<Reached> m_reached;  ///< as reported, repeats included
  TileList m_tiles;
};

/// Lists every footprint report with its cost; a tile appears again each time its cost improves.
class PathFinderVisitor_CollectWithDistance : public PathFinderVisitor {
 public:
  using Entries = std::vector<std::pair<HexTile*, int>>;
  void begin(PathFinderSource& source, int budget, int flags) override { m_entries.clear(); }
  void visitFootprintTile(HexTile* tile, HexTile* footprintTile, int cost, const PathFinderContext& context) override;
  const Entries& getEntries() const { return m_entries; }

 private:
  Entries m_entries;
};

/// Whether the source may stand on (x, y), the whole footprint checked; false off the map.
bool canEnterAt(int x, int y, PathFinderSource& source, int targetX, int targetY, int flags);

/// The cheapest path for the unit from start to target on the current map: found (status 1)
/// with its steps and cost, or not (status 2; no steps, and cost 0 unless the path only cost
/// more than `maxCost` while `ignoreLimit` is 0). The target must pass the enter rule with the
/// caller's flags; the tiles on the way with flags | 0x14.
PathSearchResult findPath(Unit* unit, int startX, int startY, int targetX, int targetY, int ignoreLimit, int maxCost,
                          int flags);

/// Floods from the source in order of way cost and tells the visitor every tile within the
/// budget: the start first, then each tile whenever its cost improves, with the tiles the
/// source would cover there. The tiles on the way pass the enter rule with flags | 0x16. Always
/// true.
bool explore(PathFinderVisitor& visitor, PathFinderSource& source, int budget, int flags);

/// Every tile the unit's footprint can cover within the budget.
TileList collectReachableTiles(Unit* unit, int budget, int flags);
/// The same with the budget that `actionPoints` buy (stat 5 per action point).
TileList collectReachableTilesForActionPoints(Unit* unit, int actionPoints, int flags);
/// Every tile reached from the map object with its cost, in the order reported.
PathFinderVisitor_CollectWithDistance::Entries collectReachableTilesWithDistance(MapObject* object, int budget,
                                                                                 int flags);

}  // namespace vorrak

#endif
