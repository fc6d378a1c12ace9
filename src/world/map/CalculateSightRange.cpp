/*
 * Maintains the list of tiles a unit sees, together with what that list puts on the tiles: the
 * unit as spotter and, for the active player's units, the sight counter and the explored mark.
 * Sight tasks arrive in handleTask, which picks the flags for recompute; that takes the previous
 * list off the tiles and then collects a new one. exploreAround is a free function that works
 * without the list and the counters.
 */
#include "map/CalculateSightRange.h"

#include <set>
#include <vector>

#include "base/GxArray.h"
#include "battle/LineOfSight.h"
#include "battle/Player.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/HexRange.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

// Counters change with the fog's fade.
constexpr bool kAnimatedFog = true;

// Read twice: init registers for these types, and the default case of handleTask recomputes for
// them. A type added here gets the plain recompute unless the switch names it.
const int kSightTasks[] = {
    OBJECT_TASK_TILE_LEFT,         OBJECT_TASK_UNSENT_70,     OBJECT_TASK_UNSENT_75,    OBJECT_TASK_UNSENT_72,
    OBJECT_TASK_UNSENT_67,         OBJECT_TASK_LAND,          OBJECT_TASK_UNIT_REMOVED, OBJECT_TASK_UNIT_SPAWNED,
    OBJECT_TASK_TURN_CHANGED,      OBJECT_TASK_SIGHT_CHANGED, OBJECT_TASK_UNIT_DIED,    OBJECT_TASK_UNIT_REVIVED,
    OBJECT_TASK_RECALCULATE_SIGHT,
};

// A unit with a carrier sees nothing itself, nor does one off the map or with a range of zero or
// less; recompute then leaves the list empty.
bool canSee(Unit* unit) { return !unit->getCarrier() && Unit::isPresentOnMap(unit) && unit->getSightRange() > 0; }

}  // namespace

CalculateSightRange* CalculateSightRange::create(Unit* unit) {
  auto* component = new CalculateSightRange();
  if (!component->init(unit, 1, nullptr)) {
    delete component;
    return nullptr;
  }
  return gx::gxAutorelease(component);
}

CalculateSightRange::~CalculateSightRange() {
  GX_SAFE_RELEASE(m_seenTiles);
  GX_SAFE_RELEASE(m_map);
}

bool CalculateSightRange::init(GameObject* owner, int id, const char* name) {
  if (!Component::init(owner, id, name)) return false;
  m_unit = dynamic_cast<Unit*>(owner);
  HexMap* map = HexMap::getCurrent();
  // Retaining the new map before releasing the old one keeps it alive when both are the same
  // object, as on a second init.
  GX_SAFE_RETAIN(map);
  GX_SAFE_RELEASE(m_map);
  m_map = map;
  if (!m_unit) return false;
  for (int type : kSightTasks) m_unit->registerTaskHandler(type, this);
  GX_SAFE_RELEASE(m_seenTiles);
  m_seenTiles = gx::GxArray::create();
  m_seenTiles->retain();
  if (Context* context = m_unit->getContext()) context->setObject(kKeyUnitSightRange, m_seenTiles);
  return true;
}

void CalculateSightRange::handleTask(const TaskData& task) {
  switch (task.getType()) {
    case OBJECT_TASK_UNIT_REMOVED:
      recompute(false, true);
      break;
    case OBJECT_TASK_SIGHT_CHANGED:
      recompute(true, false);
      break;
    default:
      for (int type : kSightTasks) {
        if (type == task.getType()) {
          recompute(false, false);
          break;
        }
      }
      break;
  }
}

bool CalculateSightRange::isSeen(HexTile* tile) const { return m_seenTiles->containsObject(tile); }

void CalculateSightRange::addTile(HexTile* tile, Player* activePlayer) {
  m_seenTiles->addObject(tile);
  tile->setSpotter(m_unit, true);
  // recompute must have set m_counted for the new list before it adds the first tile.
  if (!m_counted) return;
  tile->changeVisibility(false, kAnimatedFog);
  tile->setExploredBy(activePlayer, true);
}

