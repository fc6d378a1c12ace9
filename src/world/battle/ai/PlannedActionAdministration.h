#ifndef VORRAK_BATTLE_AI_PLANNEDACTIONADMINISTRATION_H
#define VORRAK_BATTLE_AI_PLANNEDACTIONADMINISTRATION_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/Coordinate.h"
#include "map/InfluenceMap.h"
#include "map/PathFinder.h"

namespace vorrak {

class AbilityData;
class AbilityProgress;
class HexMap;
class HexTile;
class Path;
class Unit;

/// One thing the computer player could do with a unit: walk to a tile, or cast an ability at a
/// tile (walking first when `path` leads to a casting position).
struct PlannedActionData {
  enum Flag : uint32_t { kCastableNow = 1 };
  /// The mark of an action the player found it cannot carry out.
  static constexpr float kInvalidated = -100.0f;

  bool usesAbility(const AbilityData* candidate) const { return candidate && candidate == ability; }
  bool isCastableNow() const { return (flags & kCastableNow) != 0; }

  Unit* unit = nullptr;
  HexTile* target = nullptr;             ///< a move's destination, a cast's target tile
  const AbilityData* ability = nullptr;  ///< null for a move
  std::shared_ptr<Path> path;            ///< may be empty
  std::map<int, int> costs;              ///< resource kind -> the ability's cost for the caster
  float score = 0.0f;
  int apCost = 0;  ///< walking included
  float priority = 0.0f;
  uint32_t flags = 0;
};

/// The computer player's planning for one turn: the units still to plan, in order, and for the
/// first of them a list of rated moves and casts, sorted so that the first one that still works
/// is the one to carry out. The planning step runs on the planner's worker thread and only reads
/// the battle (it engages an idle unit that sees an enemy); everything else is called on the
/// main thread between steps. The units are retained from when they are added until the
/// administration ends, so a unit removed from the battle mid-turn is never read after it is
/// gone.
class PlannedActionAdministration {
 public:
  using Plan = std::vector<std::shared_ptr<PlannedActionData>>;
  /// What a cast at a tile is worth; the game's evaluation unless a test installs another.
  using CastRating =
      std::function<float(Unit* unit, const AbilityData& ability, const AbilityProgress& progress, const Coordinate&)>;

  struct UnitEntry {
    enum Flag : uint32_t { kEngaged = 1 };  ///< a planning step once found casts for the unit
    Unit* unit = nullptr;
    uint32_t flags = 0;
  };
  /// The grids a unit's positions are rated with.
  struct InfluenceMaps {
    explicit InfluenceMaps(HexMap* map)
        : allies(map), enemies(map), enemiesNow(map), front(map), threat(map) {}
    InfluenceMap allies;      ///< the unit's ally grid with the present positions added
    InfluenceMap enemies;     ///< the unit's enemy grid with the present positions added
    InfluenceMap enemiesNow;  ///< only the present positions of its enemies
    InfluenceMap front;       ///< allies times enemies, normalised
    InfluenceMap threat;      ///< the player's threat grid recomputed now, normalised
  };
  /// Bits choosing the grids of rateTiles.
  enum Selection : int {
    kSelectHistory = 1,     ///< allies, enemies over time, front
    kSelectThreat = 2,      ///< threat
    kSelectEnemiesNow = 4,  ///< enemies now
  };
  /// The budget of the search for casting positions.
  static constexpr int kCastingPositionBudget = 10;
  /// The flags of the planner's searches.
  static constexpr int kSearchFlags = 0;

  /// Adds the units in order, then sorts them nearest to the front first.
  PlannedActionAdministration(const std::vector<Unit*>& units, HexMap* map);
  virtual ~PlannedActionAdministration();
  PlannedActionAdministration(const PlannedActionAdministration&) = delete;
  PlannedActionAdministration& operator=(const PlannedActionAdministration&) = delete;

  /// Null restores the game's evaluation. Not while a planning step runs.
  static void setCastRating(CastRating rating);

  // Main thread, between planning steps.
  /// Appends the unit and counts it in the total, unless it has an entry.
  void addUnit(Unit* unit);
  void removeFirstUnit();
  /// Every planned action of the unit with the ability gets the invalidated priority.
  void invalidateActionsOf(Unit* unit, const AbilityData* ability);
  void markUnitActed(Unit* unit) { m_actedUnits.insert(unit); }
  bool hasUnitActed(Unit* unit) const { return m_actedUnits.count(unit) != 0; }
  /// Lets go of the last plan's records; a record may hold the last reference to a path.
  void releasePlannedActions() { m_plannedActions.clear(); }

  // The planning step (worker thread).
  /// Plans the first unit that yields actions, dropping the units before it, and leaves the plan
  /// sorted.
  void computeNextActions();
  /// Fills what the unit sees, and what its allies in sight see; depth 0 starts afresh.
  void gatherSight(Unit* unit, int depth);
  /// False, with nothing added, for a channelling unit, one missing a component or one that has
  /// never seen an enemy.
  bool planUnit(UnitEntry& entry);
  InfluenceMaps buildInfluenceMaps(Unit* unit) const;
  Plan computeMovementActionsForUnit(Unit* unit, const InfluenceMaps& maps, int selection);
  Plan computeCastActionsForUnit(Unit* unit, const InfluenceMaps& maps);
  /// Sets the cast's walk and action points; false when it cannot be cast this turn or next.
  bool findCastingPath(PlannedActionData& action, const InfluenceMaps& maps);
  /// The mean value of the unit's footprint tiles placed at (x, y); a footprint tile off the map
  /// counts as a tile where every grid reads 0.
  float rateTiles(Unit* unit, int x, int y, const InfluenceMaps& maps, int selection) const;
  static void computePriority(PlannedActionData& action);
  /// Casts first, then higher priority, then the lower definition index of the unit.
  static bool comparePlannedActions(const std::shared_ptr<PlannedActionData>& a,
                                    const std::shared_ptr<PlannedActionData>& b);

  uint32_t getTotalUnits() const { return m_totalUnits; }
  const std::vector<UnitEntry>& getUnitsToPlan() const { return m_unitsToPlan; }
  const Plan& getPlannedActions() const { return m_plannedActions; }
  const TileSet& getTilesSeen() const { return m_tilesSeen; }
  const std::vector<Unit*>& getUnitsSeen() const { return m_unitsSeen; }
  HexMap* getMap() const { return m_map; }

 private:
  /// Descending front value at each unit's tile.
  void sortUnits();
  /// Every entry of the unit.
  void removeUnit(Unit* unit);
  void rateCastingPositions(class FindBestCastingPosition& search, Unit* unit, const AbilityData* ability,
                            const InfluenceMaps& maps);
  std::vector<HexTile*> collectCastTargets(Unit* unit, const AbilityData* ability, const AbilityProgress& progress);

  uint32_t m_totalUnits = 0;
  std::vector<UnitEntry> m_unitsToPlan;
  Plan m_plannedActions;
  HexMap* m_map;  ///< not retained
  TileSet m_tilesSeen;
  std::vector<Unit*> m_unitsSeen;  ///< in the order sight found them, each once
  std::set<Unit*> m_actedUnits;
  std::vector<Unit*> m_retained;  ///< every unit ever added, retained
};

}  // namespace vorrak

#endif
