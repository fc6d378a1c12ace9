// The planning state of a turn and its step: which unit is planned, what it sees, and the order
// of the actions found. The actions themselves are found in PlannedActionCandidates.cpp.
#include "battle/ai/PlannedActionAdministration.h"

#include <algorithm>

#include "battle/LineOfSight.h"
#include "battle/Player.h"
#include "battle/PlayerInfluenceComponent.h"
#include "battle/PlayerServices.h"
#include "core/HexRange.h"
#include "data/AbilityData.h"
#include "data/UnitData.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "units/EmpathyComponent.h"
#include "units/Unit.h"
#include "units/UnitInfluenceComponent.h"

namespace vorrak {

namespace {

// Shifts the priority of a cast whose target tile holds no other unit by about a thousandth:
// enough to settle a tie, too little to outweigh a clear difference in score.
constexpr float kUnaimedCastFactor = 0.999f;

bool hasSummonUnitEffect(const AbilityData& ability) {
  return std::any_of(ability.effects.begin(), ability.effects.end(),
                     [](const std::unique_ptr<Effect>& effect) { return effect && effect->getType() == Effect::SummonUnit; });
}

}  // namespace

PlannedActionAdministration::PlannedActionAdministration(const std::vector<Unit*>& units, HexMap* map) : m_map(map) {
  for (Unit* unit : units) addUnit(unit);
  sortUnits();
}

PlannedActionAdministration::~PlannedActionAdministration() {
  // The actions go first, as they point at units whose last reference may be the one released
  // below.
  m_plannedActions.clear();
  for (Unit* unit : m_retained) unit->release();
}

void PlannedActionAdministration::addUnit(Unit* unit) {
  if (!unit) return;
  const bool listed = std::any_of(m_unitsToPlan.begin(), m_unitsToPlan.end(),
                                  [unit](const UnitEntry& entry) { return entry.unit == unit; });
  // A listed unit keeps its place and its flags. One that was dropped earlier comes back as a new
  // entry without flags, at the end, since only the constructor sorts.
  if (listed) return;
  m_unitsToPlan.push_back(UnitEntry{unit, 0});
  ++m_totalUnits;
  // One retain per unit, however often it is added, matches the single release in the destructor.
  if (std::find(m_retained.begin(), m_retained.end(), unit) == m_retained.end()) {
    unit->retain();
    m_retained.push_back(unit);
  }
}

void PlannedActionAdministration::removeFirstUnit() {
  if (!m_unitsToPlan.empty()) m_unitsToPlan.erase(m_unitsToPlan.begin());
}

void PlannedActionAdministration::removeUnit(Unit* unit) {
  m_unitsToPlan.erase(std::remove_if(m_unitsToPlan.begin(), m_unitsToPlan.end(),
                                     [unit](const UnitEntry& entry) { return entry.unit == unit; }),
                      m_unitsToPlan.end());
}

void PlannedActionAdministration::invalidateActionsOf(Unit* unit, const AbilityData* ability) {
  for (const std::shared_ptr<PlannedActionData>& action : m_plannedActions) {
    // Only the mark is set: the list is not sorted again, and the next planning step replaces it.
    // Moves stay untouched, since usesAbility is false when the action has no ability.
    if (action->unit == unit && action->usesAbility(ability)) action->priority = PlannedActionData::kInvalidated;
  }
}

void PlannedActionAdministration::sortUnits() {
  std::vector<std::pair<float, UnitEntry>> rated;
  for (const UnitEntry& entry : m_unitsToPlan) {
    const UnitInfluenceComponent* influence = UnitInfluenceComponent::getFrom(entry.unit);
    // A unit without the influence component rates 0. Values of 0.2, 0.9 and 0.2 put the second
    // unit first, then the first and the third.
    const float front = influence ? influence->getFrontMap().get(entry.unit->getTilePosition()) : 0.0f;
    rated.emplace_back(front, entry);
  }
  // Stable, so that units of equal value keep the order they were given in.
  std::stable_sort(rated.begin(), rated.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = 0; i < rated.size(); ++i) m_unitsToPlan[i] = rated[i].second;
}

void PlannedActionAdministration::computeNextActions() {
  m_plannedActions.clear();
  while (!m_unitsToPlan.empty()) {
    // Held by reference, because planUnit records in the entry that casts were found and later
    // steps of the turn read it there.
    UnitEntry& first = m_unitsToPlan.front();
    Unit* unit = first.unit;
    // The unit that yields actions stays at the front, so the next step plans it again unless the
    // player removes it first. Units that yield none are dropped; when that happens to all of
    // them, the plan stays empty.
    if (planUnit(first)) break;
    removeUnit(unit);
  }
  for (const std::shared_ptr<PlannedActionData>& action : m_plannedActions) computePriority(*action);
  std::stable_sort(m_plannedActions.begin(), m_plannedActions.end(), comparePlannedActions);
}

void PlannedActionAdministration::computePriority(PlannedActionData& action) {
  // Worth per action point: a score of 6 for 3 points gives 2. The floor of 1 keeps an action that
  // costs nothing from dividing by zero.
  action.priority = action.score / static_cast<float>(std::max(action.apCost, 1));
  if (!action.ability) return;
  Unit* standing = action.target ? action.target->getUnit() : nullptr;
  if (standing && standing != action.unit) return;
  // The planner keeps only casts scored above 0, so dividing raises and multiplying lowers. A
  // priority of 10 becomes about 10.01 for a summon on a tile without a unit, and 9.99 for another
  // ability there or for a cast on the caster's own tile.
  if (!standing && hasSummonUnitEffect(*action.ability)) {
    action.priority /= kUnaimedCastFactor;
  } else {
    action.priority *= kUnaimedCastFactor;
  }
}

bool PlannedActionAdministration::comparePlannedActions(const std::shared_ptr<PlannedActionData>& a,
                                                        const std::shared_ptr<PlannedActionData>& b) {
  // Tested before the priority, so even a weak cast precedes the best move. A plan from
  // computeNextActions holds the actions of one unit, so equal priorities there also tie on the
  // index, and the stable sort keeps them in the order they were found.
  if ((a->ability != nullptr) != (b->ability != nullptr)) return a->ability != nullptr;
  if (a->priority != b->priority) return a->priority > b->priority;
  return a->unit->getDataIndex() < b->unit->getDataIndex();
}

bool PlannedActionAdministration::planUnit(UnitEntry& entry) {
  Unit* unit = entry.unit;
  if (PlayerServices::get().copyQueuedCast(unit)) return false;
  Player* player = unit->getPlayer();
  EmpathyComponent* empathy = getEmpathyComponent(unit);
  if (!player || !player->getInfluenceComponent() || !UnitInfluenceComponent::getFrom(unit) || !empathy) return false;
  // Has to come before the enemy test and the search for casts, which both read the units and
  // tiles gathered here.
  gatherSight(unit, 0);
  if (!empathy->isEngaged()) {
    const bool seesEnemy = std::any_of(m_unitsSeen.begin(), m_unitsSeen.end(), [player](Unit* seen) {
      return Player::hasFactionRelation1(player, seen->getPlayer());
    });
    // This state belongs to the unit's component. The kEngaged flag of the entry is a separate
    // thing and says that a step found casts.
    if (seesEnemy) empathy->setState(EmpathyComponent::kEngaged);
  }
  if (!empathy->isEngaged()) return false;
  const InfluenceMaps maps = buildInfluenceMaps(unit);
  Plan actions;
  const UnitData* definition = unit->getUnitData();
  if (!definition || definition->abilities.empty()) {
    actions = computeMovementActionsForUnit(unit, maps, kSelectThreat);
  } else {
    actions = computeCastActionsForUnit(unit, maps);
    if (!actions.empty()) {
      entry.flags |= UnitEntry::kEngaged;
    } else {
      // A unit that had casts in an earlier step and has none now is placed by the grids over time
      // and the threat. One that never had any looks only at where its enemies stand now.
      const bool engaged = (entry.flags & UnitEntry::kEngaged) != 0;
      actions = computeMovementActionsForUnit(unit, maps, engaged ? kSelectHistory | kSelectThreat : kSelectEnemiesNow);
    }
  }
  m_plannedActions.insert(m_plannedActions.end(), actions.begin(), actions.end());
  return !actions.empty();
}

void PlannedActionAdministration::gatherSight(Unit* unit, int depth) {
  // Depth 0 is the planned unit, depth 1 the units of the same player it sees. If A sees B and B
  // sees C, C becomes known, but what C sees does not, unless A sees C as well.
  if (depth > 1) return;
  if (depth == 0) {
    m_tilesSeen.clear();
    m_unitsSeen.clear();
  }
  const std::set<Coordinate> inRange = collectTilesInRange(unit->getOccupiedTiles(), unit->getStat(kStatSightRange));
  const std::set<Coordinate> seen =
      Utility::filterTilesInLineOfSightOfUnit(kTileModeSight, unit, unit->getStat(kStatSightRange), inRange, true);
  for (const Coordinate& position : seen) {
    HexTile* tile = m_map ? m_map->getTile(position) : nullptr;
    if (!tile) continue;
    m_tilesSeen.insert(tile);
    Unit* standing = tile->getUnit();
    if (!standing) continue;
    if (std::find(m_unitsSeen.begin(), m_unitsSeen.end(), standing) == m_unitsSeen.end()) {
      m_unitsSeen.push_back(standing);
    }
    if (standing->getPlayer() == unit->getPlayer()) gatherSight(standing, depth + 1);
  }
}

PlannedActionAdministration::InfluenceMaps PlannedActionAdministration::buildInfluenceMaps(Unit* unit) const {
  InfluenceMaps maps(m_map);
  const UnitInfluenceComponent* influence = UnitInfluenceComponent::getFrom(unit);
  const PlayerInfluenceComponent* threat = unit->getPlayer() ? unit->getPlayer()->getInfluenceComponent() : nullptr;
  if (!influence || !threat) return maps;
  // The grids are fetched once for each planned unit and serve all its ratings in the step, so its
  // moves and casting positions are compared on the same numbers.
  maps.allies = influence->getRefreshedAllyMap();
  maps.enemies = influence->getRefreshedEnemyMap();
  maps.enemiesNow = influence->getCurrentEnemyMap();
  maps.front = influence->getFrontMap();
  maps.threat = threat->buildInfluence();
  maps.threat.normalize();
  return maps;
}

}  // namespace vorrak
