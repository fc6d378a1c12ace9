/*
 * Makes units from their definitions, puts them into the battle and takes them out again. Display
 * and battle units share the same set-up of stats, effects, abilities and resources; a battle unit
 * then gets a visual, its identity and owner, and its behaviour components before it is announced.
 * A built battle unit carries an extra reference kept in m_battleUnits, which is given back when
 * the unit is removed or when the battle's units are released. Removal runs in the order registry,
 * task, tiles, message, so listeners find the unit already off the map.
 */
#include "units/UnitFactory.h"

#include <algorithm>

#include "GxDirector.h"
#include "abilities/AbilityComponent.h"
#include "abilities/AbilityTargetComponent.h"
#include "base/GxArray.h"
#include "battle/GameMessages.h"
#include "battle/HandleNewMapSelection.h"
#include "battle/InteractionRange.h"
#include "battle/Player.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameEventDispatcher.h"
#include "core/HexRange.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/AbilityData.h"
#include "data/UnitData.h"
#include "input/GxTouchDispatcher.h"
#include "map/CalculateSightRange.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/ReorderComponent.h"
#include "sound/DeathSound.h"
#include "sound/UnitSoundComponent.h"
#include "units/AirplaneAnimation.h"
#include "units/AirplaneComponent.h"
#include "units/EmpathyComponent.h"
#include "units/SpineNodeComponent.h"
#include "units/SupplyComponent.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitAttackable.h"
#include "units/UnitDeath.h"
#include "units/UnitInfluenceComponent.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitMovement.h"
#include "units/UnitPeriodicEffects.h"
#include "units/UnitSelection.h"

