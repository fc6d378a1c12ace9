/*
 * Keeps an airplane's fuel and whether it is landed or flying, and warns the player when the way
 * back to a free landing tile gets too long. Most work starts in handleTask; turn starts come in
 * through onTurnStart instead. To land, take off or warn, the component sends a task to its own
 * unit; it is registered for landing and take-off itself, so the state changes when that task
 * comes back, and other components such as the animation can react to the same task. The fuel
 * checks measure the distance to the nearest landing tile anew each time, but the return check
 * works only after findLandingTile has found a tile once.
 */
#include "units/AirplaneComponent.h"

#include <climits>

#include "battle/Player.h"
#include "battle/PlayerServices.h"
#include "core/HexRange.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "units/AirplaneAnimation.h"
#include "units/SupplyComponent.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitSaveState.h"

namespace vorrak {

namespace {

constexpr char kComponentName[] = "airplane";
// Draw layer and sort priorities of a landed and a flying airplane.
constexpr int kAirplaneLayer = 7;
constexpr int kLandedPriority = 5;
constexpr int kFlyingPriority = 7;

bool isAirplane(Unit* unit) { return unit->getUnitClass() == 1; }

}  // namespace

AirplaneComponent* AirplaneComponent::create(Unit* unit) {
  auto* component = new AirplaneComponent();
  if (!component->init(unit)) {
    delete component;
    return nullptr;
  }
  return gx::gxAutorelease(component);
}

AirplaneComponent::~AirplaneComponent() { GX_SAFE_RELEASE(m_map); }

// Retains the current map until destruction. An owner that is not a unit leaves m_unit null, which
// the other methods check for.
bool AirplaneComponent::init(GameObject* owner, int id, const char* name) {
  if (!Component::init(owner, id, name)) return false;
  m_map = HexMap::getCurrent();
  GX_SAFE_RETAIN(m_map);
  m_unit = dynamic_cast<Unit*>(owner);
  for (int type : {int(OBJECT_TASK_SELECTED), int(OBJECT_TASK_MOVEMENT_STARTED), int(OBJECT_TASK_TILE_LEFT),
                   int(OBJECT_TASK_MOVEMENT_FINISHED), int(OBJECT_TASK_VALUES_CHANGED), int(OBJECT_TASK_LAND),
                   int(OBJECT_TASK_TAKE_OFF), int(OBJECT_TASK_SAVE), int(OBJECT_TASK_LOAD)}) {
    owner->registerTaskHandler(type, this);
  }
  return true;
}

bool AirplaneComponent::init(Unit* unit) { return init(unit, 0, kComponentName); }

// Takes the unit's current action points, not its maximum, so it has to run after those are set.
void AirplaneComponent::initFuel() { m_fuel = getUnitActionPoints(); }

int AirplaneComponent::getUnitActionPoints() const { return m_unit ? m_unit->getAP() : 0; }

// Sets state and drawing order directly, without a landing task, so no warning is reset and no
// movement plays at spawn.
void AirplaneComponent::setLandedAtSpawn() {
  m_landed = true;
  if (m_unit) m_unit->setLayerAndPriority(kAirplaneLayer, kLandedPriority);
}

void AirplaneComponent::setFlyingAtSpawn() {
  m_landed = false;
  if (m_unit) m_unit->setLayerAndPriority(kAirplaneLayer, kFlyingPriority);
}

// Visits the supply tiles of each supplying unit of the same player. A tile is taken when a
// supplier or an airplane stands on it, which includes this airplane's own tile; other units don't
// block it. Tiles covered by two suppliers may come twice, which does no harm when looking for a
// minimum.
template <typename Visitor>
void AirplaneComponent::forEachFreeLandingTile(Visitor visit) const {
  if (!m_unit) return;
  for (const auto& entry : Unit::getRegistry()) {
    Unit* base = entry.second;
    if (!base || !base->usesSupply() || base->getPlayer() != m_unit->getPlayer()) continue;
    for (HexTile* tile : base->getSupplyComponent()->getTiles()) {
      Unit* standing = tile ? tile->getUnit() : nullptr;
      if (!tile || (standing && (standing->usesSupply() || isAirplane(standing)))) continue;
      visit(tile);
    }
  }
}

// Among equally near tiles the first one visited wins. When none is free the result is null, but
// m_landingTile keeps the tile of an earlier search, so mustReturn goes on checking.
HexTile* AirplaneComponent::findLandingTile() {
  m_landingDistance = kNoLandingDistance;
  HexTile* best = nullptr;
  const Coordinate position = m_unit ? m_unit->getTilePosition() : Coordinate{};
  forEachFreeLandingTile([&](HexTile* tile) {
    const int distance = hexDistance(position, tile->getTilePosition());
    if (distance < m_landingDistance) {
      best = tile;
      m_landingDistance = distance;
    }
  });
  if (best) m_landingTile = best;
  return best;
}

// Stores one more than the true distance, 5 for a tile 4 away, whereas findLandingTile stores the
// distance itself. The two checks below count on this extra one, so they call this first.
void AirplaneComponent::refreshLandingDistance() {
  int nearest = INT_MAX;
  const Coordinate position = m_unit ? m_unit->getTilePosition() : Coordinate{};
  forEachFreeLandingTile([&](HexTile* tile) {
    const int distance = hexDistance(position, tile->getTilePosition());
    if (distance < nearest) nearest = distance;
  });
  m_landingDistance = nearest == INT_MAX ? kNoLandingDistance + 1 : nearest + 1;
}

// With fuel 1 and a maximum of 6 action points, a tile 7 away is stored as 8, and 8 - 2 >= 6 calls
// for a return; a tile 6 away gives 5 and does not.
bool AirplaneComponent::mustReturn() {
  if (!m_landingTile) return false;
  refreshLandingDistance();
  const int maximum = m_unit ? m_unit->getMaxAP() : 0;
  return m_landingDistance - 2 >= m_fuel * maximum;
}

// Also counts the action points left this turn. With fuel 1, maximum 6 and 6 points left the limit
// is 12: a tile 11 away is stored as 12 and is out of reach, one 10 away is not.
bool AirplaneComponent::cannotReachLanding() {
  refreshLandingDistance();
  const int maximum = m_unit ? m_unit->getMaxAP() : 0;
  return m_landingDistance >= m_fuel * maximum + getUnitActionPoints();
}

void AirplaneComponent::onTurnStart(int spent) {
  if (!m_unit) return;
  // Landing refuels: without it a landed airplane that ran dry would get no action points at
  // any later turn start and could never take off again.
  if (m_landed) {
    m_fuel = m_unit->getMaxAP();
    return;
  }
  // An AI airplane's fuel is set afresh each turn, so it never runs down and brings no warning
  // here.
  Player* player = m_unit->getPlayer();
  if (player && player->isAi()) {
    m_fuel = getUnitActionPoints();
    return;
  }
  m_fuel -= spent;
  // Zero is still allowed and only warns; the unit is queued with its player once fuel drops below
  // zero. With fuel 1 and 1 spent each turn, the first turn start warns and the second queues it.
  if (m_fuel < 0) {
    if (player) player->queueUnit(m_unit);
    return;
  }
  if (cannotReachLanding() || m_fuel == 0) warn();
}

void AirplaneComponent::warn() {
  executeOnUnit(OBJECT_TASK_SHOW_WARNING);
  m_warned = true;
}

// Fuel and supplies share one warning sign, so after a landing it stays on when the unit is low on
// supplies.
void AirplaneComponent::resetWarning() {
  m_warned = false;
  const bool low = m_unit && m_unit->isLowOnSupplies();
  executeOnUnit(low ? OBJECT_TASK_SHOW_WARNING : OBJECT_TASK_HIDE_WARNING);
}

// When no return is needed but supplies are low, the sign is left as it is, since it may stand for
// the supplies. m_warned is not changed here.
void AirplaneComponent::warnWhenNeeded() {
  if (mustReturn()) {
    executeOnUnit(OBJECT_TASK_SHOW_WARNING);
  } else if (m_unit && !m_unit->isLowOnSupplies()) {
    executeOnUnit(OBJECT_TASK_HIDE_WARNING);
  }
}

// A negative landed value means the state is not known; the airplane then counts as landed when
// its tile lies in supply range, and as flying when there is no such tile.
void AirplaneComponent::restore(int fuel, const Coordinate& tile, int landed) {
  m_fuel = fuel;
  HexTile* standing = m_map ? m_map->getTile(tile) : nullptr;
  setLanded(landed >= 0 ? landed != 0 : standing && standing->isInSupplyRange(m_unit));
  // The look is set directly, after m_landed is final, so a loaded airplane appears in its pose
  // without playing a landing or take-off.
  auto* look = m_unit ? dynamic_cast<AirplaneAnimation*>(m_unit->getComponent(AirplaneAnimation::kName)) : nullptr;
  if (look) look->setLanded(m_landed);
}

void AirplaneComponent::setLanded(bool landed) {
  m_landed = landed;
  if (m_unit) m_unit->setLayerAndPriority(kAirplaneLayer, landed ? kLandedPriority : kFlyingPriority);
}

void AirplaneComponent::executeOnUnit(int type) {
  if (m_unit) m_unit->executeTask(TaskData(type));
}

void AirplaneComponent::handleTask(const TaskData& task) {
  if (!m_unit) return;
  const int type = task.getType();
  // Looked up for each task from the unit's present position; null without a map, so each use
  // checks it.
  HexTile* standing = m_map ? m_map->getTile(m_unit->getTilePosition()) : nullptr;
  switch (type) {
    case OBJECT_TASK_VALUES_CHANGED:
      if (!PlayerServices::get().hasReplay() && !m_landed) warnWhenNeeded();
      break;
    case OBJECT_TASK_SELECTED:
      findLandingTile();
      break;
    case OBJECT_TASK_MOVEMENT_STARTED:
      // A landed airplane takes off only when its move begins on a supply source.
      if (standing && standing->isSupplySource() && m_landed) executeOnUnit(OBJECT_TASK_TAKE_OFF);
      break;
    case OBJECT_TASK_TILE_LEFT:
      if (!PlayerServices::get().hasReplay()) warnWhenNeeded();
      break;
    case OBJECT_TASK_MOVEMENT_FINISHED: {
      const bool replayPending = PlayerServices::get().hasReplay();
      // Has to come before warnWhenNeeded, which never asks for a return while no landing tile is
      // known.
      findLandingTile();
      if (standing && standing->isInSupplyRange(m_unit) && !m_landed) {
        // Only asks for the landing; m_landed changes in the OBJECT_TASK_LAND case.
        executeOnUnit(OBJECT_TASK_LAND);
      } else if (!replayPending) {
        warnWhenNeeded();
      }
      break;
    }
    case OBJECT_TASK_LAND:
      resetWarning();
      if (standing) standing->removeHighlight(kHighlightMoveTarget26);
      setLanded(true);
      break;
    case OBJECT_TASK_TAKE_OFF:
      setLanded(false);
      break;
    case OBJECT_TASK_SAVE:
      if (auto* save = taskAs(task, OBJECT_TASK_SAVE); save && save->getState()) {
        save->getState()->fuel = m_fuel;
        // Saved as 1 or 0, which leaves negative values free for restore to read as unknown.
        save->getState()->airplaneLanded = m_landed ? 1 : 0;
      }
      break;
    case OBJECT_TASK_LOAD:
      if (auto* load = taskAs(task, OBJECT_TASK_LOAD); load && load->getState()) {
        const UnitSaveState& state = *load->getState();
        // The tile comes from the saved state, not from the unit's position, so restoring doesn't
        // depend on the unit having been placed already.
        restore(state.fuel, {state.tileX, state.tileY}, state.airplaneLanded);
      }
      break;
    default:
      break;
  }
}

}  // namespace vorrak
