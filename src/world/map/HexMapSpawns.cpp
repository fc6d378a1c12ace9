// Where things appear on the map: spawned units, loot drops, named positions and objects.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <numeric>

#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "battle/Player.h"
#include "battle/scripting/InteractableObject.h"
#include "battle/scripting/InteractalbeObjectSerializable.h"
#include "core/ActorObject.h"
#include "core/Blackboard.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/AbilityFormula.h"
#include "data/AbilityProgress.h"
#include "data/Effect.h"
#include "data/InventoryMessage.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "data/LevelLayer.h"
#include "data/PlayerProfile.h"
#include "data/UnitData.h"
#include "map/Chaser.h"
#include "map/HexGeometry.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/MapRandom.h"
#include "map/MapServices.h"
#include "map/PathFinder.h"
#include "map/PotionLoot.h"
#include "solvane/gx/LambdaAction.h"
#include "units/BaseVisualComponent.h"
#include "units/SummonListMessage.h"
#include "units/Unit.h"
#include "units/UnitFactory.h"
#include "units/UnitMapRepresentation.h"

namespace vorrak {

namespace {

constexpr const char* kSpawnSuffix = "_spawn";
constexpr const char* kSpawnCountParameter = "difficulty";
constexpr int kHexMapSpawnsLifeAlive = 1;
// The farthest a drop may land from its origin, and also the base of the distance score.
constexpr int kDropSearchDistance = 4;
/// The path finder's flag that lets non-blocking occupants be passed.
constexpr int kDropSearchFlags = 0x8;
constexpr int kNearHumanBonus = 5;
/// A tile the active player sees now.
constexpr int kTileSeen = 2;
/// The bonus that gives slain enemies a second gold drop.
constexpr int kSecondDropBonus = 11;
constexpr int kPotionPickOrder = 1;
constexpr int kGoldPickOrder = 2;
constexpr int kLootPriority = 1;
/// Loot flies over the units, then lies on the ground.
constexpr int kLootFlightLayer = 9;
constexpr int kLootLayer = 7;
// The flight ends this much before the "appear" animation does; loot without a visual component
// uses the plain duration below.
constexpr float kFlightShortening = 0.2f;
constexpr float kPlainFlight = 0.25f;

Player* activePlayerHexMapSpawns() { return dynamic_cast<Player*>(Utility::getBlackboard()->getObject(kKeyActivePlayer)); }

// Looks at the neighbouring tiles, not the tile itself. A unit without a player does not count.
bool nextToHumanUnit(HexTile* tile) {
  for (HexTile* neighbour : tile->getNeighbours()) {
    if (!neighbour) continue;
    for (Unit* unit : neighbour->getUnits()) {
      if (unit && unit->getPlayer() && !unit->getPlayer()->isAi()) return true;
    }
  }
  return false;
}

}  // namespace

// Units come first in the result, then interactable objects. The suffix widens the search for
// units alone: "wolf" then also finds a unit named "wolf_spawn". Units that are not alive or have
// no representation are left out.
std::vector<MapObject*> HexMap::findMapObjectsByName(const std::string& name, bool withSpawnSuffix) {
  std::vector<MapObject*> found;
  gx::GxArray* players = Player::getPlayerList(Utility::getBlackboard());
  for (unsigned int i = 0; players && i < players->count(); ++i) {
    auto* player = dynamic_cast<Player*>(players->objectAtIndex(i));
    if (!player) continue;
    for (Unit* unit : player->getUnitsCopy()) {
      if (!unit) continue;
      const std::string unitName = unit->getName();
      const bool named = unitName == name || (withSpawnSuffix && unitName == name + kSpawnSuffix);
      if (named && unit->getLifeState() == kHexMapSpawnsLifeAlive && unit->getMapRepresentation()) {
        found.push_back(unit->getMapRepresentation());
      }
    }
  }
  for (MapObject* object : MapServices::get().findInteractableObjects(name)) found.push_back(object);
  return found;
}

// The result points into the current level's own list, so it must not be kept beyond that level.
// An unknown name and a level without points both give null and a log entry.
const LevelPoint* HexMap::getNamedPosition(const std::string& name) {
  HexMap* current = getCurrent();
  LevelData* level = current ? current->getLevelData() : nullptr;
  if (!level || level->getPoints().empty()) {
    GXLOG("Error: getNamedPosition() : positionName=%s : namedPositions.size == 0", name.c_str());
    return nullptr;
  }
  const std::vector<LevelPoint>& points = level->getPoints();
  if (name == "random") {
    // Shuffled with the global generator, so a seeded battle repeats its choice.
    std::vector<size_t> order(points.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // The list cannot be empty here, because that case returned above; otherwise size() - 1 would
    // wrap round to a huge unsigned number.
    for (size_t i = order.size() - 1; i > 0; --i) {
      const int j = std::min(RandomGenerator::getGlobal().nextIntInRange(0, static_cast<int>(i)), static_cast<int>(i));
      std::swap(order[i], order[static_cast<size_t>(j)]);
    }
    const LevelPoint* chosen = nullptr;
    for (size_t index : order) {
      const LevelPoint& point = points[index];
      HexTile* tile = current->getTile(point.x, point.y);
      if (!tile) return nullptr;
      // The loop does not stop at a hit, so the last free point in the shuffled order is taken. If
      // units stand on all of them, the first in that order is returned although it is occupied.
      if (!tile->hasUnits()) chosen = &point;
    }
    return chosen ? chosen : &points[order.front()];
  }
  for (const LevelPoint& point : points) {
    if (point.name == name) return &point;
  }
  GXLOG("Error: position name not available in level data! : positionName=%s", name.c_str());
  return nullptr;
}

bool HexMap::footprintFits(const std::vector<FootprintOffset>& footprint, HexTile* anchor) const {
  if (!anchor) return false;
  const Coordinate origin = anchor->getTilePosition();
  for (const FootprintOffset& offset : footprint) {
    const int row = origin.y + offset.row;
    // Rows are staggered by half a tile, so the column shift depends on the row reached. An offset
    // of one row down from row 1 lands on row 2 with 0.5 + 0.5 = 1 column of shift; from row 2 it
    // lands on row 3 with 0.5, cut to 0.
    const float shift = (row % 2 == 0) ? offset.row * 0.5f + 0.5f : offset.row * 0.5f;
    HexTile* tile = getTile(origin.x + offset.column + static_cast<int>(shift), row);
    // One missing, occupied or impassable tile rejects the whole footprint; a way cost of -1 means
    // impassable.
    if (!tile || tile->hasUnits() || tile->getWayCost(nullptr) == -1) return false;
  }
  return true;
}

HexTile* HexMap::calculateDropSpawnTile(const Coordinate& position) {
  HexTile* origin = getTile(position);
  if (!origin) return nullptr;
  HexTile* best = nullptr;
  int bestScore = 0;
  for (const auto& [tile, distance] :
       collectReachableTilesWithDistance(origin, kDropSearchDistance, kDropSearchFlags)) {
    if (!tile || !tile->findInteractablesOnTile().empty() || tile->hasUnits() || tile->isHidden()) continue;
    // Ten points per step outweigh the bonus of 5, so nearness decides and a human neighbour
    // settles equal distances. A tile at distance 1 scores 30, one at distance 2 beside a human
    // unit 20 + 5 = 25.
    const int score = (kDropSearchDistance - distance) * 10 + (nextToHumanUnit(tile) ? kNearHumanBonus : 0);
    // Among equal scores the first reported wins.
    if (!best || score > bestScore) {
      best = tile;
      bestScore = score;
    }
  }
  return best;
}

void HexMap::spawnPoolsWithTags(const std::set<std::string>& tags, int level) {
  if (!m_level) return;
  for (const SpawnPoolData& pool : m_level->getSpawnPools()) {
    // Pools marked alwaysPreload are passed over even when their tags match.
    if (!pool.alwaysPreload && pool.isActive(tags)) spawnPool(pool, level, nullptr);
  }
}

// Works in rounds: filter the entries, draw one, spawn its list, pay for it, repeat. Filtering
// again each time is needed because the units just spawned occupy tiles and the budget has shrunk.
bool HexMap::spawnPool(const SpawnPoolData& pool, int level, const SpawnCallback& callback) {
  std::vector<SpawnPoolEntry> entries = pool.entries;
  // A pool's count is written in terms of the battle's difficulty ("1 + difficulty"), not of an
  // ability's level.
  AbilityFormula count = pool.count;
  count.setParameterName(kSpawnCountParameter);
  // The budget is counted in the same units as a spawn list's own budget. "1 + difficulty" at
  // level 2 gives 3, enough for three lists of budget 1.
  int budget = count.getInt(nullptr, nullptr, level);
  // The pool's faction index names a player slot of the level.
  const std::vector<LevelPlayerSlot>* slots = m_level ? &m_level->getPlayerSlots() : nullptr;
  const int factionIndex = pool.value2;
  // An index outside the level's slots gives an empty faction instead of reading past the list.
  const std::string faction = slots && factionIndex >= 0 && factionIndex < static_cast<int>(slots->size())
                                  ? (*slots)[static_cast<size_t>(factionIndex)].factionId
                                  : std::string();
  while (true) {
    std::vector<SpawnPoolEntry> usable;
    std::map<std::string, std::vector<SpawnPoolEntry>> alternatives;
    int sum = 0;
    for (const SpawnPoolEntry& entry : entries) {
      const UnitSpawnList* list = UnitSpawnList::findByName(entry.spawnListName);
      HexTile* tile = getTile(entry.column, entry.row);
      // A maximum difficulty of 0 means no upper limit, so an entry with minimum 2 and maximum 0
      // fits at level 5. The tests on list and tile come first because the later ones use both
      // pointers.
      const bool fits = list && tile && (!tile->hasUnits() || entry.allowOccupied) &&
                        level >= entry.minimumDifficulty &&
                        (entry.maximumDifficulty == 0 || level <= entry.maximumDifficulty) && budget >= list->budget &&
                        entry.value5 >= 1;
      if (!fits) continue;
      if (entry.text1.empty()) {
        usable.push_back(entry);
        sum += entry.value5;
      } else {
        // Entries sharing this text are alternatives to each other: they are gathered here and one
        // of the group is drawn below.
        alternatives[entry.text1].push_back(entry);
      }
    }
    for (const auto& group : alternatives) {
      usable.push_back(group.second[static_cast<size_t>(drawIndex(static_cast<int>(group.second.size())))]);
    }
    // The filtered list replaces the old one for good. Entries that did not fit, and alternatives
    // that were not drawn, do not come back in later rounds.
    entries.swap(usable);
    int r = RandomGenerator::getGlobal().nextIntInRange(0, sum);
    auto chosen = entries.end();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      r -= it->value5;
      if (r <= 0) {
        chosen = it;
        break;
      }
    }
    if (chosen == entries.end()) break;
    const UnitSpawnList* list = UnitSpawnList::findByName(chosen->spawnListName);
    // The list can be used without a test because the filter kept only entries whose list was
    // found. The entry's second text, when it has one, replaces the pool's name as the name of the
    // units.
    spawnFromList(*list, {chosen->column, chosen->row}, faction, chosen->text2.empty() ? pool.name : chosen->text2,
                  level, callback);
    // The price is paid and the entry used up even if no tile was found for the units, so each
    // round brings the loop closer to its end.
    budget -= list->budget;
    entries.erase(chosen);
    if (entries.empty()) break;
  }
  return entries.empty();
}

// Draws units by weight until the budget or the entries run out. An entry is used at most once per
// call, so a unit that may appear twice needs two entries in the list.
void HexMap::spawnFromList(const UnitSpawnList& list, const Coordinate& tile, const std::string& faction,
                           const std::string& unitName, int level, const SpawnCallback& callback) {
  std::vector<UnitSpawnList::Entry> entries = list.entries;
  int budget = list.budget;
  while (true) {
    // Repeated in each round, since a unit affordable before may cost more than what is left now.
    // When nothing remains, no entry can be chosen below and the method returns.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [budget](const UnitSpawnList::Entry& entry) {
                                   return !entry.unit || entry.cost > budget || entry.weight <= 0;
                                 }),
                  entries.end());
    int sum = 0;
    for (const UnitSpawnList::Entry& entry : entries) sum += entry.weight;
    int r = RandomGenerator::getGlobal().nextIntInRange(0, sum);
    auto chosen = entries.end();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      // The draw is used up weight by weight. With weights 3 and 2, a draw of 3 falls to 0 at the
      // first entry and picks it; a draw of 4 leaves 1 there and -1 at the second, which is
      // picked.
      r -= it->weight;
      if (r < 1) {
        chosen = it;
        break;
      }
    }
    if (chosen == entries.end()) return;
    if (Unit* unit = spawnUnitNear(UnitData::indexOf(chosen->unit), faction, unitName, tile)) {
      unit->autoLevel(level, 0, false);
      if (callback) callback(list, unit);
      // Comes after the callback because summonUnits sets the unit's summoner in there.
      unit->refreshSummonerLink();
    }
    budget -= chosen->cost;
    entries.erase(chosen);
    if (entries.empty()) return;
  }
}

