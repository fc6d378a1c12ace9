#ifndef VORRAK_TESTS_CORE_BATTLETESTSUPPORT_H
#define VORRAK_TESTS_CORE_BATTLETESTSUPPORT_H

#include <string>
#include <tuple>
#include <vector>

#include "../data/ProfileTestSupport.h"
#include "base/GxArray.h"
#include "base/GxAutoreleasePool.h"
#include "battle/GameMessages.h"
#include "battle/PlayerServices.h"
#include "battle/Utility.h"
#include "core/Blackboard.h"
#include "core/ChunkTypes.h"
#include "core/Context.h"
#include "core/DataChunk.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "data/NotificationManager.h"
#include "map/BaseInputComponent.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/MapOverlays.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitServices.h"

namespace vorrak::test {

/// Tile types of the battle tests.
enum TestTile : int32_t { kPlain = 0, kForest = 1, kRiver = 2, kHill = 3, kSwamp = 4 };

/// Plain; forest costs 2 and blocks sight; river cannot be entered; hill adds 1 to sight; swamp
/// costs 3.
inline std::vector<TileTypeData> battleTileTypes() {
  std::vector<TileTypeData> types(5);
  types[kForest].wayCost = 2;
  types[kSwamp].wayCost = 3;
  types[kForest].blocksSightMode0 = true;
  types[kRiver].wayCost = -1;
  types[kHill].sightBonus = 1;
  return types;
}

/// A component-state chunk holding an empathy table of (unit, affinity, hostility) entries and a
/// state, as a saved unit carries it.
inline DataChunk* empathyStates(const std::vector<std::tuple<Unit*, float, float>>& entries, int state) {
  DataChunk* states = DataChunk::create(kComponentStatesChunk, 0);
  DataChunk* table = DataChunk::create(kEmpathyChunk, 1);
  DataChunkOutputStream& out = *table->getOutputStream();
  out.writeInt(static_cast<int32_t>(entries.size()));
  for (const auto& entry : entries) {
    out.writeInt(std::get<0>(entry)->getActorId());
    out.writeFloat(std::get<1>(entry));
    out.writeFloat(std::get<2>(entry));
  }
  out.writeShort(static_cast<int16_t>(state));
  states->addChild(table);
  return states;
}

/// A side of the battle tests; computer-controlled or not, saved as the AI's or the human's
/// chunk.
class SidePlayer : public Player {
 public:
  explicit SidePlayer(bool ai) : m_ai(ai) {}
  DataChunk* save() override { return saveAs(m_ai ? kAiPlayerChunk : kHumanPlayerChunk); }
  bool isAi() const override { return m_ai; }
  bool isHuman() const override { return !m_ai; }
  bool isNeutral() const override { return false; }

