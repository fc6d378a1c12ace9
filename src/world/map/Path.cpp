/*
 * Holds a unit's route as a list of tiles with its cost, and puts its highlights on the map and
 * takes them off. A path is filled either in one go from a search in createTo() or step by step
 * through addStep(), which PathFinderContext::buildPath() uses. After that m_current is the
 * cursor: advance() moves it, and show() and hide() work from it to the end. What show() puts on,
 * advance() and hide() must take off by the same rule, so both go through unhighlightStep(), which
 * relies on m_targetOccupied.
 */
#include "map/Path.h"

#include <algorithm>

#include "battle/Player.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameObject.h"
#include "core/HexRange.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/PathFinder.h"
#include "units/AirplaneComponent.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

bool holdsUnit(HexTile* tile) { return tile && tile->hasUnits(); }

}  // namespace

void PathMarks::addHighlight(HexTile* tile, int kind) { tile->addHighlight(kind); }

void PathMarks::removeHighlight(HexTile* tile, int kind) { tile->removeHighlight(kind); }

void PathMarks::markDestination(HexMap* map, HexTile* tile, int cost, const std::vector<Coordinate>& footprint) {
  if (map) map->setWayCostIndicatorFootprint(footprint);
  tile->setPathCost(cost);
}

std::shared_ptr<Path> Path::create(Unit* unit) { return std::shared_ptr<Path>(new Path(unit, HexMap::getCurrent())); }

std::shared_ptr<Path> Path::createTo(Unit* unit, int targetX, int targetY, int flags) {
  std::shared_ptr<Path> path = create(unit);
  if (!unit || !path->m_map) return path;
  const Coordinate start = unit->getTilePosition();
  const PathSearchResult found = findPath(unit, start.x, start.y, targetX, targetY, 1, 0, flags);
  // The caller gets a path object even when the search fails and must ask isValid(). A target on
  // the unit's own tile counts as found and gives a valid path without steps.
  if (found.status != PathSearchResult::kFound) return path;
  path->m_targetOccupied = false;
  path->m_cost = found.cost;
  path->m_stepCount = static_cast<int>(found.steps.size());
  path->m_valid = true;
  for (const Coordinate& step : found.steps) {
    HexTile* tile = path->m_map->getTile(step);
    if (!tile) {
      // Cost, count and validity were set before the loop, so they have to be reset together with
      // the steps.
      path->clearSteps();
      return path;
    }
    // Removes a mark left on the tile earlier, before markTurnBack() sets the one for this path.
    tile->setRangeLimitMark(false);
    path->m_steps.push_back(tile);
  }
  path->markTurnBack();
  return path;
}

Path::~Path() { hide(); }

int Path::addStep(int x, int y) {
  HexTile* tile = m_map ? m_map->getTile(x, y) : nullptr;
  if (!tile) return 0;
  m_steps.push_back(tile);
  // Overwritten by each added step, so the last one decides how the destination is highlighted.
  m_targetOccupied = tile->hasUnits();
  const int cost = tile->getWayCost(m_unit);
  m_cost += cost;
  ++m_stepCount;
  m_valid = true;
  return cost;
}

void Path::clearSteps() {
  m_steps.clear();
  m_cost = 0;
  m_stepCount = 0;
  m_valid = false;
}

void Path::markTurnBack() {
  auto* airplane = m_unit ? dynamic_cast<IAirplaneRange*>(m_unit->getAirplaneComponent()) : nullptr;
  Player* player = m_unit ? m_unit->getPlayer() : nullptr;
  if (!airplane || !player || player->isAi()) return;
  // Counts one action point per step. With 5 points at most, 2 flight turns and 3 points left, the
  // reach is 13.
  const int reach = m_unit->getMaxAP() * airplane->getFlightTurns() + m_unit->getAP();
  for (int i = m_current; i < m_stepCount; ++i) {
    HexTile* landing = airplane->findLandingTile();
    if (!landing) continue;
    const int distance = hexDistance(landing->getTilePosition(), m_steps[static_cast<size_t>(i)]->getTilePosition());
    // What remains after step i is reach - i - 1. With a reach of 13, step index 6 leaves 6, so a
    // landing tile 6 or more away puts the mark here or on an earlier step.
    if (distance < reach - i - 1) continue;
    // The mark goes on a free step, the first step when no later one is free.
    int marked = 0;
    for (int j = i; j >= 1; --j) {
      if (!holdsUnit(m_steps[static_cast<size_t>(j)])) {
        marked = j;
        break;
      }
    }
    m_steps[static_cast<size_t>(marked)]->setRangeLimitMark(true);
    return;
  }
}

int Path::getRemainingLength() const { return std::max(0, m_stepCount - m_current); }