// Tries the wanted tile itself, then hexagonal rings of growing size around it, and returns the
// first tile where the whole footprint fits. The closest ring wins, and within a ring the walking
// order decides.
HexTile* HexMap::findSpawnAnchor(const std::vector<FootprintOffset>& footprint, const Coordinate& tile) {
  if (footprintFits(footprint, getTile(tile))) return getTile(tile);
  // A ring beyond this reach of the tile holds no cell of the map.
  const int lastRing = getWidth() + getHeight() + std::abs(tile.x) + std::abs(tile.y);
  static constexpr int kRingDirections[] = {2, 3, 4, 5, 0, 1};
  Coordinate start = tile;
  for (int ring = 1; ring <= lastRing; ++ring) {
    // The start is carried over from ring to ring, so one step outwards puts it on the next ring.
    // From there six sides of as many steps as the ring's number lead once round: ring 2 visits 12
    // positions.
    neighbourCoordinate(start, 0, start);
    Coordinate position = start;
    for (int direction : kRingDirections) {
      for (int step = 0; step < ring; ++step) {
        // Positions off the map are passed over without ending the walk, since a ring near the
        // edge can leave the map and come back.
        if (HexTile* candidate = getTile(position); candidate && footprintFits(footprint, candidate)) return candidate;
        neighbourCoordinate(position, direction, position);
      }
    }
  }
  GXLOG("HexMap: no tile of the map fits a unit's footprint near (%d, %d)", tile.x, tile.y);
  return nullptr;
}