 private:
  bool m_ai;
};

/// A headless battle with a fresh profile: the fixture's tile types, the factions "red" and "blue" (hostile to each
/// other), a map, players in "player.list" and units on tiles. Everything it made is gone at
/// tear-down, posted messages delivered.
class BattleTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    deliverPosted();
    Utility::resetBlackboard();
    levelStores().tileTypes = tileTable();
    for (const char* faction : {"red", "blue"}) levelStores().factions[faction].id = faction;
  }
  void TearDown() override {
    deliverPosted();
    // The frame's end first, while everything the pool points at is still held.
    drainPool();
    // Blackboards hold units and players, which hold the map.
    if (map) map->getContext()->releaseValues();
    Utility::resetBlackboard();
    for (Unit* unit : units) {
      if (map) map->vacateTiles(unit);
      unit->teardown();
      unit->release();
    }
    units.clear();
    for (Player* player : players) player->release();
    players.clear();
    dropMap();
    drainPool();
    deliverPosted();
    Unit::clearRegistry();
    ActorObject::resetRegistry();
    levelStores().tileTypes.clear();
    levelStores().units.clear();
    levelStores().factions.clear();
    MapOverlayFactory::reset();
    // Unit figures ask it whether notifications show, which makes it.
    NotificationManager::purgeInstance();
    Utility::resetBlackboard();
    // What a battle's end undoes: the map's input blocks a test opened and never closed (a
    // death a proc called off, a move whose settling the test's battle never sends) and the
    // touches its input components hold.
    Utility::resetInputBlock();
    BaseInputComponent::resetTouchState();
    ProfileTest::TearDown();
  }

  /// The tile-type table the fixture's maps use.
  virtual std::vector<TileTypeData> tileTable() { return battleTileTypes(); }

  /// A width x height map (64 x 20 points per tile) in place of the previous one; tile types
  /// column by column, all of type 0 when empty. Running, as on the battle scene, when
  /// `runningMap` is set; with `flags` as its rule flags.
  HexMap* makeMap(int width, int height, std::vector<int32_t> types = {}) {
    dropMap();
    level.width = width;
    level.height = height;
    level.tileWidth = 64;
    level.tileHeight = 20;
    level.tileGrid = types.empty() ? std::vector<int32_t>(static_cast<size_t>(width * height), 0) : types;
    map = HexMap::create(nullptr, &level, nullptr, {}, Utility::getBlackboard(), true, flags);
    GX_SAFE_RETAIN(map);
    // The map's first frame delivers the condition check it posted.
    GameEventDispatcher::getInstance()->update(0);
    // Unturned, so that map points are GL points; tests of the tilt turn it again.
    if (map) map->setRotation(0);
    if (map && runningMap) map->onEnter();
    return map;
  }
  void dropMap() {
    if (map) {
      if (map->isRunning()) map->onExit();
      map->cleanup();
    }
    GX_SAFE_RELEASE_NULL(map);
  }
  HexTile* tile(int x, int y) const { return map->getTile(x, y); }
  /// Every tile in sight of someone, as the enter rules of a lit map see it.
  void lightAllTiles() {
    for (int x = 0; x < map->getWidth(); ++x) {
      for (int y = 0; y < map->getHeight(); ++y) tile(x, y)->changeVisibility(false, false);
    }
  }

  /// A new player at the end of "player.list".
  Player* addPlayer(const std::string& factionId, bool ai) {
    auto* player = new SidePlayer(ai);
    player->initWithNames(factionId, factionId, "", "", 0, 0);
    players.push_back(player);
    playerList()->addObject(player);
    return player;
  }
  gx::GxArray* playerList() {
    auto* list = dynamic_cast<gx::GxArray*>(Utility::getBlackboard()->getObject(kKeyPlayerList));
    if (!list) {
      list = gx::GxArray::create();
      Utility::getBlackboard()->setObject(kKeyPlayerList, list);
    }
    return list;
  }
  void setActive(Player* player) { Utility::getBlackboard()->setObject(kKeyActivePlayer, player); }

  /// A living unit of the player standing on its footprint's tiles, anchored at (x, y).
  Unit* addUnit(Player* player, int x, int y, std::vector<Coordinate> footprint = {{0, 0}}) {
    Unit* unit = Unit::create(false);
    unit->retain();
    units.push_back(unit);
    const int id = ActorObject::nextId();
    unit->setActorId(id);
    Unit::registerUnit(unit, id);
    unit->getMapRepresentation()->setFootprint(footprint);
    unit->setTilePosition(x, y);
    map->occupyTiles(unit);
    if (player) unit->setPlayer(player, 0);
    return unit;
  }
  void moveUnit(Unit* unit, int x, int y) {
    map->vacateTiles(unit);
    unit->setTilePosition(x, y);
    map->occupyTiles(unit);
  }
  /// The unit steps from its tile onto (x, y), as its movement announces the step (43).
  void stepUnit(Unit* unit, int x, int y, bool last = false) {
    const Coordinate left = unit->getTilePosition();
    moveUnit(unit, x, y);
    const UnitBoolMessage stepped(kMsgMovedOneTile, left.x, left.y, unit, last);
    bus->dispatch(&stepped);
  }
  /// The unit's move ends where it stands (44).
  void endUnitMove(Unit* unit) {
    const UnitMessage ended(kMsgMovementEnded, unit->getTileX(), unit->getTileY(), unit);
    bus->dispatch(&ended);
  }

  /// Delivers what the process-wide bus has queued, one message per update as frames do.
  void deliverPosted(int updates = 64) {
    for (int i = 0; i < updates; ++i) bus->update(0);
  }
  /// Releases what the autorelease pool holds, as the end of a frame does.
  static void drainPool() { gx::GxAutoreleasePoolStack::sharedStack()->clearAll(); }

  LevelData level;
  HexMap* map = nullptr;
  bool runningMap = false;
  FlagHandler* flags = nullptr;  ///< the battle's rule flags of the next map; not owned
  std::vector<Player*> players;  ///< retained
  std::vector<Unit*> units;      ///< retained; taken off the map and torn down at the end
};

}  // namespace vorrak::test

#endif
