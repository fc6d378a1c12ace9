#ifndef VORRAK_BATTLE_AI_FINDBESTCASTINGPOSITION_H
#define VORRAK_BATTLE_AI_FINDBESTCASTINGPOSITION_H

#include <memory>
#include <vector>

#include "core/Coordinate.h"
#include "map/PathFinder.h"

namespace vorrak {

class AbilityData;
class HexTile;
class Path;
class Unit;

/// The first living unit on the tile, or null. The body of a fallen unit does not take its tile
/// from the planner, as it does not from the path finder, which walks over it.
Unit* livingUnitOn(const HexTile* tile);

/// A tile the caster could walk to before casting, as the search found it.
struct CastingCandidate {
  HexTile* tile = nullptr;
  float score = 0.0f;  ///< set by the planner's rating
  int cost = 0;        ///< the search's way cost to the tile
  int distance = 0;    ///< hex distance from the tile to the target
  int apCost = 0;      ///< action points the walk costs
  bool valid = false;  ///< the ability reaches the target from here
  std::shared_ptr<Path> path;
};

/// Collects, for every tile a search lets the caster reach, whether the ability would reach the
/// target tile from there, how far that is, and the walk there; then picks one. Also answers
/// whether a unit reaches a target from a standing position at all. Reads only, so the
/// planner's worker thread uses it; no line of sight is tested here.
class FindBestCastingPosition : public PathFinderVisitor {
 public:
  /// The ability's range and radius are evaluated for the caster once, here.
  FindBestCastingPosition(Unit* unit, const AbilityData* ability, HexTile* targetTile);

  void begin(PathFinderSource& source, int budget, int flags) override { m_candidates.clear(); }
  /// Adds a candidate for a tile no other living unit stands on, or replaces the tile's candidate
  /// when the tile is reached again more cheaply. A walk the path cannot make is dropped; the
  /// start tile's walk of no steps is kept.
  void visitTile(HexTile* tile, int cost, const PathFinderContext& context) override;

  /// By ascending cost; candidates of equal cost keep their order.
  void sortCandidates();
  /// Null when none.
  CastingCandidate* findFirstValidCandidate();
  /// The first valid candidate whose walk leaves the action points the ability costs.
  CastingCandidate* findReachableCandidate();
  /// The first valid candidate the unit can walk to, else findNearestCandidate.
  CastingCandidate* findBestCandidate();
  /// Of the candidates strictly nearer to the target than the unit now and within its action
  /// points, the nearest, then the one of higher score; valid or not.
  CastingCandidate* findNearestCandidate();

  bool canCastFrom(const Coordinate& standPosition, const Coordinate& targetPosition) const;
  bool isTargetInRange(const Coordinate& fromPosition, const Coordinate& targetPosition) const;

  /// The same tests evaluating the ability's formulas for the unit each time.
  static bool canCastFromCurrentTile(Unit* unit, const Coordinate& targetPosition, const AbilityData* ability);
  static bool canCastFrom(Unit* unit, const AbilityData* ability, const Coordinate& standPosition,
                          const Coordinate& targetPosition);
  static bool isTargetInRange(const AbilityData* ability, int range, int radius, const Coordinate& fromPosition,
                              const Coordinate& targetPosition);

  std::vector<CastingCandidate>& getCandidates() { return m_candidates; }
  int getRange() const { return m_range; }
  int getRadius() const { return m_radius; }

 private:
  static bool canCastFrom(Unit* unit, const AbilityData* ability, int range, int radius,
                          const Coordinate& standPosition, const Coordinate& targetPosition);

  std::vector<CastingCandidate> m_candidates;
  Unit* m_unit;
  const AbilityData* m_ability;
  HexTile* m_targetTile;
  int m_range = 0;
  int m_radius = 0;
};

}  // namespace vorrak

#endif