// Null for an index outside the unit definitions, when no tile fits, or when the factory creates
// nothing. The unit may therefore stand some way from the wanted tile, and callers must test the
// result.
Unit* HexMap::spawnUnitNear(int definitionIndex, const std::string& faction, const std::string& unitName,
                            const Coordinate& tile) {
  const std::vector<UnitData>& definitions = levelStores().units;
  if (definitionIndex < 0 || definitionIndex >= static_cast<int>(definitions.size())) return nullptr;
  HexTile* anchor = findSpawnAnchor(definitions[static_cast<size_t>(definitionIndex)].footprint, tile);
  if (!anchor) return nullptr;
  Unit* unit = UnitFactory::getInstance()->spawnUnit(Unit::nextUnitId(), definitionIndex, unitName, faction,
                                                     anchor->getTileX(), anchor->getTileY(), -1, "", kHexMapSpawnsLifeAlive);
  if (!unit) return nullptr;
  // The fog state is set before the unit is handed back, because callers ask isHiddenByFog to
  // decide whether to show it on the map.
  unit->setHiddenByFog(anchor->getVisibilityState(activePlayerHexMapSpawns()) != kTileSeen, 0);
  return unit;
}

// The amount matters for gold alone; potions ignore it. An open currency is settled by the chooser
// first, and one that matches no case gives null.
InteractableObject* HexMap::createLootObject(int amount, Currency currency) {
  if (currency == kCurrencyAny) currency = m_lootKindChooser();
  InteractableObject* object = nullptr;
  switch (currency) {
    case kCurrencyHealthPotion:
      object = createPotionObject(1);
      if (object) object->setClickOrder(kPotionPickOrder);
      break;
    case kCurrencyManaPotion:
      object = createPotionObject(2);
      if (object) object->setClickOrder(kPotionPickOrder);
      break;
    case kCurrencyGold:
      object = createGoldDropData(static_cast<float>(amount));
      if (object) object->setClickOrder(kGoldPickOrder);
      break;
    default:
      return nullptr;
  }
  // The currency's value is stored as the loot kind, and restoreLootObject later switches on that
  // kind. The two enumerations therefore have to keep matching values.
  if (object) object->setLootKind(currency);
  return object;
}