namespace vorrak {

namespace {

constexpr float kUprightRotation = -8.0f;
constexpr int kUnitLayer = 7;
constexpr int kBuildingPriority = 2;
constexpr int kUnitPriority = 5;
constexpr int kSupplyReach = 2;
constexpr int kBuilding = 0;
constexpr int kAirplane = 1;

/// The definition's abilities at level 1, or as `known` has them.
std::vector<AbilityProgress> startingAbilities(const UnitData& definition, const std::vector<AbilityProgress>& known) {
  // The result follows the definition's order, and known abilities that the definition lacks are
  // dropped. If the definition lists A and B and `known` holds only B at level 3, the list becomes
  // A at level 1 and B at level 3.
  std::vector<AbilityProgress> abilities;
  for (const AbilityData* ability : definition.abilities) {
    if (!ability) continue;
    const auto found = std::find_if(known.begin(), known.end(), [ability](const AbilityProgress& progress) {
      return progress.getAbilityId() == ability->id;
    });
    if (found != known.end()) {
      abilities.push_back(*found);
    } else {
      AbilityProgress progress(ability->id);
      progress.setLevel(1);
      abilities.push_back(progress);
    }
  }
  return abilities;
}

/// The stats, effects and resources of a unit given its definition.
void setUpFromDefinition(Unit* unit, int definitionIndex, const std::vector<AbilityProgress>& known) {
  // The index has to be set first: the definition read by getUnitData further down is found
  // through it.
  unit->setDataIndex(definitionIndex);
  unit->loadDropValues();
  unit->recalculateStats();
  unit->refreshEffects();
  unit->resetResources(unit);
  if (const UnitData* definition = unit->getUnitData())
    unit->setAbilityProgressList(startingAbilities(*definition, known));
  // Resources are reset a second time so that they are set with the ability list in place, which
  // the first reset did not have.
  unit->resetResources(unit);
}

// An explicit index wins over the faction and has no fallback: with two players, index 1 gives the
// second, while 2 or -2 gives no owner even if the faction would match. Only -1 searches by
// faction, and the first match in list order is taken.
Player* findOwner(const UnitData& definition, const std::string& factionId, int playerIndex) {
  gx::GxArray* players = Player::getPlayerList();
  if (!players) return nullptr;
  if (playerIndex != -1) {
    // The sign is tested before the cast, since a negative index turned unsigned would become a
    // huge number.
    const bool valid = playerIndex >= 0 && static_cast<unsigned int>(playerIndex) < players->count();
    return valid ? dynamic_cast<Player*>(players->objectAtIndex(static_cast<unsigned int>(playerIndex))) : nullptr;
  }
  const std::string faction = factionId.empty() ? definition.defaultFaction : factionId;
  for (gx::GxObject* object : *players) {
    auto* player = dynamic_cast<Player*>(object);
    if (player && player->getFactionId() == faction) return player;
  }
  return nullptr;
}

}  // namespace

UnitSpawnPool* UnitSpawnPool::create() { return gx::gxAutorelease(new UnitSpawnPool()); }

UnitSpawnPool::~UnitSpawnPool() {
  for (auto& entry : m_units) {
    for (Unit* unit : entry.second) unit->release();
  }
}

Unit* UnitSpawnPool::take(int definitionIndex) {
  const auto found = m_units.find(definitionIndex);
  if (found == m_units.end()) return nullptr;
  for (Unit* unit : found->second) {
    // A pooled unit stays in its list while it is in use. A second reference marks it as taken,
    // and it can be found again once that reference is gone.
    if (unit->isSingleReference()) return unit;
  }
  return nullptr;
}

void UnitSpawnPool::add(int definitionIndex, Unit* unit) {
  if (!unit) return;
  // Pairs with the release in the destructor. A unit added twice would hold two pool references
  // and so never pass the single reference test in take().
  unit->retain();
  m_units[definitionIndex].push_back(unit);
}

UnitFactory* UnitFactory::getInstance() {
  static UnitFactory factory;
  return &factory;
}

// create() returns an autoreleased pool, so it must be retained here to outlive the current
// autorelease pool.
UnitFactory::UnitFactory() : m_pool(UnitSpawnPool::create()) { m_pool->retain(); }

UnitFactory::~UnitFactory() {
  // Called without a map, which releases the units of all maps.
  releaseBattleUnits();
  GX_SAFE_RELEASE(m_pool);
}

// The factory keeps no reference to a display unit and doesn't register it, so it lives only as
// long as the caller or a parent node retains it.
Unit* UnitFactory::createDisplayUnit(const UnitData& definition, const std::vector<AbilityProgress>& abilities) {
  Unit* unit = Unit::create(true);
  if (!unit) return nullptr;
  unit->getContext()->setInt(kKeyUnitInteractionMode, -1);
  setUpFromDefinition(unit, UnitData::indexOf(&definition), abilities);
  return unit;
}

Unit* UnitFactory::buildUnit(int definitionIndex, const std::string& skin) {
  // The unit starts with the reference from `new`, and the retain below adds a second. spawnUnit
  // autoreleases the first; the second belongs to m_battleUnits until the unit is removed or the
  // battle's units are released.
  auto* unit = new Unit();
  if (!unit->init(false)) {
    // Nothing else holds the unit at this point, so it is deleted directly. The list and the
    // retain come only after a successful init.
    delete unit;
    return nullptr;
  }
  unit->getContext()->setInt(kKeyUnitInteractionMode, -1);
  // The reference a pool would own; the factory keeps it for the battle.
  unit->retain();
  m_battleUnits.push_back(unit);
  unit->setPlayer(nullptr, 0);
  setUpFromDefinition(unit, definitionIndex, {});
  unit->setRotation(kUprightRotation);

  const UnitData* definition = unit->getUnitData();
  UnitMapRepresentation* representation = unit->getMapRepresentation();
  // A definition without a skeleton gives a unit with neither skin nor visual component; the rest
  // of the set-up still runs.
  if (definition && !definition->skeletonPath.empty()) {
    const std::string chosen = chooseSkin(*definition, skin);
    unit->setSkin(chosen);
    SpineNodeComponent* visual = SpineNodeComponent::create(unit, 0, "drawable", definition->skeletonPath, chosen);
    if (visual) {
      unit->addComponent(visual);
      if (representation) representation->setVisualComponent(visual);
    }
  }
  unit->addComponent(CalculateSightRange::create(unit));
  unit->addComponent(UnitPeriodicEffects::create(unit, 0, nullptr));
  // The class is asked for only after setUpFromDefinition has given the unit its definition. It
  // decides both the map priority and whether the unit can move.
  const bool building = unit->getUnitClass() == kBuilding;
  if (representation)
    representation->setMapLayerAndOrder(kUnitLayer, building ? kBuildingPriority : kUnitPriority);
  // Buildings get no movement component, so code that looks for one must expect null.
  if (!building) unit->addComponent(UnitMovement::create(unit, 0, nullptr));
  return unit;
}

std::string UnitFactory::chooseSkin(const UnitData& definition, const std::string& skin) const {
  if (!skin.empty()) return skin;
  const std::vector<std::string>& skins = definition.skins;
  if (skins.empty()) return "standard";
  // A single skin is returned without drawing a random number, so the global generator's sequence
  // doesn't advance for it. With three skins the index drawn below lies between 0 and 2.
  if (skins.size() == 1) return skins.front();
  return skins[static_cast<size_t>(RandomGenerator::getGlobal().nextIntInRange(0, static_cast<int>(skins.size()) - 1))];
}

Unit* UnitFactory::spawnUnit(int actorId, int definitionIndex, const std::string& name, const std::string& factionId,
                             int column, int row, int playerIndex, const std::string& skin, int lifeState) {
  Unit* unit = m_pool->take(definitionIndex);
  // The skin matters only for a unit built here; one from the pool keeps the look it already has.
  if (!unit) unit = buildUnit(definitionIndex, skin);
  if (!unit) return nullptr;
  unit->setState(lifeState);
  unit->autorelease();
  unit->registerForMessages();
  unit->setName(name);
  // The position must be set before addComponentsOfBattle, because addSupply measures the distance
  // to supply sources from the unit's own tile.
  unit->setTilePosition(column, row);
  unit->setActorId(actorId);
  Unit::registerUnit(unit, actorId);
  const UnitData* definition = unit->getUnitData();
  // The owner is set before the components are made and before the announcement, so listeners of
  // kMsgUnitCreated can ask the unit for its player. It may be null when no player matches.
  unit->setPlayer(definition ? findOwner(*definition, factionId, playerIndex) : nullptr, 0);
  addComponentsOfBattle(unit, column, row);
  unit->executeTask(TaskData(OBJECT_TASK_UNIT_SPAWNED));
  // The message lives on the stack for the length of the dispatch, so a receiver must not keep a
  // pointer to it.
  const UnitMessage created(kMsgUnitCreated, column, row, unit);
  GameEventDispatcher::getInstance()->dispatch(&created);
  return unit;
}

void UnitFactory::addComponentsOfBattle(Unit* unit, int column, int row) {
  const UnitData* definition = unit->getUnitData();
  unit->addComponent(InteractionRange::create(unit, 1, nullptr));
  // Supply and transport are optional: with a capacity of 0 no component is made and the unit's
  // pointer to it isn't set here.
  if (definition && definition->supplyCapacity != 0) addSupply(unit);
  if (definition && definition->transportCapacity != 0) {
    TransportComponent* transport = TransportComponent::create(unit, 0, "transport");
    unit->addComponent(transport);
    unit->setTransportComponent(transport);
  }
  if (unit->getUnitClass() == kAirplane) {
    AirplaneComponent* airplane = AirplaneComponent::create(unit);
    unit->addComponent(airplane);
    unit->setAirplaneComponent(airplane);
    if (airplane) {
      airplane->initFuel();
      HexMap* map = unit->getHexMap();
      // Without a map, or with a position that has no tile, there is no spawn tile and the
      // airplane starts flying. It starts landed only on a supply source.
      HexTile* spawnTile = map ? map->getTile(column, row) : nullptr;
      if (spawnTile && spawnTile->isSupplySource()) {
        airplane->setLandedAtSpawn();
      } else {
        airplane->setFlyingAtSpawn();
      }
    }
    const UnitData* plane = unit->getUnitData();
    AirplaneAnimation* animation =
        AirplaneAnimation::create(unit, plane ? plane->airplaneAnimation : std::string(), 2, "airplane_animation");
    unit->addComponent(animation);
    // Has to follow the landed or flying choice above, since the animation copies that state as
    // its starting pose.
    if (animation && airplane) animation->setLanded(airplane->isLanded());
  }
  addMade(unit, UnitComponentSlot::kHud);
  // Must be added before the influence component, whose init looks the empathy component up once
  // and keeps the pointer. In the other order it would find none and weigh units with default
  // shares for the rest of the battle.
  unit->addComponent(EmpathyComponent::create(unit));
  unit->addComponent(UnitInfluenceComponent::create(unit, 0, "influence"));
  unit->addComponent(UnitSoundComponent::create(unit, 0, "sounds-and-vocals"));
  unit->addComponent(UnitAttackable::create(unit, 0, nullptr));
  AbilityComponent* ability = AbilityComponent::create(unit, 0, "ability_component");
  unit->addComponent(ability);
  unit->setAbilityComponent(ability);
  unit->addComponent(AbilityTargetComponent::create(unit, 0, nullptr));
  addMade(unit, UnitComponentSlot::kEffects);
  unit->addComponent(DeathSound::create(unit, 0, nullptr));
  unit->addComponent(UnitDeath::create(unit, 0, nullptr));
  unit->addComponent(UnitSelection::create(unit, 0, "unit_selection"));
  unit->addComponent(HandleNewMapSelection::create(unit, 1, nullptr));
  unit->addComponent(ReorderComponent::create(unit, 0, nullptr));
}

void UnitFactory::addSupply(Unit* unit) {
  SupplyComponent* supply = SupplyComponent::create(unit, 0, "supply");
  if (!supply) return;
  unit->addComponent(supply);
  unit->setSupplyComponent(supply);
  // The supply is filled before the check below, so a unit that doesn't use supply or has no map
  // still starts full; only the search for nearby sources is skipped.
  supply->refill();
  HexMap* map = unit->getHexMap();
  if (!unit->usesSupply() || !map) return;
  const Coordinate own = unit->getTilePosition();
  // Walks the whole map instead of a ring around the unit, so a 40 by 30 map costs 1200 tile
  // lookups per spawn. A source 2 tiles away is added, one 3 tiles away is not.
  for (int x = 0; x < map->getWidth(); ++x) {
    for (int y = 0; y < map->getHeight(); ++y) {
      HexTile* tile = map->getTile(x, y);
      if (tile && tile->isSupplySource() && hexDistance(own.x, own.y, x, y) <= kSupplyReach) supply->addTile(tile);
    }
  }
}

void UnitFactory::addMade(Unit* unit, UnitComponentSlot slot) {
  unit->addComponent(UnitComponentMakers::get().make(slot, unit));
}

void UnitFactory::removeUnit(Unit* unit) { remove(unit, kMsgUnitRemoved); }

void UnitFactory::removeUnitFromReplay(Unit* unit) { remove(unit, kMsgUnitWithdrawn); }

void UnitFactory::remove(Unit* unit, int messageType) {
  if (!unit) return;
  // Holds the unit through the whole removal, since the reference released from m_battleUnits
  // below may be the last one besides this.
  unit->retain();
  // Unregistered first, so a lookup by actor id made while the task or the message is handled no
  // longer finds the unit.
  Unit::unregisterUnit(unit->getActorId());
  unit->executeTask(TaskData(OBJECT_TASK_UNIT_REMOVED));
  // A removed unit leaves its tiles: nothing else would, and it would block them as a ghost.
  if (HexMap* map = unit->getHexMap()) map->vacateTiles(unit);
  const UnitMessage removed(messageType, 0, 0, unit);
  GameEventDispatcher::getInstance()->dispatch(&removed);
  if (gx::GxTouchDispatcher* touches = gx::GxDirector::sharedDirector()->getTouchDispatcher())
    touches->setDispatchEvents(true);
  // A unit that isn't in the list gave the factory no reference, so releasing it without this
  // check would take away someone else's.
  const auto held = std::find(m_battleUnits.begin(), m_battleUnits.end(), unit);
  if (held != m_battleUnits.end()) {
    m_battleUnits.erase(held);
    unit->release();
  }
  // The unit may be destroyed here. A caller that wants to use it afterwards needs a reference of
  // its own.
  unit->release();
}

void UnitFactory::releaseBattleUnits(HexMap* map) {
  std::vector<Unit*> released;
  // Units to keep are moved to the front. For units on maps A, B and A, a call with A keeps the
  // one on B; with a null map the predicate is false for each unit and none is kept. A unit
  // without a map stays when a map is given.
  const auto kept = std::partition(m_battleUnits.begin(), m_battleUnits.end(),
                                   [map](Unit* unit) { return map && unit->getHexMap() != map; });
  released.assign(kept, m_battleUnits.end());
  // The list is shortened before the first release, so a destructor that comes back to the factory
  // doesn't meet pointers to units already gone.
  m_battleUnits.erase(kept, m_battleUnits.end());
  for (Unit* unit : released) unit->release();
}

}  // namespace vorrak
