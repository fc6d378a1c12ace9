/*
 * Works out where a caster can stand so that an ability reaches a target tile. A path search calls
 * visitTile for the tiles it reaches, and an accepted tile becomes a candidate holding its walk,
 * its costs and whether the cast would work from there. The caller then rates the candidates,
 * sorts them by way cost and asks one of the find methods; those that return the first match rely
 * on that sort to make it the cheapest. The pointers they return lead into the candidate list, so
 * a further visit or sort makes them stale. The static tests need no search.
 */
#include "battle/ai/FindBestCastingPosition.h"

#include <algorithm>

#include "battle/Utility.h"
#include "core/HexRange.h"
#include "data/AbilityData.h"
#include "data/AbilityProgress.h"
#include "map/HexTile.h"
#include "map/Path.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

// Targeting types that aim at one tile and are held to the range, and those that spread from the
// caster and are held to the radius.
bool aimsAtOneTile(int targetingType) {
  return targetingType == kTargetUnit || targetingType == kTargetTile || targetingType == kTargetCorpse ||
         targetingType == kTargetEmptyTile;
}

bool spreadsFromCaster(int targetingType) {
  return targetingType == kTargetNova || targetingType == kTargetCone || targetingType == kTargetArea;
}

int rangeOf(Unit* unit, const AbilityData* ability) {
  return ability->range.getInt(unit, nullptr, unit->getAbilityProgress(ability));
}

int radiusOf(Unit* unit, const AbilityData* ability) {
  return ability->radius.getInt(unit, nullptr, unit->getAbilityProgress(ability));
}

}  // namespace

Unit* livingUnitOn(const HexTile* tile) {
  if (!tile) return nullptr;
  for (Unit* unit : tile->getUnits()) {
    if (unit && unit->isAlive()) return unit;
  }
  return nullptr;
}

FindBestCastingPosition::FindBestCastingPosition(Unit* unit, const AbilityData* ability, HexTile* targetTile)
    : m_unit(unit), m_ability(ability), m_targetTile(targetTile) {
  if (unit && ability) {
    m_range = rangeOf(unit, ability);
    m_radius = radiusOf(unit, ability);
  }
}

void FindBestCastingPosition::visitTile(HexTile* tile, int cost, const PathFinderContext& context) {
  if (!tile || !m_targetTile) return;
  Unit* standing = livingUnitOn(tile);
  // The caster itself does not block, so the tile it stands on can become a candidate.
  if (standing && standing != m_unit) return;
  const auto known = std::find_if(m_candidates.begin(), m_candidates.end(),
                                  [tile](const CastingCandidate& candidate) { return candidate.tile == tile; });
  if (known != m_candidates.end()) {
    // At equal cost the earlier candidate stays. A cheaper one is appended at the end, so the list
    // is in no cost order until sortCandidates runs.
    if (cost >= known->cost) return;
    m_candidates.erase(known);
  }
  const Coordinate position = tile->getTilePosition();
  const Coordinate target = m_targetTile->getTilePosition();
  CastingCandidate candidate;
  candidate.tile = tile;
  candidate.cost = cost;
  candidate.valid = canCastFrom(position, target);
  // Measured from this one tile, while canCastFrom tries every tile of a large footprint, so a
  // candidate can be valid although its distance exceeds the range.
  candidate.distance = hexDistance(position, target);
  candidate.path = Path::create(m_unit);
  context.buildPath(position, candidate.path);
  // The start tile's walk has no steps: staying is always possible.
  const bool stays = candidate.path->getStepCount() == 0 && position == m_unit->getTilePosition();
  if (!candidate.path->isValid() && !stays) return;
  candidate.apCost = Utility::getPathActionPointCost(*candidate.path, *m_unit);
  m_candidates.push_back(std::move(candidate));
}

void FindBestCastingPosition::sortCandidates() {
  std::stable_sort(m_candidates.begin(), m_candidates.end(),
                   [](const CastingCandidate& a, const CastingCandidate& b) { return a.cost < b.cost; });
}

CastingCandidate* FindBestCastingPosition::findFirstValidCandidate() {
  for (CastingCandidate& candidate : m_candidates) {
    if (candidate.valid) return &candidate;
  }
  return nullptr;
}