InteractableObject* HexMap::placeLootObject(const Coordinate& tile, InteractableObject* object, bool flag) {
  if (!object) return nullptr;
  // Receivers of this message see the object before it has its tile and its place on the map, so
  // they cannot rely on its position yet.
  const CustomValuesMessage<InteractableObject*, bool> created(kMsgInteractableCreated, object, flag);
  GameEventDispatcher::getInstance()->dispatch(&created);
  object->setTilePosition(tile);
  const gx::GxPoint position = getObjectPosition(tile.x, tile.y, object);
  addMapObject(object, position.x, position.y, 0);
  return object;
}

// Loot appears on a free tile nearby and flies there from the given tile. Its final place is fixed
// at once; the flight merely draws it on the way.
void HexMap::spawnLootNearPosition(const Coordinate& tile, Currency currency, int amount) {
  HexTile* origin = getTile(tile);
  HexTile* target = calculateDropSpawnTile(tile);
  if (!origin || !target) {
    // With no tile to drop on, the loot is granted directly so that it is not lost. A negative
    // amount is raised to 0 first, as the unsigned cast would turn it into a huge number.
    const InventoryMessage granted(kMsgItemGained, nullptr, nullptr, currency, static_cast<uint64_t>(std::max(amount, 0)));
    GameEventDispatcher::getInstance()->dispatch(&granted);
    return;
  }
  InteractableObject* object =
      placeLootObject(target->getTilePosition(), createLootObject(amount, currency), currency == kCurrencyAny);
  if (!object) return;
  object->setMapLayerAndOrder(kLootFlightLayer, kLootPriority);
  reorderMapObject(object);
  BaseVisualComponent* visual = object->getVisualComponent();
  // An "appear" animation of 0.6 gives a flight of about 0.4; one shorter than the deduction would
  // give a negative time and is held at 0.
  const float flight =
      visual ? std::max(visual->getAnimationDuration("appear") - kFlightShortening, 0.0f) : kPlainFlight;
  const gx::GxPoint from = getObjectPosition(origin->getTileX(), origin->getTileY(), object);
  // Read after placeLootObject has put the object on the target tile, so this is where the flight
  // ends.
  const gx::GxPoint to = object->getMapPosition();
  auto* fly = GxActionIntervalLambdaT<InteractableObject>::create(
      [this, from, to](InteractableObject* loot, float t) {
        // A straight line between the two points: from x 100 to x 200, a t of 0.25 gives 125. The
        // drawing order is renewed at each step because it has to follow the changing position.
        loot->setMapPoint(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, 0);
        reorderMapObject(loot);
      },
      flight);
  // Runs after the flight and takes the loot from the layer above the units down to the ground
  // layer.
  auto* land = solvane::LambdaAction::create([this, object] {
    object->setMapLayer(kLootLayer);
    reorderMapObject(object);
  });
  object->runAction(gx::GxSequence::createWithTwoActions(gx::GxEaseSineIn::create(fly), land));
}