void CalculateSightRange::recompute(bool keepCounters, bool clearOnly) {
  if (!m_unit || !m_seenTiles) return;
  auto* activePlayer = dynamic_cast<Player*>(Utility::getBlackboard()->getObject(kKeyActivePlayer));
  for (unsigned int i = 0; i < m_seenTiles->count(); ++i) {
    auto* tile = dynamic_cast<HexTile*>(m_seenTiles->objectAtIndex(i));
    if (!tile) continue;
    tile->setSpotter(m_unit, false);
    // m_counted still describes the old list here. It is renewed only after this loop, so the
    // tiles are taken off the counters according to how they were put on, even if the active
    // player has changed since.
    if (m_counted && !keepCounters) tile->changeVisibility(true, kAnimatedFog);
  }
  m_seenTiles->removeAllObjects();
  // From here on the tiles added go on the counters exactly when the unit is the active
  // player's.
  m_counted = m_unit->isActivePlayersUnit();
  if (clearOnly || !canSee(m_unit) || !m_map) return;

  HexTile* own = m_map->getTile(m_unit->getTilePosition());
  // The terrain counts for class 0 only: with a sight range of 3 on a tile with modifier 1, such a
  // unit looks 4 tiles far and any other class 3.
  int radius = m_unit->getSightRange();
  // Only units that block tiles (buildings) gain from the terrain they stand on.
  if (own && m_unit->getUnitClass() == 0) radius += own->getSightModifier();
  const std::set<Coordinate> visible = Utility::filterTilesInLineOfSightOfUnit(
      kTileModeSight, m_unit, radius, collectTilesInRange(m_unit->getOccupiedTiles(), radius), false);
  if (own) addTile(own, activePlayer);
  for (const Coordinate& position : visible) {
    HexTile* tile = m_map->getTile(position);
    // A tile may already be listed as the unit's own or as part of a unit met earlier; skipping it
    // keeps it in the list, and on the counter, once.
    if (!tile || isSeen(tile)) continue;
    // Listed before the standing unit's tiles are gone through, so isSeen skips this tile there.
    // Otherwise addTile would count it and the block at the end would count it again.
    m_seenTiles->addObject(tile);
    tile->setSpotter(m_unit, true);
    // A unit seen is seen whole, even beyond the radius.
    if (Unit* standing = tile->getUnit()) {
      const std::vector<Coordinate> covered = standing->getOccupiedTiles();
      for (size_t i = 1; i < covered.size(); ++i) {
        HexTile* part = m_map->getTile(covered[i]);
        if (part && !isSeen(part)) addTile(part, activePlayer);
      }
    }
    if (m_counted) {
      tile->changeVisibility(false, kAnimatedFog);
      tile->setExploredBy(activePlayer, true);
    }
  }
}

void exploreAround(HexMap* map, HexTile* tile, Player* player, int depth) {
  if (!map || !tile) return;
  std::set<HexTile*> visited{tile};
  std::vector<HexTile*> ring{tile};
  for (int step = 0; !ring.empty(); ++step) {
    // With depth 2 the steps 0, 1 and 2 handle the tile, its neighbours and theirs. The last ring
    // queues nothing, so the loop ends; a depth of zero or less looks at the start tile alone.
    const bool last = step >= depth;
    std::vector<HexTile*> next;
    for (HexTile* current : ring) {
      // At the last step a tile already explored is left as it is.
      if (last && current->isExploredBy(player)) continue;
      current->setExploredBy(player, true);
      if (current->isHidden()) current->refreshFog();
      if (last) continue;
      for (int direction = 0; direction < 6; ++direction) {
        HexTile* neighbour = map->getNeighbourTile(current->getTileX(), current->getTileY(), direction);
        // Tiles are noted as visited when queued, not when handled, so one that borders two tiles
        // of a ring is queued once.
        if (neighbour && visited.insert(neighbour).second) next.push_back(neighbour);
      }
    }
    ring.swap(next);
  }
}

}  // namespace vorrak