CastingCandidate* FindBestCastingPosition::findReachableCandidate() {
  const float abilityCost = m_ability->getResourceCost(m_unit, m_unit->getAbilityProgress(m_ability), 1);
  // With 6 action points and an ability costing 2, 4 are left: a walk of 4 passes, one of 5 does
  // not. A remainder of 3.5 is cut to 3, which refuses a walk of 4.
  const int left = static_cast<int>(static_cast<float>(m_unit->getAP()) - abilityCost);
  for (CastingCandidate& candidate : m_candidates) {
    if (candidate.valid && left >= candidate.apCost) return &candidate;
  }
  return nullptr;
}

CastingCandidate* FindBestCastingPosition::findBestCandidate() {
  for (CastingCandidate& candidate : m_candidates) {
    // Only the walk has to be affordable here, not the cast on top of it, so the unit may arrive
    // with too few points and have to cast on a later turn.
    if (candidate.valid && candidate.apCost <= m_unit->getAP()) return &candidate;
  }
  return findNearestCandidate();
}

CastingCandidate* FindBestCastingPosition::findNearestCandidate() {
  const int now = hexDistance(m_unit->getTilePosition(), m_targetTile->getTilePosition());
  CastingCandidate* nearest = nullptr;
  for (CastingCandidate& candidate : m_candidates) {
    // From distance 7, a candidate at 7 is skipped because it brings the unit no closer. Of two
    // candidates at 5 with scores -3 and -1, the one with -1 wins. Scores are 0 until the planner
    // rates the candidates, so the rating has to come before this call.
    if (candidate.distance >= now || candidate.apCost > m_unit->getAP()) continue;
    if (!nearest || candidate.distance < nearest->distance ||
        (candidate.distance == nearest->distance && candidate.score > nearest->score)) {
      nearest = &candidate;
    }
  }
  return nearest;
}

bool FindBestCastingPosition::canCastFrom(const Coordinate& standPosition, const Coordinate& targetPosition) const {
  return canCastFrom(m_unit, m_ability, m_range, m_radius, standPosition, targetPosition);
}

bool FindBestCastingPosition::isTargetInRange(const Coordinate& fromPosition, const Coordinate& targetPosition) const {
  return isTargetInRange(m_ability, m_range, m_radius, fromPosition, targetPosition);
}

bool FindBestCastingPosition::canCastFromCurrentTile(Unit* unit, const Coordinate& targetPosition,
                                                     const AbilityData* ability) {
  return unit && canCastFrom(unit, ability, unit->getTilePosition(), targetPosition);
}

bool FindBestCastingPosition::canCastFrom(Unit* unit, const AbilityData* ability, const Coordinate& standPosition,
                                          const Coordinate& targetPosition) {
  if (!unit || !ability) return false;
  return canCastFrom(unit, ability, rangeOf(unit, ability), radiusOf(unit, ability), standPosition, targetPosition);
}

bool FindBestCastingPosition::canCastFrom(Unit* unit, const AbilityData* ability, int range, int radius,
                                          const Coordinate& standPosition, const Coordinate& targetPosition) {
  if (!unit || !ability) return false;
  // A larger caster is laid out as if it stood at standPosition, wherever it is now, and one
  // covered tile within reach is enough: with range 3, tiles at distances 5, 4 and 3 pass.
  if (unit->getFootprint().size() == 1) return isTargetInRange(ability, range, radius, standPosition, targetPosition);
  const std::vector<Coordinate> covered = unit->getFootprintAt(standPosition.x, standPosition.y);
  return std::any_of(covered.begin(), covered.end(), [&](const Coordinate& tile) {
    return isTargetInRange(ability, range, radius, tile, targetPosition);
  });
}

bool FindBestCastingPosition::isTargetInRange(const AbilityData* ability, int range, int radius,
                                              const Coordinate& fromPosition, const Coordinate& targetPosition) {
  if (!ability) return false;
  const int distance = hexDistance(fromPosition, targetPosition);
  // A self cast passes at any distance. The limits below are inclusive, so range 3 reaches
  // distance 3. A targeting type in none of the groups is never in range, so a new type has to
  // join one of the helpers above before the planner can cast it.
  if (ability->targetingType == kTargetSelf) return true;
  if (aimsAtOneTile(ability->targetingType)) return range >= distance;
  if (spreadsFromCaster(ability->targetingType)) return radius >= distance;
  return false;
}

}  // namespace vorrak