void HexMap::announceInteractables(const std::vector<MapObject*>& interactables, bool newGame) {
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (MapObject* object : interactables) {
    const CustomValuesMessage<InteractableObject*, bool> created(kMsgInteractableCreated,
                                                                dynamic_cast<InteractableObject*>(object), newGame);
    bus->dispatch(&created);
  }
  bus->post(new CustomValueMessage<InteractableObject*>(kMsgInteractableConditionCheck, nullptr));
}

InteractableObject* HexMap::restoreLootObject(const InteractalbeObjectSerializable& saved) {
  InteractableObject* object = nullptr;
  switch (saved.lootKind) {
    case InteractableObject::kGoldLoot:
      // Gold keeps its amount as text in the first custom value; text without a number gives 0.
      object = createLootObject(std::atoi(saved.customValues[0].c_str()), kCurrencyGold);
      break;
    case InteractableObject::kHealthPotionLoot:
      object = createLootObject(0, kCurrencyHealthPotion);
      break;
    case InteractableObject::kManaPotionLoot:
      object = createLootObject(0, kCurrencyManaPotion);
      break;
    default: {
      // Run-time objects other than loot are the ones abilities summon.
      InteractableObjectData data;
      SummonObjectEffect::initDefaults(data);
      data.lootKind = saved.lootKind;
      data.scriptFile = saved.scriptFile;
      data.skin = saved.skin;
      data.animation = saved.animation;
      // The data's name field takes the saved spine file here. The object's own name is set
      // further down from the saved name, so the two must not be mixed up.
      data.name = saved.spineFile;
      data.abilityId = saved.abilityId;
      object = InteractableObject::create(data, true);
      if (object) object->setHeight(0);
      break;
    }
  }
  if (!object) return nullptr;
  // A negative id means that none was saved. Otherwise the object takes its old id back and is
  // registered under it, so references by id find it again.
  if (saved.actorId >= 0) {
    object->setActorId(saved.actorId);
    ActorObject::registerActorWithId(object, saved.actorId);
  }
  object->setName(saved.name);
  object->setFactionId(saved.factionId);
  object->setAbilityLevel(saved.abilityLevel);
  object->setAbilityId(saved.abilityId);
  // What the script kept in them (a trap's turn count) goes on from where it was saved.
  for (int i = 0; i < 4; ++i) object->setCustomValue(i, saved.customValues[static_cast<size_t>(i)]);
  placeLootObject(saved.tile, object, false);
  // Placing the object comes first; the saved layer and z order are then applied on top, and the
  // reordering makes them count.
  object->setMapLayerAndOrder(saved.drawLayer, kLootPriority);
  object->setZOrder(static_cast<int>(saved.zOrder));
  reorderMapObject(object);
  return object;
}

