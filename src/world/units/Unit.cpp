/*
 * Keeps the state of a unit on the hex map: its resources, states, owner-dependent values and
 * place on the map, plus a shared registry that finds units by id or name. A resource change
 * normally goes through setResource, which clamps the value, stores it, announces it and checks
 * for death; changeState and retreat store directly and so skip that check. Position and footprint
 * live in the map representation, which a display-only unit does not have. Type data arrives
 * through setDataIndex, and drop values, family and unit class depend on it.
 */
#include "units/Unit.h"

#include <algorithm>
#include <cstdlib>

#include "base/GxArray.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/LevelDatabase.h"
#include "data/UnitData.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "units/AirplaneComponent.h"
#include "units/ResourceMessage.h"
#include "units/SupplyComponent.h"
#include "units/TaskTypes.h"
#include "units/UnitCooldowns.h"
#include "units/UnitDefinitions.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitServices.h"

namespace vorrak {

namespace {

// Built on first use, so it is ready however early a unit registers. Unregistering leaves the id
// in place with a null pointer, so code that walks the map has to test each entry.
std::map<int, Unit*>& unitRegistry() {
  static std::map<int, Unit*> registry;
  return registry;
}

// The message is usually a temporary that dies at the end of the calling statement, so a listener
// must not keep the pointer.
void dispatch(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }

}  // namespace

Unit::~Unit() {
  // The components go while the unit is still whole: a unit let go of without a teardown (one
  // without owner at a battle's end) would otherwise meet them half destroyed.
  Unit::teardown();
  // Leave both registries under every id this unit is filed under.
  for (auto& entry : unitRegistry()) {
    // The entry is set to null rather than erased, which keeps the running loop's iterator valid.
    if (entry.second != this) continue;
    entry.second = nullptr;
    // The id may have passed to another actor since; only an entry that still points here is
    // removed.
    if (ActorObject::findActor(entry.first) == this) ActorObject::unregisterActor(entry.first);
  }
  // Catches a unit whose own id is missing from the unit registry, for instance after
  // clearRegistry, which leaves the actor registry alone.
  if (getActorId() != -1 && ActorObject::findActor(getActorId()) == this) ActorObject::unregisterActor(getActorId());
  if (m_representation) {
    m_representation->cleanup();
    m_representation->release();
  }
  GX_SAFE_RELEASE(m_cooldowns);
  GX_SAFE_RELEASE(m_hexMap);
  GX_SAFE_RELEASE(m_pendingKiller);
}

// The unit comes back autoreleased, so a caller that wants to keep it has to retain it. When init
// fails the unit is deleted at once and null is returned.
Unit* Unit::create(bool displayOnly) {
  auto* unit = new Unit();
  if (!unit->init(displayOnly)) {
    delete unit;
    return nullptr;
  }
  return gx::gxAutorelease(unit);
}

// A display-only unit stops after its cooldowns and gets neither map nor representation from here,
// which is why the rest of the class tests both pointers before use. In each block the new object
// is retained before the old one is released, so being handed the same object again cannot free it
// in between.
bool Unit::init(bool displayOnly) {
  if (!GameObject::init(static_cast<Context*>(nullptr))) return false;
  UnitCooldowns* cooldowns = UnitServices::get().createCooldowns(*this);
  if (cooldowns) cooldowns->retain();
  GX_SAFE_RELEASE(m_cooldowns);
  m_cooldowns = cooldowns;
  if (displayOnly) return true;
  HexMap* map = HexMap::getCurrent();
  if (map) map->retain();
  GX_SAFE_RELEASE(m_hexMap);
  m_hexMap = map;
  UnitMapRepresentation* representation = UnitMapRepresentation::create(this);
  if (representation) representation->retain();
  GX_SAFE_RELEASE(m_representation);
  m_representation = representation;
  return true;
}

// Both registries must agree on the id. An id already in use is silently taken over by the new
// unit.
void Unit::registerUnit(Unit* unit, int id) {
  unitRegistry()[id] = unit;
  ActorObject::registerActorWithId(unit, id);
}

void Unit::unregisterUnit(int id) {
  unitRegistry()[id] = nullptr;
  ActorObject::unregisterActor(id);
}

void Unit::clearRegistry() { unitRegistry().clear(); }

// Null means either an id that was never filed or one whose unit has gone. Looking up with find,
// not the index operator, keeps unknown ids from being added.
Unit* Unit::findById(int id) {
  const auto& registry = unitRegistry();
  const auto found = registry.find(id);
  return found == registry.end() ? nullptr : found->second;
}

const std::map<int, Unit*>& Unit::getRegistry() { return unitRegistry(); }

// Names need not be unique: matches come back in ascending id order, and a unit filed under two
// ids appears twice.
std::vector<Unit*> Unit::findByName(const std::string& name) {
  std::vector<Unit*> found;
  for (const auto& entry : unitRegistry()) {
    if (entry.second && entry.second->getName() == name) found.push_back(entry.second);
  }
  return found;
}

int Unit::nextUnitId() { return ActorObject::nextId(); }

bool Unit::isActiveSelection(GameObject* object) {
  return object && Utility::getBlackboard()->getObject(kKeyActiveSelection) == object;
}

// Life state 1 is enough for presence. In another state the unit still counts while its type keeps
// a body and m_died is not set.
bool Unit::isPresentOnMap(Unit* unit) {
  if (!unit || !unit->getMapObject()) return false;
  if (unit->m_lifeState == 1) return true;
  return unit->m_unitData && unit->m_unitData->keepsBody && !unit->m_died;
}

std::string Unit::getDescription() const {
  std::string description = UnitData::getDisplayName(m_unitData);
  if (!m_name.empty()) description += "[" + m_name + "]";
  return description;
}

const FactionData* Unit::getFaction() const {
  return m_player ? UnitServices::get().getFactionData(m_player) : nullptr;
}

// Being revealed outweighs both reasons for hiding, so a unit that is invisible and in fog at once
// still shows while m_revealed is set.
bool Unit::isHidden() const { return !m_revealed && (m_invisible || m_hiddenByFog); }

// The map accessors below forward to the representation. Without one the setters do nothing and
// the getters give zero, false or an empty result, so a position of zero is no proof that the unit
// stands there.
MapObject* Unit::getMapObject() { return m_representation; }

Coordinate Unit::getTilePosition() const {
  return m_representation ? m_representation->getTilePosition() : Coordinate{};
}

int Unit::getTileX() const { return m_representation ? m_representation->getTileX() : 0; }

int Unit::getTileY() const { return m_representation ? m_representation->getTileY() : 0; }

void Unit::setTilePosition(int x, int y) {
  if (m_representation) m_representation->setTilePosition(x, y);
}

void Unit::setTileX(int x) {
  if (m_representation) m_representation->setTileX(x);
}

void Unit::setTileY(int y) {
  if (m_representation) m_representation->setTileY(y);
}

std::vector<Coordinate> Unit::getOccupiedTiles() const {
  return m_representation ? m_representation->getOccupiedTiles() : std::vector<Coordinate>();
}

std::vector<Coordinate> Unit::getFootprintAt(int x, int y) const {
  return m_representation ? m_representation->getFootprintAt(x, y) : std::vector<Coordinate>();
}

std::vector<Coordinate> Unit::getFootprintAtOffset(int x, int y, int offsetX, int offsetY) const {
  return m_representation ? m_representation->getFootprintAtOffset(x, y, offsetX, offsetY) : std::vector<Coordinate>();
}

bool Unit::occupiesTile(int x, int y) const { return m_representation && m_representation->occupiesTile(x, y); }

std::vector<Coordinate> Unit::getFootprint() const {
  return m_representation ? m_representation->getFootprintOffsets() : std::vector<Coordinate>();
}

int Unit::getLayer() const { return m_representation ? m_representation->getMapLayer() : 0; }

int Unit::getSortPriority() const { return m_representation ? m_representation->getLayerOrder() : 0; }

void Unit::setLayer(int layer) {
  if (m_representation) m_representation->setMapLayer(layer);
}

void Unit::setLayerAndPriority(int layer, int priority) {
  if (m_representation) m_representation->setMapLayerAndOrder(layer, priority);
}

void Unit::setSortPriority(int priority) {
  if (m_representation) m_representation->setLayerOrder(priority);
}

// The lowest health an invincible unit can be set to, rounded down: a maximum of 50 and a fraction
// of 0.25 give 12.5, so 12. Other units can fall to 0.
int Unit::getHealthFloor() const {
  if (!m_invincible) return 0;
  return static_cast<int>(static_cast<float>(getMaxHealth()) * m_invincibleFraction);
}

void Unit::teardown() {
  GameObject::teardown();
  if (m_representation) m_representation->teardown();
  // A unit that leaves the game no longer waits for an owner: the reference it held on itself
  // goes with the frame.
  if (m_holdsSelf) {
    // Clearing the flag first keeps a later teardown or releaseSelf from giving the same reference
    // back twice. Autorelease delays the drop, so the unit outlives the call that is tearing it
    // down.
    m_holdsSelf = false;
    autorelease();
  }
}

// An index outside the table leaves the unit without type data, which the methods here that read
// it directly treat as null. The pointer leads into the table's own storage, so the table must not
// be resized while units use it. The footprint is refreshed last, once the new data is in place.
void Unit::setDataIndex(int index) {
  m_dataIndex = index;
  const std::vector<UnitData>& table = UnitData::getTable();
  m_unitData = index >= 0 && static_cast<size_t>(index) < table.size() ? &table[static_cast<size_t>(index)] : nullptr;
  if (m_representation) m_representation->refreshFootprint();
}

std::string Unit::getPortraitName() const {
  return m_skin.empty() ? UnitData::getDefaultPortraitName(m_unitData)
                        : UnitData::getSkinPortraitName(m_unitData, m_skin);
}

// The values are copied, so a unit's drop can differ from its type's. Without type data the
// present values stay.
void Unit::loadDropValues() {
  if (!m_unitData) return;
  m_dropChance = m_unitData->dropChance;
  m_dropMin = m_unitData->dropMin;
  m_dropMax = m_unitData->dropMax;
}

// The summoner is kept by id, not by pointer, so once it is gone getSummoner yields null instead
// of a dangling pointer. The id -1 stands for no summoner.
void Unit::setSummoner(Unit* summoner, int flags) {
  m_summonerId = summoner ? summoner->getActorId() : -1;
  m_summonFlags = flags;
}

Unit* Unit::getSummoner() const { return m_summonerId == -1 ? nullptr : findById(m_summonerId); }

std::vector<Unit*> Unit::getSummonedUnits() const {
  std::vector<Unit*> summoned;
  // Without this test an unregistered unit, whose id is -1, would claim the units that have no
  // summoner.
  if (getActorId() == -1) return summoned;
  for (const auto& entry : unitRegistry()) {
    if (entry.second && entry.second->m_summonerId == getActorId()) summoned.push_back(entry.second);
  }
  return summoned;
}

int Unit::getResource(int kind) const {
  const auto found = m_resources.find(kind);
  return found == m_resources.end() ? 0 : found->second;
}

void Unit::setResource(int kind, int value, GameObject* source) {
  const int floor = kind == 0 ? getHealthFloor() : 0;
  value = std::min(std::max(value, floor), getMaxResource(kind));
  const int current = m_resources[kind];  // an absent entry is created as 0
  // An unchanged value causes no task, no resource message and no death check. That includes a
  // first write of 0, since the missing entry was just created as 0.
  if (value != current) {
    storeResource(kind, value);
    checkDeath(kind, value, source);
  }
  // Outside the change test on purpose of effect: a unit already at its floor announces it again
  // on each further attempt to lower its health.
  if (kind == 0 && m_invincible && getHealth() <= getHealthFloor()) dispatch(UnitMessage(kMsgUnitAtHealthFloor, this));
}

// Stores without clamping and without a death check, so callers must pass a value that is already
// valid. The new value is in place before the task runs and the message goes out; the old one is
// read beforehand because the message carries both.
void Unit::storeResource(int kind, int value) {
  const int old = getResource(kind);
  m_resources[kind] = value;
  executeTask(TaskData(OBJECT_TASK_VALUES_CHANGED));
  dispatch(ResourceMessage(kMsgResourceChanged, this, kind, static_cast<float>(old), static_cast<float>(value)));
}

// Kinds 0 to 4 take their maximum from the stat with the same number, so a missing stat means a
// maximum of 0. Kind 5 has a fixed cap of 20, and an unknown kind gets 0, which makes setResource
// clamp it to 0.
int Unit::getMaxResource(int kind) const {
  if (kind >= 0 && kind <= 4) return getStat(kind);
  return kind == 5 ? 20 : 0;
}

// The filled share, from 0 to 1: 30 of 40 gives 0.75. The maximum is tested before the division,
// and a value left above a maximum that has since dropped counts as full.
float Unit::getResourceRate(int kind) const {
  const int current = getResource(kind);
  const int maximum = getMaxResource(kind);
  if (current < 0 || maximum <= 0) return 0.0f;
  if (current > maximum) return 1.0f;
  return static_cast<float>(current) / static_cast<float>(maximum);
}

// Kind 5 starts empty and builds up, while the others start full.
void Unit::resetResource(int kind, GameObject* source) {
  setResource(kind, kind == 5 ? 0 : getMaxResource(kind), source);
}

void Unit::resetResources(GameObject* source) {
  for (int kind = 0; kind <= 5; ++kind) resetResource(kind, source);
}

bool Unit::spendResource(int kind, int amount, GameObject* source) {
  const int current = getResource(kind);
  if (current < amount) return false;
  setResource(kind, current - amount, source);
  return true;
}

bool Unit::canAfford(const std::map<int, int>& cost) const {
  return std::all_of(cost.begin(), cost.end(),
                     [this](const auto& entry) { return getResource(entry.first) >= entry.second; });
}

// All or nothing: the whole cost is checked before anything is taken. If one kind is short, the
// others stay untouched; an empty cost succeeds.
bool Unit::payCost(const std::map<int, int>& cost, GameObject* source) {
  if (!canAfford(cost)) return false;
  for (const auto& entry : cost) spendResource(entry.first, entry.second, source);
  return true;
}

int Unit::getStat(int id) const { return truncateToInt(getStatFloat(id)); }

float Unit::getStatFloat(int id) const {
  const auto found = m_stats.find(id);
  return found == m_stats.end() ? 0.0f : found->second;
}

void Unit::setHealth(int value) { setResource(kResourceHealth, value, this); }

void Unit::resetHealth() { setResource(kResourceHealth, getMaxHealth(), this); }

// A landed airplane without fuel gets no action points, so it cannot act its way through the turn.
// One still in the air gets the full amount.
void Unit::resetAP() {
  const bool grounded = m_airplane && m_airplane->isLanded() && m_airplane->getFuel() <= 0;
  setResource(kResourceActionPoints, grounded ? 0 : getMaxAP(), this);
}

bool Unit::spendAP(int amount) { return spendResource(kResourceActionPoints, amount, this); }

void Unit::resetMana() { setResource(kResourceMana, getMaxMana(), this); }

bool Unit::spendMana(int amount) { return spendResource(kResourceMana, amount, this); }

// Supply counts only when the caller asks for it. An airplane's fuel is measured against its
// action points, so 3 fuel with 4 action points needs a refill.
bool Unit::needsRefill(bool withSupply) const {
  if (getHealth() < getMaxHealth()) return true;
  if (usesMana() && getMana() < getMaxMana()) return true;
  if (withSupply && m_supply && m_supply->getSupply() < m_supply->getCapacity()) return true;
  return m_airplane && m_airplane->getFuel() < m_airplane->getUnitActionPoints();
}

bool Unit::usesMana() const { return m_unitData && m_unitData->usesMana; }

bool Unit::isCastingBlocked() const {
  if (isInState(kStunned) || isInState(kFrozen)) return true;
  return isInState(kSilenced);
}

bool Unit::isMovementBlocked() const {
  if (isInState(kStunned) || isInState(kFrozen)) return true;
  return isInState(kShackled);
}

// Silence blocks acting altogether here, but shackles do not: a shackled unit may still act, while
// canMove turns it down.
bool Unit::canAct() const { return isAlive() && !isInState(kSilenced) && !isInState(kStunned) && !isInState(kFrozen); }

// Any of the four lowest state bits rules out further actions: flags 0x04 fail, while 0x10 pass
// and leave the decision to the action points.
bool Unit::hasActionsLeft() const { return (m_stateFlags & 0xFu) == 0 && getAP() != 0; }

// Beyond life and states, the unit needs a movement stat that is not 0 as a whole number. Units
// that run on supply do not move, and mana users need at least 1 mana left.
bool Unit::canMove() const {
  if (!isAlive() || isInState(kShackled) || isInState(kStunned) || isInState(kFrozen)) return false;
  if (m_stats.count(kStatMovePerActionPoint) == 0 || getStat(kStatMovePerActionPoint) == 0) return false;
  if (usesSupply()) return false;
  return !usesMana() || getMana() > 0;
}

// Keeps health in line with the life state: state 0 forces it to 0, state 1 lifts it to at least 1
// but leaves a higher value alone. Going through storeResource avoids the death check, and the
// state is set first so that listeners already see it.
void Unit::changeState(int newState) {
  if (newState == m_lifeState) return;
  m_lifeState = newState;
  if (newState == 0) {
    storeResource(kResourceHealth, 0);
  } else if (newState == 1 && (m_resources.count(0) == 0 || getHealth() < 1)) {
    storeResource(kResourceHealth, 1);
  }
}

// A lifetime of -1 is unlimited. Reaching 0 does not end the unit, only going below does: from 3,
// a delta of -3 leaves 0, while -4 sets health to 0 through setResource and so runs the death
// check.
void Unit::changeLifetime(int delta) {
  if (m_lifetime == -1) return;
  if (m_lifetime + delta < 0) {
    m_lifetime = 0;
    setResource(kResourceHealth, 0, this);
  } else {
    m_lifetime += delta;
  }
}

// The state changes first, giving the unit 1 health, so the tasks and listeners that follow meet a
// living unit. Resources are filled last, from the maxima in force by then. Nothing here tests
// whether the unit was dead, so that is up to the caller.
void Unit::revive() {
  changeState(1);
  m_present = true;
  dispatch(UnitMessage(kMsgUnitRevived, this));
  refreshEffects();
  if (m_player) UnitServices::get().addUnit(m_player, this);
  if (m_hexMap) m_hexMap->occupyTiles(this);
  if (m_cooldowns) m_cooldowns->clear();
  executeTask(TaskData(OBJECT_TASK_UNIT_REVIVED));
  executeTask(TaskData(OBJECT_TASK_TAP, -1));
  UnitServices::get().onUnitRevived(*this, m_deathCount);
  if (m_representation) m_representation->revive();
  resetResources(this);
}

// Takes the unit out of play without the death check: state and health are written directly, which
// also gets past the invincible floor set just above. The died task still runs, so whatever reacts
// to it does so for a retreat too.
void Unit::retreat() {
  m_invincible = true;
  m_present = false;
  if (isAlive()) {
    m_lifeState = 0;
    storeResource(kResourceHealth, 0);
  }
  executeTask(TaskData(OBJECT_TASK_UNIT_DIED));
  if (m_hexMap && m_hexMap->getActiveSelection() == this) executeTask(TaskData(OBJECT_TASK_MOVEMENT_RANGE));
  removeAllBuffs();
  if (m_player) UnitServices::get().addMapObject(m_player, this);
  if (m_representation) m_representation->despawnWithSummonEffect();
  dispatch(UnitMessage(kMsgUnitLeavesPlay, 1, 0, this));
}

bool Unit::isActivePlayersUnit() const {
  return m_player && Utility::getBlackboard()->getObject(kKeyActivePlayer) == m_player;
}

std::string Unit::getFactionId() const {
  if (m_player) return UnitServices::get().getFactionId(m_player);
  return m_unitData ? m_unitData->defaultFaction : std::string();
}

std::string Unit::getUnitFamily() const {
  return m_unitData && m_unitData->family ? m_unitData->family->name : std::string();
}

void Unit::setVariant(int variant) {
  if (variant == m_variant) return;
  const int old = m_variant;
  m_variant = variant;
  executeTask(TaskData(OBJECT_TASK_VARIANT_CHANGED, variant, old));
}

// An airborne airplane sees 2.5 times as far, rounded down: 3 becomes 7. A dead unit keeps a range
// of 1 for a human owner and 0 for an AI or no owner.
int Unit::getSightRange() const {
  if (isAlive()) {
    int range = getStat(kStatSightRange);
    if (m_airplane && !m_airplane->isLanded()) range = static_cast<int>(static_cast<float>(range) * 2.5f);
    return range;
  }
  return !m_player || UnitServices::get().isAi(m_player) ? 0 : 1;
}

float Unit::getMoveSpeed() const { return isAlive() && m_unitData ? m_unitData->moveSpeed : 0.0f; }

// The sign is tested before the cast, since a negative index would turn into a huge unsigned one.
// The result -1 marks an unknown tile type, so callers must not add it up as a cost.
int Unit::getWayCost(int tileTypeIndex) const {
  const auto& tileTypes = levelStores().tileTypes;
  if (tileTypeIndex < 0 || static_cast<size_t>(tileTypeIndex) >= tileTypes.size()) return -1;
  return tileTypes[static_cast<size_t>(tileTypeIndex)].wayCost;
}

// Reads the sight tiles already stored in the context and does not compute them, so the result is
// empty until they exist. A unit listed on two of those tiles appears twice, and ownerless units
// count as foreign to an owned one.
std::vector<Unit*> Unit::getUnitsInSight() const {
  std::vector<Unit*> seen;
  auto* tiles = dynamic_cast<gx::GxArray*>(getContext() ? getContext()->getObject(kKeyUnitSightRange) : nullptr);
  if (!tiles) return seen;
  for (gx::GxObject* object : *tiles) {
    auto* tile = dynamic_cast<HexTile*>(object);
    if (!tile) continue;
    for (Unit* occupant : tile->getUnits()) {
      if (occupant->getPlayer() != m_player) seen.push_back(occupant);
    }
  }
  return seen;
}

std::vector<Coordinate> Unit::listStandPositions(int x, int y) const {
  // The anchors from which the footprint covers (x, y): the tile itself first, then the others
  // row by row within the footprint's reach.
  std::vector<Coordinate> positions{{x, y}};
  int reach = 0;
  for (const Coordinate& offset : getFootprint()) reach = std::max({reach, std::abs(offset.x), std::abs(offset.y)});
  // The search goes one tile past the reach on each side. With a reach of 1 around (5, 5) it tries
  // rows and columns 3 to 7. Positions off the map are not filtered out here;
  // findReachablePosition drops them when it finds no tile.
  for (int row = y - reach - 1; row <= y + reach + 1; ++row) {
    for (int column = x - reach - 1; column <= x + reach + 1; ++column) {
      if (column == x && row == y) continue;
      const std::vector<Coordinate> covered = getFootprintAt(column, row);
      if (std::find(covered.begin(), covered.end(), Coordinate{x, y}) != covered.end())
        positions.push_back({column, row});
    }
  }
  return positions;
}

// Picks the first stand position whose whole footprint lies inside the movement range. The target
// itself is also the fallback, so getting (x, y) back does not prove that it can be reached.
Coordinate Unit::findReachablePosition(int x, int y) {
  Context* context = getContext();
  if (!context || !m_hexMap) return {x, y};
  auto* range = dynamic_cast<gx::GxArray*>(context->getObject(kKeyMovementRange));
  if (!range) {
    // The range is worked out on demand: the task is expected to leave it in the context, hence
    // the second lookup.
    executeTask(TaskData(OBJECT_TASK_MOVEMENT_RANGE, 2));
    range = dynamic_cast<gx::GxArray*>(context->getObject(kKeyMovementRange));
    if (!range) return {x, y};
  }
  for (const Coordinate& position : listStandPositions(x, y)) {
    bool inside = true;
    for (const Coordinate& covered : getFootprintAt(position.x, position.y)) {
      HexTile* tile = m_hexMap->getTile(covered);
      if (!tile || !range->containsObject(tile)) {
        inside = false;
        break;
      }
    }
    if (inside) return position;
  }
  return {x, y};
}

HexTile* Unit::getAnchorHexTile() const { return m_hexMap ? m_hexMap->getTile(getAnchorTile()) : nullptr; }

// The anchor is the greatest occupied tile in Coordinate's own ordering. The empty case has to
// leave early, because there would be no element to dereference.
Coordinate Unit::getAnchorTile() const {
  const std::vector<Coordinate> tiles = getOccupiedTiles();
  if (tiles.empty()) return getTilePosition();
  return *std::max_element(tiles.begin(), tiles.end());
}

void Unit::refreshSummonerLink() {
  if (m_representation && m_summonerId != -1) m_representation->createSummonLink();
}

int Unit::getUnitClass() const { return m_unitData ? m_unitData->unitClass : 0; }

// Class 0 is also what getUnitClass reports without type data, so such a unit with a supply
// component counts as well.
bool Unit::usesSupply() const { return m_supply && getUnitClass() == 0; }

// The chance is a percentage: with 30, a roll of 29 drops gold and a roll of 30 does not. If the
// minimum is not below the maximum, the minimum is paid as a fixed amount.
int Unit::rollGoldDrop() {
  if (getGoldDropRandom().nextInt(100) >= m_dropChance) return 0;
  if (m_dropMin < m_dropMax) return UnitServices::get().computeRandomGoldValue(m_dropMin, m_dropMax, m_characterLevel);
  return m_dropMin;
}

int Unit::getGoldLoot() const {
  return UnitServices::get().computeGoldLoot(m_unitData ? m_unitData->goldBase : 0, m_characterLevel);
}

// Warns only for units of the player whose turn it is. With 20 maximum mana the warning starts at
// 4; supply warns below 2, and fuel only once a landed airplane has none.
bool Unit::isLowOnSupplies() const {
  if (!isActivePlayersUnit()) return false;
  if (m_supply && m_supply->getSupply() < 2) return true;
  if (usesMana() && static_cast<float>(getMana()) <= 0.2f * static_cast<float>(getMaxMana())) return true;
  return m_airplane && m_airplane->isLanded() && m_airplane->getFuel() <= 0;
}

void Unit::refreshForTurn() {
  resetAP();
  if (m_supply && getUnitClass() == 0) m_supply->setSupply(m_supply->getSupply());
  m_turnCounter = 0;
  // Runs even if the action points were already full, a case in which setResource stays silent, so
  // the reset turn counter is still noticed.
  executeTask(TaskData(OBJECT_TASK_VALUES_CHANGED));
}

void Unit::setWantsToTalk(bool wants) {
  if (wants == m_wantsToTalk) return;
  m_wantsToTalk = wants;
  if (wants) dispatch(UnitMessage(kMsgUnitWantsToTalk, this));
}

// One generator serves all units, so their drops draw from a single sequence.
RandomGenerator& Unit::getGoldDropRandom() {
  static RandomGenerator generator;
  return generator;
}

// The flag limits the unit to one reference on itself, however often this is called; releaseSelf
// or teardown gives it back.
void Unit::holdSelf() {
  if (m_holdsSelf) return;
  m_holdsSelf = true;
  retain();
}

void Unit::releaseSelf() {
  if (!m_holdsSelf) return;
  m_holdsSelf = false;
  // This may delete the unit, so the flag is cleared beforehand and no member may be touched
  // afterwards.
  release();
}

}  // namespace vorrak
