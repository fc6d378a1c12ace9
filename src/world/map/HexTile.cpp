/*
 * Holds the state of one map cell: terrain type, units, sight and exploration, and the nodes that
 * mark it. Terrain questions are answered from the TileTypeData row of the current type, with a
 * fallback when there is none. Changes of type, units or covered tiles mark PathTileGrid stale.
 * Sight runs through changeVisibility, whose counter drives the fog cell and the hiding of units,
 * so increases and decreases have to be paired. Highlights either set flags or fade two retained
 * nodes through showNode and hideNode. Saving covers just the explored mask and the type.
 */
#include "map/HexTile.h"

#include <algorithm>
#include <cmath>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInstant.h"
#include "actions/GxActionInterval.h"
#include "base/GxArray.h"
#include "battle/Player.h"
#include "battle/scripting/InteractableObject.h"
#include "battle/scripting/InteractableObjectScriptManager.h"
#include "core/Blackboard.h"
#include "core/CustomValueMessage.h"
#include "core/DataChunkStreams.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/WorldData.h"
#include "map/HexMap.h"
#include "map/IFogCell.h"
#include "map/MapOverlays.h"
#include "map/PathTileGrid.h"
#include "solvane/gx/LambdaAction.h"
#include "units/AirplaneComponent.h"
#include "units/SupplyComponent.h"
#include "units/Unit.h"
#include "units/UnitServices.h"