void HexMap::handleSpawnEvent(const Message& message) {
  switch (message.getType()) {
    case kMsgRestoreObject.value:
      if (const auto* restore = messageAs(message, kMsgRestoreObject)) {
        if (restore->getValue()) restoreLootObject(*restore->getValue());
      }
      break;
    case kMsgSpawnUnitNear:
      if (const auto* spawn = dynamic_cast<const Custom3ValuesMessage<int, int, Coordinate>*>(&message)) {
        // The values are the unit's definition index, its level and the wanted tile. Faction and
        // name are left empty.
        if (Unit* unit = spawnUnitNear(spawn->getValue1(), "", "", spawn->getValue3())) {
          unit->autoLevel(spawn->getValue2(), 0, false);
          if (!unit->isHiddenByFog()) unit->showOnMap(2);
        }
      }
      break;
    case kMsgSummonUnits.value:
      if (const auto* summon = messageAs(message, kMsgSummonUnits)) summonUnits(*summon);
      break;
    case kMsgGoldGainedOutsideBattle:
      if (const auto* loot = messageAs(message, kMsgGoldGainedOutsideBattle)) {
        if (InteractableObject* object = loot->getValue1())
          spawnLootNearPosition(object->getTilePosition(), static_cast<Currency>(loot->getValue2()), loot->getValue3());
      }
      break;
    default:
      break;
  }
}