HexTile* Path::getCurrentStep() const {
  HexTile* const* entry = getCurrentStepRef();
  return entry ? *entry : nullptr;
}

HexTile* const* Path::getCurrentStepRef() const {
  if (m_current < 0 || m_current >= m_stepCount || static_cast<size_t>(m_current) >= m_steps.size()) return nullptr;
  return &m_steps[static_cast<size_t>(m_current)];
}

HexTile* Path::getStepAhead(int k) const {
  if (k < 0 || k >= getRemainingLength()) return nullptr;
  const size_t index = static_cast<size_t>(m_current + k);
  return index < m_steps.size() ? m_steps[index] : nullptr;
}

// Asks the tile as it is now, while m_targetOccupied keeps the state from when the path was built.
bool Path::endsOnOccupiedTile() const { return !m_steps.empty() && holdsUnit(m_steps.back()); }

void Path::advance() {
  if (m_current >= m_stepCount) return;
  // Must come before the cursor moves: hide() starts at m_current and would leave the highlight on
  // a step already behind it.
  if (m_shown) unhighlightStep(getCurrentStep(), m_current == m_stepCount - 1);
  ++m_current;
}

std::vector<HexTile*> Path::footprintAt(HexTile* tile) const {
  if (!m_unit) return {tile};
  std::vector<HexTile*> tiles;
  for (const Coordinate& covered : m_unit->getFootprintAt(tile->getTileX(), tile->getTileY())) {
    // Footprint tiles off the map are dropped, so the result can be shorter than the footprint, or
    // empty.
    if (HexTile* coveredTile = m_map ? m_map->getTile(covered) : nullptr) tiles.push_back(coveredTile);
  }
  return tiles;
}

void Path::show() {
  PathMarks& marks = PathMarks::get();
  const int count = std::min(m_stepCount, static_cast<int>(m_steps.size()));
  for (int i = m_current; i < count; ++i) {
    HexTile* step = m_steps[static_cast<size_t>(i)];
    const std::vector<HexTile*> footprint = footprintAt(step);
    // An occupied destination is highlighted like a step on the way and gets no cost label. Of
    // three steps to a free tile, 0 and 1 take this branch and 2 goes on below.
    if (i < count - 1 || m_targetOccupied) {
      for (HexTile* tile : footprint) marks.addHighlight(tile, kPathHighlightStep);
      continue;
    }
    // Offsets, not the tiles covered: the markers are placed on the step and cover what the unit will.
    marks.markDestination(m_map, step, m_cost, m_unit ? m_unit->getFootprint() : std::vector<Coordinate>{{0, 0}});
    marks.addHighlight(step, kPathHighlightDestination);
    for (HexTile* tile : footprint) {
      if (tile != step) marks.addHighlight(tile, kPathHighlightDestinationArea);
    }
  }
  m_shown = true;
}

void Path::hide() {
  if (!m_shown) return;
  const int count = std::min(m_stepCount, static_cast<int>(m_steps.size()));
  for (int i = m_current; i < count; ++i) unhighlightStep(m_steps[static_cast<size_t>(i)], i == count - 1);
  m_shown = false;
}

void Path::unhighlightStep(HexTile* tile, bool isLast) {
  if (!tile) return;
  PathMarks& marks = PathMarks::get();
  // Mirrors the choice made in show(). If isLast or m_targetOccupied differed from then, the wrong
  // kind would be removed and the real one would stay on the tiles.
  if (isLast && !m_targetOccupied) {
    marks.removeHighlight(tile, kPathHighlightDestination);
    for (HexTile* covered : footprintAt(tile)) {
      if (covered != tile) marks.removeHighlight(covered, kPathHighlightDestinationArea);
    }
    return;
  }
  for (HexTile* covered : footprintAt(tile)) marks.removeHighlight(covered, kPathHighlightStep);
}

void PathFinderContext::buildPath(const Coordinate& tile, const std::shared_ptr<Path>& path) const {
  if (!path) return;
  // Appends to whatever the path already holds and adds to its cost, so a fresh route needs an
  // empty path.
  for (const Coordinate& step : collectSteps(tile)) path->addStep(step.x, step.y);
}

std::shared_ptr<Path> getUnitPath(GameObject* object) {
  Context* context = object ? object->getContext() : nullptr;
  if (!context) return nullptr;
  using Holder = Context::ContextWrapper<std::shared_ptr<Path>>;
  // The cast gives null both when nothing is stored under the key and when the stored value has
  // another type.
  auto* holder = dynamic_cast<Holder*>(context->getObject(kKeyUnitPath));
  return holder ? holder->getValue() : nullptr;
}

}  // namespace vorrak