namespace vorrak {

namespace {

// Marks the tile's own overlay nodes; hideNode takes only nodes with this tag off the map.
constexpr int kOverlayTag = 1;
// Above layer 1, so HexMap::draw shows the overlays after both the background and the foreground
// batches.
constexpr int kOverlayLayer = 6;
constexpr float kFadeTime = 0.3f;
constexpr float kUnitFadeTime = 0.3f;

bool isKnownTileType(int tileType) {
  return tileType >= 0 && static_cast<size_t>(tileType) < TileTypeData::getTable().size();
}

// Null for a type outside the table; each caller then supplies its own default.
const TileTypeData* tileTypeRow(int tileType) {
  return isKnownTileType(tileType) ? &TileTypeData::getTable()[static_cast<size_t>(tileType)] : nullptr;
}

gx::GxArray* playerList() {
  return dynamic_cast<gx::GxArray*>(Utility::getBlackboard()->getObject(kKeyPlayerList));
}

// The player's bit in an explored mask: its last position in "player.list", else 31.
uint32_t exploredBit(Player* player) {
  // Index 2 gives the mask 4. A player's bit follows from the position in the list, so saved masks
  // keep their meaning only while the order of players stays the same.
  int index = -1;
  gx::GxArray* players = player ? playerList() : nullptr;
  if (players) {
    for (unsigned int i = 0; i < players->count(); ++i) {
      if (players->objectAtIndex(i) == player) index = static_cast<int>(i);
    }
  }
  // An unsigned modulo: -1 must give bit 31, and shifting by a negative count is undefined.
  return 1u << (static_cast<unsigned int>(index) % 32u);
}

Player* activePlayerHexTile() { return dynamic_cast<Player*>(Utility::getBlackboard()->getObject(kKeyActivePlayer)); }

// Who highlights tiles: the active player of the map's blackboard, else the first seat.
Player* actingPlayer(HexMap* map) {
  Context* context = map ? map->getContext() : nullptr;
  if (auto* player = context ? dynamic_cast<Player*>(context->getObject(kKeyActivePlayer)) : nullptr) return player;
  gx::GxArray* players = playerList();
  return players && players->count() > 0 ? dynamic_cast<Player*>(players->objectAtIndex(0)) : nullptr;
}

}  // namespace

// A tile that fails to initialise is deleted here and null returned. A good one is autoreleased,
// so the caller must retain it or add it to a parent to keep it.
HexTile* HexTile::create(int tileType, int column, int row, float width, float height) {
  HexTile* tile = new HexTile();
  if (!tile->init(tileType, column, row, width, height)) {
    delete tile;
    return nullptr;
  }
  return gx::gxAutorelease(tile);
}

HexTile::~HexTile() {
  // The grid must not go on using data taken from a tile that no longer exists.
  PathTileGrid::markStale();
  GX_SAFE_RELEASE(m_movementStep);
  GX_SAFE_RELEASE(m_selector);
}

bool HexTile::init(int tileType, int column, int row, float width, float height) {
  if (!MapObject::init(nullptr)) return false;
  setContentSize({width, height});
  setAnchorPoint({0.5f, 0.5f});
  m_map = HexMap::getCurrent();
  setTilePosition(column, row);
  // An unknown type becomes type 0, here as in setTileType. The default type is recorded once at
  // this point and isn't touched by later changes of type.
  m_tileType = isKnownTileType(tileType) ? tileType : 0;
  m_defaultTileType = m_tileType;
  PathTileGrid::markStale();

  MapOverlayFactory& overlays = MapOverlayFactory::get();
  // The second side's outer ring uses the first side's frame.
  m_selector = overlays.createSelector
                   ? overlays.createSelector("selector_inner_good", "selector_outer_good", "selector_inner_evil",
                                             "selector_outer_good")
                   : nullptr;
  m_movementStep =
      overlays.createMovementStep ? overlays.createMovementStep("movement_step_good", "movement_step_good") : nullptr;
  for (MapObject* node : {m_selector, m_movementStep}) {
    if (!node) continue;
    // The nodes go on and off the map repeatedly, so the tile keeps its own reference, released in
    // the destructor. They start hidden at opacity 0 and without a parent, ready for the first
    // fade in.
    node->retain();
    node->setVisible(false);
    if (auto* colour = dynamic_cast<gx::GxRGBAProtocol*>(node)) colour->setOpacity(0);
    node->setTag(kOverlayTag);
    node->setMapLayer(kOverlayLayer);
  }
  return true;
}

void HexTile::setTileType(int tileType) {
  m_tileType = isKnownTileType(tileType) ? tileType : 0;
  PathTileGrid::markStale();
}

void HexTile::updateOccupiedTiles() {
  MapObject::updateOccupiedTiles();
  PathTileGrid::markStale();
}

Coordinate HexTile::neighbourCoordinate(int column, int row, int direction) {
  Coordinate neighbour{-1, -1};
  // Directions from 6 on wrap round, so 7 means 1. A negative direction leaves the result at (-1,
  // -1).
  if (direction >= 0) vorrak::neighbourCoordinate({column, row}, direction % 6, neighbour);
  return neighbour;
}

// Works without a tile at hand by asking the current map, whereas getNeighbour uses the map this
// tile was created for.
HexTile* HexTile::neighbourTile(int column, int row, int direction) {
  HexMap* map = HexMap::getCurrent();
  if (!map || direction < 0) return nullptr;
  return map->getTile(neighbourCoordinate(column, row, direction));
}

HexTile* HexTile::getNeighbour(int direction) {
  if (!m_map || direction < 0) return nullptr;
  return m_map->getTile(neighbourCoordinate(getTileX(), getTileY(), direction));
}

int HexTile::getDirectionTo(HexTile* other) {
  if (!other) return kDirectionNone;
  return directionTo(getTilePosition(), other->getTilePosition());
}

// Ordered by direction, with missing neighbours left out, so the position in the result is not the
// direction.
std::vector<HexTile*> HexTile::getNeighbours() {
  std::vector<HexTile*> neighbours;
  for (int direction = 0; direction < 6; ++direction) {
    if (HexTile* tile = getNeighbour(direction)) neighbours.push_back(tile);
  }
  return neighbours;
}

// A unit gives its own cost for this type; without a unit the table's cost counts, or -1 when the
// type has no row.
int HexTile::getWayCost(Unit* unit) {
  if (unit) return unit->getWayCost(m_tileType);
  const TileTypeData* row = tileTypeRow(m_tileType);
  return row ? row->wayCost : -1;
}

// A type without a row gives no bonus; the yes or no questions below answer false in that case.
int HexTile::getSightModifier() {
  const TileTypeData* row = tileTypeRow(m_tileType);
  return row ? row->sightBonus : 0;
}

bool HexTile::blocksSightInMode1() {
  const TileTypeData* row = tileTypeRow(m_tileType);
  return row && row->blocksSightMode1;
}

bool HexTile::blocksSightInMode0() {
  const TileTypeData* row = tileTypeRow(m_tileType);
  return row && row->blocksSightMode0;
}

bool HexTile::seesOverBlockers() {
  const TileTypeData* row = tileTypeRow(m_tileType);
  return row && row->overlooksBlockers;
}

bool HexTile::isSupplySource() {
  const TileTypeData* row = tileTypeRow(m_tileType);
  return row && row->allowsSupply;
}

// The tile's type must allow supply, and a unit of the same player that uses supply must cover
// this tile. The cheap type test comes first, because the rest walks through the whole unit
// registry and each supplier's tiles.
bool HexTile::isInSupplyRange(Unit* unit) {
  if (!unit || !isSupplySource()) return false;
  for (const auto& entry : Unit::getRegistry()) {
    Unit* supplier = entry.second;
    if (!supplier || supplier->getPlayer() != unit->getPlayer() || !supplier->usesSupply()) continue;
    const std::vector<HexTile*>& covered = supplier->getSupplyComponent()->getTiles();
    if (std::find(covered.begin(), covered.end(), this) != covered.end()) return true;
  }
  return false;
}

void HexTile::addUnit(Unit* unit) {
  // Null and a unit already listed are ignored, so a unit is in the list at most once and the grid
  // isn't marked stale for nothing.
  if (!unit || hasUnit(unit)) return;
  PathTileGrid::markStale();
  // A living unit stands on the bodies that fell here before it: the tile's first unit is the one
  // that casts aim at, that blocks the way and that a tap reaches.
  if (unit->isAlive()) {
    // Inserts after the living units and before the first dead one: living A and dead B with
    // living C added give A, C, B. Without a body the position is the end of the list.
    const auto firstBody = std::find_if(m_units.begin(), m_units.end(), [](Unit* lying) { return !lying->isAlive(); });
    m_units.insert(firstBody, unit);
    return;
  }
  m_units.push_back(unit);
}

void HexTile::removeUnit(Unit* unit) {
  const auto found = std::find(m_units.begin(), m_units.end(), unit);
  if (found == m_units.end()) return;
  m_units.erase(found);
  // Reached only when a unit was really removed.
  PathTileGrid::markStale();
}

bool HexTile::hasUnit(Unit* unit) const { return std::find(m_units.begin(), m_units.end(), unit) != m_units.end(); }

namespace {
// Set by ObjectTilesScope and read by isOccupied. Being thread-local, a scope affects only the
// thread that opened it.
thread_local const std::set<Coordinate>* t_objectTiles = nullptr;
}  // namespace

// Units count first. Inside an ObjectTilesScope the collected set replaces the question to the
// script manager, which saves a search for each tile when many are tested.
bool HexTile::isOccupied() {
  if (hasUnits()) return true;
  if (t_objectTiles) return t_objectTiles->count(getTilePosition()) > 0;
  InteractableObjectScriptManager* host = InteractableObjectScriptManager::getInstance();
  return host && host->findObjectAtTile(getTilePosition());
}

// A snapshot of the tiles that objects cover at this moment. It doesn't follow objects that move
// later, so collect it anew for each batch of tests.
std::set<Coordinate> HexTile::collectObjectTiles() {
  std::set<Coordinate> tiles;
  InteractableObjectScriptManager* host = InteractableObjectScriptManager::getInstance();
  if (!host) return tiles;
  for (InteractableObject* object : host->getObjects()) {
    const std::vector<Coordinate>& covered = object->getOccupiedTiles();
    tiles.insert(covered.begin(), covered.end());
  }
  return tiles;
}

// Only the pointer is stored, so the set must outlive the scope. The previous pointer is put back
// at the end, which lets scopes nest; a null set makes isOccupied ask the manager again.
HexTile::ObjectTilesScope::ObjectTilesScope(const std::set<Coordinate>* tiles) : m_previous(t_objectTiles) {
  t_objectTiles = tiles;
}

HexTile::ObjectTilesScope::~ObjectTilesScope() { t_objectTiles = m_previous; }

// Matches objects by their own tile position, not by all the tiles they cover, so an object that
// reaches over this tile from another one isn't matched by this test.
std::vector<InteractableObject*> HexTile::findInteractablesOnTile() {
  InteractableObjectScriptManager* host = InteractableObjectScriptManager::getInstance();
  if (!host) return {};
  const Coordinate position = getTilePosition();
  return host->findObjectsOnTile(
      [&position](InteractableObject* object) { return object->getTilePosition() == position; });
}

void HexTile::setSpotter(Unit* unit, bool present) {
  if (!unit) return;
  const auto found = std::find(m_spotters.begin(), m_spotters.end(), unit);
  const bool listed = found != m_spotters.end();
  // Nothing to change means no message: listeners hear of real changes only, and a unit is listed
  // at most once.
  if (present == listed) return;
  if (present) {
    m_spotters.push_back(unit);
  } else {
    m_spotters.erase(found);
  }
  // Sent after the list is updated, so a listener that asks the tile sees the new state. The same
  // message serves both cases, with true for an added and false for a removed spotter.
  const CustomValueMessage<bool> message(kMsgObjectLeftTile, present);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

bool HexTile::isSpottedBy(Unit* unit) const {
  return std::find(m_spotters.begin(), m_spotters.end(), unit) != m_spotters.end();
}

bool HexTile::isSpottedByPlayer(Player* player) const {
  return std::any_of(m_spotters.begin(), m_spotters.end(),
                     [player](Unit* spotter) { return spotter->getPlayer() == player; });
}

void HexTile::addHighlight(int kind) {
  Player* player = actingPlayer(m_map);
  // Without an acting player no highlight is set, not even the plain flags.
  if (!player) return;
  switch (kind) {
    case kHighlightStepMarker:
    case kHighlightPathStep:
      showNode(m_movementStep, false);
      break;
    // The four kinds share one flag, so removing any one of them clears the mark for all.
    case kHighlightMoveTarget:
    case kHighlightMoveTarget24:
    case kHighlightMoveTarget25:
    case kHighlightMoveTarget26:
      m_moveTarget = true;
      break;
    case kHighlightPathDestination:
      showDestination();
      break;
    case kHighlightUnit:
      if (hasUnits() && m_selector) {
        // The selector takes the shape of the tile's first unit, so the footprint has to be set
        // before it is shown.
        m_selector->setFootprint(getUnit()->getFootprint());
        showNode(m_selector, false);
      }
      break;
    case kHighlightRange:
      m_rangeMarked = true;
      break;
    case kHighlightSelector:
      showNode(m_selector, false);
      break;
    default:
      break;
  }
}

void HexTile::removeHighlight(int kind) {
  switch (kind) {
    case kHighlightPathStep:
      hideNode(m_movementStep, false);
      break;
    case kHighlightMoveTarget:
    case kHighlightMoveTarget24:
    case kHighlightMoveTarget25:
    case kHighlightMoveTarget26:
      m_moveTarget = false;
      break;
    case kHighlightPathDestination:
      hideNode(m_selector, false);
      // showDestination may have put up the cost indicator along with the selector, so both go
      // together.
      if (m_map) m_map->hideWayCostIndicator();
      break;
    case kHighlightUnit:
    case kHighlightSelector:
      hideNode(m_selector, false);
      break;
    case kHighlightRange:
      m_rangeMarked = false;
      break;
    default:
      break;
  }
}

// Both nodes are faded out in any case; the flags and the map's cost indicator are cleared only on
// request.
void HexTile::hideSelection(bool clearFlags, bool hideWayCost) {
  hideNode(m_selector, false);
  hideNode(m_movementStep, false);
  if (hideWayCost && m_map) m_map->hideWayCostIndicator();
  if (clearFlags) {
    m_moveTarget = false;
    m_rangeMarked = false;
  }
}

void HexTile::showNode(MapObject* node, bool instant) {
  if (!node) return;
  // Computer turns show no tile overlays.
  Player* active = activePlayerHexTile();
  if (active && UnitServices::get().isAi(active)) return;
  // Cancels a fade out in progress and also the removal that hideNode scheduled; otherwise the
  // node would vanish shortly after being shown again.
  node->stopAllActions();
  node->setVisible(true);
  // Added to the map only when first needed or after removeNode; a node still on the map from a
  // recent hide is simply faded in again.
  if (!node->getParent() && m_map) {
    node->setTilePosition(getTilePosition());
    m_map->addMapObjectAt(getTileX(), getTileY(), node);
  }
  node->runAction(gx::GxFadeTo::create(instant ? 0.0f : kFadeTime, 255));
}

void HexTile::hideNode(MapObject* node, bool instant) {
  if (!node) return;
  node->stopAllActions();
  if (node->isVisible()) {
    node->runAction(gx::GxSequence::createWithTwoActions(gx::GxFadeTo::create(instant ? 0.0f : kFadeTime, 0),
                                                         gx::GxHide::create()));
  }
  // Leaving the map is a separate action, delayed 0.8 s against a fade of 0.3 s, so the fade is
  // finished by then. It is scheduled even for a node that is already invisible but still has a
  // parent. The lambda holds plain pointers to tile and node.
  if (node->getTag() == kOverlayTag && node->getParent()) {
    node->runAction(gx::GxSequence::createWithTwoActions(
        gx::GxDelayTime::create(instant ? 0.5f : 0.8f), solvane::LambdaAction::create([this, node] { removeNode(node); })));
  }
}

// Removes without cleanup, and the tile's own reference keeps the node alive for the next
// showNode.
void HexTile::removeNode(MapObject* node) {
  if (m_map && node->getParent() == m_map) {
    m_map->removeChild(node, false);
  } else {
    node->removeFromParentAndCleanup(false);
  }
}

// Counts how many times the tile is seen; only the steps from 1 to 0 and from 0 to 1 change fog
// and units, and only these return true. Going from 3 to 2 just lowers the number.
bool HexTile::changeVisibility(bool decrease, bool animated) {
  const int old = m_sightCounter;
  m_sightCounter = decrease ? old - 1 : old + 1;
  if (old == 1 && m_sightCounter == 0) {
    applyHiddenFog();
    if (hasUnits()) {
      hideUnitsInFog(animated ? kUnitFadeTime : 0.0f);
      if (m_selector && m_selector->isVisible()) hideNode(m_selector, animated);
    }
    return true;
  }
  if (old == 0 && m_sightCounter == 1) {
    if (m_fogTile) m_fogTile->setClear(true);
    if (hasUnits()) showUnits(animated ? kUnitFadeTime : 0.0f);
    return true;
  }
  return false;
}

void HexTile::resetSight() {
  // Starting from 1 makes the decrease below take the step to 0, so fog and units are hidden at
  // once whatever the count was before.
  m_sightCounter = 1;
  m_spotters.clear();
  changeVisibility(true, false);
}

// 2 is seen now, 1 explored earlier, 0 unknown. The counter isn't kept per player, so 2 is
// returned for whichever player is passed.
int HexTile::getVisibilityState(Player* player) {
  if (m_sightCounter > 0) return 2;
  return isExploredBy(player) ? 1 : 0;
}

// Changes only the mask; the fog cell shows the new state after refreshFog or the next change to
// hidden.
void HexTile::setExploredBy(Player* player, bool explored) {
  const uint32_t bit = exploredBit(player);
  m_exploredMask = explored ? (m_exploredMask | bit) : (m_exploredMask & ~bit);
}

// A null player has explored nothing. The test is needed because exploredBit would still give bit
// 31 for it.
bool HexTile::isExploredBy(Player* player) { return player && (m_exploredMask & exploredBit(player)) != 0; }

void HexTile::refreshFog() {
  if (m_sightCounter > 0) return;
  // Clears the cell first so that applyHiddenFog takes it from clear to hidden again with the new
  // explored state. Tiles in sight need none of this.
  if (m_fogTile) m_fogTile->setClear(true);
  applyHiddenFog();
}

void HexTile::applyHiddenFog() {
  if (!m_fogTile) return;
  // Shown from the view of the active player, and set before the cell is covered. Without an
  // active player the tile counts as unexplored.
  m_fogTile->setExplored(isExploredBy(activePlayerHexTile()));
  m_fogTile->setClear(false);
}

void HexTile::hideUnitsInFog(float duration) {
  // Works on a copy, so the loop stays valid should hiding a unit change the tile's list.
  const std::vector<Unit*> units = m_units;
  for (Unit* unit : units) {
    const std::vector<Coordinate> covered = unit->getOccupiedTiles();
    // A unit that covers several tiles stays visible while at least one of them is seen. This
    // tile's counter is already 0 when changeVisibility calls this, so it doesn't count itself.
    const bool seen = std::any_of(covered.begin(), covered.end(), [this](const Coordinate& position) {
      HexTile* tile = tileAt(position);
      return tile && tile->getSightCounter() >= 1;
    });
    if (!seen) unit->setHiddenByFog(true, duration);
  }
}

// One seen tile is enough to show a unit, so the other covered tiles aren't checked as they are in
// hideUnitsInFog.
void HexTile::showUnits(float duration) {
  const std::vector<Unit*> units = m_units;
  for (Unit* unit : units) unit->setHiddenByFog(false, duration);
}

void HexTile::showDestination() {
  Unit* selection = m_map ? m_map->getActiveSelection() : nullptr;
  if (m_selector) {
    if (selection) m_selector->setFootprint(selection->getFootprint());
    showNode(m_selector, false);
  }
  // The cost indicator appears only when the path costs more than the movement points the selected
  // unit has left. The selector above is shown either way.
  if (!selection || m_pathCost <= selection->getResource(kResourceMovePoints)) return;
  // Without movement bought per action point no count of action points can reach the tile.
  const float movementPerActionPoint = selection->getStatFloat(5);
  if (movementPerActionPoint <= 0.0f) return;
  // Rounded up, since action points are spent whole: a path cost of 7 at 3 movement per action
  // point shows 3.
  const int actionPoints = static_cast<int>(std::ceil(static_cast<float>(m_pathCost) / movementPerActionPoint));
  Player* player = actingPlayer(m_map);
  m_map->showWayCostIndicator(getTileX(), getTileY(), UnitServices::get().getFactionId(player), actionPoints);
}

// load reads the same fields in the same order and widths, so both must change together. The type
// has to fit in 16 bits; counter and spotters are not stored.
void HexTile::save(DataChunkOutputStream& out) {
  out.writeInt(static_cast<int32_t>(m_exploredMask));
  out.writeShort(static_cast<int16_t>(m_tileType));
}

bool HexTile::load(DataChunkInputStream& in, int version) {
  m_exploredMask = static_cast<uint32_t>(in.readInt());
  const int tileType = in.readShort();
  if (tileType != m_tileType) setTileType(tileType);
  // An unknown type has been replaced by 0 through setTileType by now, and false tells the caller
  // so; the tile remains usable.
  return isKnownTileType(tileType);
}

// Looks at all units on the tile, not just the first. Only those of class 0 block, and with
// concealedPass the invisible ones among them don't.
bool HexTile::hasBlockingUnit(bool concealedPass) const {
  return std::any_of(m_units.begin(), m_units.end(), [concealedPass](Unit* unit) {
    return unit->getUnitClass() == 0 && (!concealedPass || !unit->isInvisible());
  });
}

// The null test matters on an empty tile, where getUnit gives null and would equal a null object.
bool HexTile::isFirstUnit(GameObject* object) const { return object && getUnit() == object; }

bool HexTile::isFirstUnitDead() const { return hasUnits() && getUnit()->getState() == 0; }

// Needs a first unit that is hidden and, in addition, either not of class 0 or invisible; a merely
// hidden unit of class 0 gives false.
bool HexTile::isFirstUnitSeenThrough() const {
  Unit* first = getUnit();
  return first && first->isHidden() && (first->getUnitClass() != 0 || first->isInvisible());
}

// Only another player's airplane that hasn't landed doesn't stop; a unit of the given player does,
// even in the air. An empty tile gives false.
bool HexTile::doesFirstUnitStop(Player* player) const {
  Unit* first = getUnit();
  if (!first) return false;
  AirplaneComponent* airplane = first->getAirplaneComponent();
  return first->getPlayer() == player || !airplane || airplane->isLanded();
}

bool HexTile::areNeighboursSeen() {
  for (int direction = 0; direction < 6; ++direction) {
    HexTile* neighbour = getNeighbour(direction);
    // Directions without a tile are skipped, so a tile at the map's edge is judged by the
    // neighbours it has.
    if (neighbour && neighbour->isHidden()) return false;
  }
  return true;
}

HexTile* HexTile::tileAt(const Coordinate& position) const { return m_map ? m_map->getTile(position) : nullptr; }

}  // namespace vorrak