void HexMap::summonUnits(const SummonListMessage& summon) {
  const UnitSpawnList* list = summon.getSpawnList();
  if (!list) return;
  Unit* summoner = summon.getSummoner();
  // Summoned units get four levels per ability level, but no more than the summoner has. Ability
  // level 3 gives 12, and a summoner of level 9 brings that down to 9; without a summoner it stays
  // 12.
  const int abilityLevel = 4 * summon.getAbility().getLevel();
  const int level = summoner ? std::min(summoner->getCharacterLevel(), abilityLevel) : abilityLevel;
  const int flags = summon.getValue();
  const int lifetime = summon.getFormulaValue();
  // The level passed here is 0 because the callback levels the unit itself. It runs for each unit
  // that was really spawned, and copies what it needs from the message.
  spawnFromList(*list, summon.getTile(), "", summon.getName(), 0,
                [summoner, level, flags, lifetime](const UnitSpawnList& spawned, Unit* unit) {
                  unit->autoLevel(level, 0, true);
                  if (!unit->isHiddenByFog()) unit->showOnMap(spawned.value1);
                  unit->setSummoner(summoner, flags);
                  unit->setLifetime(lifetime);
                });
}

void HexMap::dropLoot(Unit* unit) {
  const int first = unit->rollGoldDrop();
  const int second = PlayerProfile::getInstance()->hasBonus(kSecondDropBonus) ? unit->rollGoldDrop() : 0;
  const Currency currency = m_lootKindChooser();
  // The gold rolls also decide whether a potion drops: with both at 0 nothing appears, whatever
  // kind was chosen.
  if (first + second <= 0) return;
  const Coordinate tile = unit->getTilePosition();
  // The larger roll lies on the unit's own tile and the smaller one flies to a tile nearby. Rolls
  // of 30 and 50 leave 50 here and send 30 away; rolls of 0 and 20 make a single drop of 20.
  InteractableObject* loot =
      placeLootObject(tile, createLootObject(std::max(first, second), currency), currency == kCurrencyAny);
  if (loot) {
    if (MapObject* representation = unit->getMapRepresentation()) {
      // The loot takes over the layer and z order of the unit it came from, so it is drawn at the
      // same depth.
      loot->setMapLayerAndOrder(representation->getMapLayer(), kLootPriority);
      loot->setZOrder(representation->getZOrder());
      reorderMapObject(loot);
    }
  }
  if (first > 0 && second > 0) spawnLootNearPosition(tile, currency, std::min(first, second));
}

bool HexMap::isInteractableObject(MapObject* object) { return dynamic_cast<InteractableObject*>(object) != nullptr; }

// An object that is not interactable counts as having no loot, so callers can pass any map object,
// even null.
int HexMap::lootKindOf(MapObject* object) {
  auto* interactable = dynamic_cast<InteractableObject*>(object);
  return interactable ? interactable->getLootKind() : InteractableObject::kNoLoot;
}

}  // namespace vorrak
