// The actions the planner considers for a unit: moves rated by the influence grids, casts rated
// by their benefit, and the walk a cast needs first.
#include <algorithm>

#include "abilities/AbilityCastingInfo.h"
#include "battle/Utility.h"
#include "battle/ai/AiBenefit.h"
#include "battle/ai/FindBestCastingPosition.h"
#include "battle/ai/PlannedActionAdministration.h"
#include "core/HexRange.h"
#include "data/AbilityData.h"
#include "data/AbilityProgress.h"
#include "data/UnitData.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/Path.h"
#include "units/Unit.h"
#include "units/UnitDefinitions.h"

namespace vorrak {

namespace {

// The search flag that makes every tile of the footprint pass the enter rule.
constexpr int kFootprintTest = 0x2;

// Keeps the installed rating in a static created on first use, which setCastRating writes and
// rateCast reads. An empty function means that none is installed. No lock guards it, hence the
// rule not to change it during a planning step.
PlannedActionAdministration::CastRating& castRating() {
  static PlannedActionAdministration::CastRating rating;
  return rating;
}

float rateCast(Unit* unit, const AbilityData& ability, const AbilityProgress& progress, const Coordinate& target) {
  if (castRating()) return castRating()(unit, ability, progress, target);
  return AiBenefit::evaluateCastAtTile(unit, ability, progress, target);
}

// The four weights of the unit's definition; 0 without one.
struct TileWeights {
  float enemy = 0.0f;
  float ally = 0.0f;
  float front = 0.0f;
};

// The enemy weight is the larger of two values: 2 and 5 give 5. Without a definition all weights
// stay 0, and rateTiles then gives 0 for every tile.
TileWeights weightsOf(const Unit* unit) {
  TileWeights weights;
  if (const UnitData* definition = unit->getUnitData()) {
    weights.front = definition->aiValueA;
    weights.ally = static_cast<float>(definition->aiValueB);
    weights.enemy = std::max(definition->aiValueC, definition->aiValueD);
  }
  return weights;
}

// Tests the footprint as it would lie at the position. One covered tile that is off the map, holds
// a living unit or has way cost -1 rules the place out.
bool footprintFits(HexMap* map, Unit* unit, const Coordinate& position) {
  for (const Coordinate& covered : unit->getFootprintAt(position.x, position.y)) {
    HexTile* tile = map->getTile(covered);
    if (!tile || livingUnitOn(tile) || tile->getWayCost(nullptr) == -1) return false;
  }
  return true;
}

// Action points come back with every turn; mana and the other resources may never do. A cast
// the unit cannot pay for is refused when its turn comes, and a unit whose plan holds only such
// casts would never walk again.
bool canPayBesideActionPoints(const Unit& unit, const std::map<int, int>& costs) {
  // Kind 1 is the action points and passes whatever it costs. An ability without costs passes too,
  // as all_of is true for an empty map.
  return std::all_of(costs.begin(), costs.end(), [&unit](const auto& cost) {
    return cost.first == 1 || unit.getResource(cost.first) >= cost.second;
  });
}

// Looks at the tile alone; whether the ability reaches it is settled later by findCastingPath.
bool canAimAtTile(HexTile* tile) { return tile->getWayCost(nullptr) != -1 && !tile->blocksSightInMode1(); }

}  // namespace

void PlannedActionAdministration::setCastRating(CastRating rating) { castRating() = std::move(rating); }

float PlannedActionAdministration::rateTiles(Unit* unit, int x, int y, const InfluenceMaps& maps, int selection) const {
  const std::vector<Coordinate> tiles = unit->getFootprintAt(x, y);
  if (tiles.empty()) return 0.0f;
  const TileWeights weights = weightsOf(unit);
  const float e = weights.enemy;
  // Dividing by the largest weight keeps the ratings of differently weighted units on a similar
  // scale. The floor of 1 prevents a division by zero when all weights are 0.
  const float divisor = std::max({1.0f, weights.enemy, weights.ally, weights.front});
  float sum = 0.0f;
  for (const Coordinate& tile : tiles) {
    const bool history = (selection & kSelectHistory) != 0;
    const float allies = history ? maps.allies.get(tile) : 0.0f;
    const float enemies = history ? maps.enemies.get(tile) : 0.0f;
    const float front = history ? maps.front.get(tile) : 0.0f;
    const float enemiesNow = (selection & kSelectEnemiesNow) != 0 ? maps.enemiesNow.get(tile) : 0.0f;
    const float threat = (selection & kSelectThreat) != 0 ? maps.threat.get(tile) : 0.0f;
    // Grids outside the selection count as 0. Take enemy weight 4, ally weight 2 and front weight
    // 0, so the divisor is 4. A present enemy value of 0.5 alone gives 4 * 0.5 / 4 = 0.5. A threat
    // of 0.4 alone gives (4 * -0.1 + 2 * -0.1) / 4 = -0.15: with positive weights, enemies attract
    // and threat repels.
    const float value =
        e * (0.1f * allies + enemies + enemiesNow - 0.25f * threat) + weights.ally * (allies - 0.25f * threat) +
        weights.front * (0.15f * allies + 0.75f * enemies + 0.75f * enemiesNow + front - 0.01f * threat);
    sum += value / divisor;
  }
  // The mean, not the sum, so that a large unit does not rate higher just for covering more tiles.
  return sum / static_cast<float>(tiles.size());
}

PlannedActionAdministration::Plan PlannedActionAdministration::computeMovementActionsForUnit(Unit* unit,
                                                                                             const InfluenceMaps& maps,
                                                                                             int selection) {
  Plan actions;
  if (!m_map || !unit->canMove() || unit->getResource(kResourceActionPoints) <= 0) return actions;
  const Coordinate here = unit->getTilePosition();
  const float current = rateTiles(unit, here.x, here.y, maps, selection);
  PathFinderVisitor_Callback visitor([&](HexTile* tile, int, const PathFinderContext& context) {
    const Coordinate position = tile->getTilePosition();
    // Rules out the start tile as well, where the living unit found is the mover itself.
    if (livingUnitOn(tile) || !footprintFits(m_map, unit, position)) return;
    auto action = std::make_shared<PlannedActionData>();
    action->unit = unit;
    action->target = tile;
    // The score is the gain over staying: 0.8 there against 0.2 here gives 0.6. A worse tile
    // scores below 0 and is still listed.
    action->score = rateTiles(unit, position.x, position.y, maps, selection) - current;
    action->path = Path::create(unit);
    context.buildPath(position, action->path);
    action->apCost = Utility::getPathActionPointCost(*action->path, *unit);
    // A walk that costs no action points is left out, so a listed move has a price that
    // computePriority can weigh its gain against.
    if (action->apCost != 0) actions.push_back(std::move(action));
  });
  PathFinderSourceUnit source(unit);
  // The budget is a way cost, not action points: 3 points at 4 movement each allow 12.
  explore(visitor, source, unit->getAP() * unit->getStat(kStatMovePerActionPoint), kSearchFlags | kFootprintTest);
  return actions;
}

// Reads the units and tiles that the last gatherSight left behind, so the unit passed in must be
// the one planUnit is working on.
std::vector<HexTile*> PlannedActionAdministration::collectCastTargets(Unit* unit, const AbilityData* ability,
                                                                      const AbilityProgress& progress) {
  std::vector<HexTile*> targets;
  auto tileUnder = [this](Unit* standing) { return m_map->getTile(standing->getTilePosition()); };
  switch (ability->targetingType) {
    case kTargetUnit:
      for (Unit* seen : m_unitsSeen) {
        if (canAbilityAffect(unit, seen, progress)) targets.push_back(tileUnder(seen));
      }
      break;
    case kTargetTile:
    case kTargetCone:
    case kTargetEmptyTile:
      for (HexTile* tile : m_tilesSeen) {
        if (canAimAtTile(tile)) targets.push_back(tile);
      }
      break;
    case kTargetCorpse:
      for (Unit* seen : m_unitsSeen) {
        if (!seen->isAlive()) targets.push_back(tileUnder(seen));
      }
      break;
    case kTargetSelf:
    case kTargetNova:
    case kTargetArea:
      // The caster's own tile is the one target, so the reach is tested at distance 0 and no other
      // tile competes in the rating.
      targets.push_back(tileUnder(unit));
      break;
    default:
      break;
  }
  // The rating and findCastingPath use the target's position without a null test, so a unit whose
  // position has no tile on the map must not yield a target.
  targets.erase(std::remove(targets.begin(), targets.end(), nullptr), targets.end());
  return targets;
}

PlannedActionAdministration::Plan PlannedActionAdministration::computeCastActionsForUnit(Unit* unit,
                                                                                         const InfluenceMaps& maps) {
  Plan actions;
  const UnitData* definition = unit->getUnitData();
  if (!m_map || !definition) return actions;
  for (const AbilityData* ability : definition->abilities) {
    // Only the open slots can be used, from the person's ability bar and by the computer alike.
    if (!ability || !unit->isAbilitySlotOpen(ability)) continue;
    const AbilityProgress& progress = unit->getAbilityProgress(ability);
    if (progress.getLevel() == 0) continue;
    const AbilityCastingInfo query(ability, progress);
    const std::map<int, int> costs = ability->getResourceCosts(unit, progress);
    if (!ability->checkCastConditions(unit, query)) continue;
    const auto actionPoints = costs.find(1);
    // With 0 points only abilities free of action points remain. A unit with 1 point and an
    // ability costing 3 still passes, since its points return next turn and it can use this one to
    // walk closer.
    if (unit->getAP() == 0 && actionPoints != costs.end() && actionPoints->second > 0) continue;
    if (!canPayBesideActionPoints(*unit, costs)) continue;
    for (HexTile* target : collectCastTargets(unit, ability, progress)) {
      auto action = std::make_shared<PlannedActionData>();
      action->unit = unit;
      action->ability = ability;
      action->costs = costs;
      action->target = target;
      action->score = rateCast(unit, *ability, progress, target->getTilePosition());
      // The score is tested first, which saves a path search for targets not worth a cast and
      // keeps every listed cast above 0, as the factors in computePriority expect.
      if (action->score > 0.0f && findCastingPath(*action, maps)) actions.push_back(std::move(action));
    }
  }
  return actions;
}

// Tries the present tile first and searches for a walk only when that fails. Take an ability
// costing 2 and a single valid position 5 points away. With 7 points the unit walks there and
// casts this turn; with 6 it only walks there; with 4 it goes to the candidate nearest the target
// that it can afford, or the cast is given up if none brings it closer.
bool PlannedActionAdministration::findCastingPath(PlannedActionData& action, const InfluenceMaps& maps) {
  Unit* unit = action.unit;
  // Cleared so that a cast from the present tile carries no walk.
  action.path.reset();
  const auto actionPoints = action.costs.find(1);
  if (actionPoints != action.costs.end()) action.apCost = actionPoints->second;
  const Coordinate target = action.target->getTilePosition();
  if (FindBestCastingPosition::canCastFromCurrentTile(unit, target, action.ability)) {
    action.flags |= PlannedActionData::kCastableNow;
    return true;
  }
  if (unit->getStat(kStatMovePerActionPoint) <= 0) return false;
  FindBestCastingPosition search(unit, action.ability, action.target);
  PathFinderSourceUnit source(unit);
  // The budget is fixed and not tied to the unit's action points, so positions beyond this turn's
  // walk are found too; the find methods then check what is affordable.
  explore(search, source, kCastingPositionBudget, kSearchFlags);
  // The rating supplies the scores findNearestCandidate uses to settle ties, and the sort puts the
  // cheapest way first. Both must be done before the find calls, whose pointers a later sort would
  // upset.
  rateCastingPositions(search, unit, action.ability, maps);
  search.sortCandidates();
  const CastingCandidate* firstValid = search.findFirstValidCandidate();
  if (!firstValid) return false;
  // Adds the walk to the first valid position even when the path taken ends elsewhere, so the
  // priority reflects the way to a cast: a score of 14 over 2 + 5 points gives 2 before the small
  // factors.
  action.apCost += firstValid->apCost;
  const CastingCandidate* taken = search.findReachableCandidate();
  if (taken) {
    action.flags |= PlannedActionData::kCastableNow;
  } else {
    action.flags &= ~static_cast<uint32_t>(PlannedActionData::kCastableNow);
    taken = search.findBestCandidate();
    if (!taken) return false;
  }
  action.path = taken->path;
  return true;
}

void PlannedActionAdministration::rateCastingPositions(FindBestCastingPosition& search, Unit* unit,
                                                       const AbilityData* ability, const InfluenceMaps& maps) {
  for (CastingCandidate& candidate : search.getCandidates()) {
    const Coordinate position = candidate.tile->getTilePosition();
    // Only the distance beyond the range counts against a tile. A threat rating of -0.2, a walk of
    // 3 points, distance 6 and range 4 give -0.2 - 3 - 2 = -5.2.
    const int shortfall = std::max(candidate.distance - search.getRange(), 0);
    candidate.score = rateTiles(unit, position.x, position.y, maps, kSelectThreat) -
                      static_cast<float>(candidate.apCost) - static_cast<float>(shortfall);
  }
}

}  // namespace vorrak
