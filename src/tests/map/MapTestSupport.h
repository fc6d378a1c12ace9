#ifndef VORRAK_TESTS_MAP_MAPTESTSUPPORT_H
#define VORRAK_TESTS_MAP_MAPTESTSUPPORT_H

#include <map>
#include <set>
#include <string>
#include <vector>

#include "../core/CoreTestSupport.h"
#include "base/GxArray.h"
#include "base/GxAutoreleasePool.h"
#include "core/Blackboard.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "labels/GxLabelProtocol.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/IFogCell.h"
#include "map/MapOverlays.h"
#include "units/Unit.h"
#include "units/UnitServices.h"

namespace vorrak::test {

/// Tile types of the map tests: 0 plain, 1 forest (cost 2, sight -1, blocks sight), 2 river
/// (impassable), 3 depot (supply source).
inline std::vector<TileTypeData> testTileTypes() {
  std::vector<TileTypeData> types(4);
  types[0].name = "plain";
  types[1].name = "forest";
  types[1].wayCost = 2;
  types[1].sightBonus = -1;
  types[1].blocksSightMode1 = true;
  types[2].name = "river";
  types[2].wayCost = -1;
  types[3].name = "depot";
  types[3].allowsSupply = true;
  return types;
}

/// Unit definitions of the map tests, by data index.
enum TestUnitKind { kTower = 0, kSoldier = 1, kWagon = 2, kPlane = 3 };

inline std::vector<UnitData> testUnitTypes() {
  std::vector<UnitData> types(4);
  types[kTower].id = "tower";  // class 0: a building
  types[kSoldier].id = "soldier";
  types[kSoldier].unitClass = 6;
  types[kWagon].id = "wagon";  // two tiles of a row
  types[kWagon].unitClass = 4;
  types[kWagon].footprint = {FootprintOffset{0, 0}, FootprintOffset{1, 0}};
  types[kPlane].id = "plane";
  types[kPlane].unitClass = 1;
  return types;
}

/// A unit whose invisible flag the test sets.
class MapTestUnit : public Unit {
 public:
  void setInvisible(bool invisible) { m_invisible = invisible; }
};

/// Player answers for the map tests: faction ids by player, and which players are computers.
class MapTestServices : public UnitServices {
 public:
  std::string getFactionId(Player* player) override {
    const auto found = factions.find(player);
    return found == factions.end() ? std::string() : found->second;
  }
  bool isAi(Player* player) override { return computers.count(player) != 0; }

  std::map<Player*, std::string> factions;
  std::set<Player*> computers;
};

/// Records what the tile tells its fog cell.
class RecordingFogCell : public IFogCell {
 public:
  void setClear(bool clear) override { log.push_back(clear ? "clear" : "not clear"); }
  void setExplored(bool explored) override { log.push_back(explored ? "explored" : "unexplored"); }
  Log log;
};

/// A way-cost indicator that records how it was shown.
class RecordingIndicator : public MapObject, public IWayCostIndicator, public solvane::DefaultRGBAProtocol {
 public:
  static RecordingIndicator* create() {
    auto* indicator = new RecordingIndicator();
    indicator->init(nullptr);
    return gx::gxAutorelease(indicator);
  }
  void showAnimated(float duration) override { log.push_back("show"); }
  void hideAnimated(float duration) override { log.push_back("hide"); }
  Log log;
};

/// A label that keeps its text.
class TextLabel : public gx::GxNode, public gx::GxLabelProtocol {
 public:
  static TextLabel* create() {
    auto* label = new TextLabel();
    label->init();
    return gx::gxAutorelease(label);
  }
  void setString(const char* text) override { m_text = text; }
  const char* getString() override { return m_text.c_str(); }

 private:
  std::string m_text;
};

/// A headless engine with the test tile and unit types, player answers, and a map built from a
/// level of the test's choosing (64 x 20 points per tile: tile width 62, row height 15).
class MapTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    levelStores().tileTypes = testTileTypes();
    levelStores().units = testUnitTypes();
    UnitServices::install(&services);
  }
  void TearDown() override {
    // Blackboards hold units and players, which hold the map.
    if (map) map->getContext()->releaseValues();
    Utility::resetBlackboard();
    for (Unit* unit : units) {
      if (map) map->vacateTiles(unit);
      unit->teardown();
      unit->release();
    }
    units.clear();
    dropMap();
    for (Player* player : players) player->release();
    UnitServices::install(nullptr);
    levelStores().tileTypes.clear();
    levelStores().units.clear();
    Unit::clearRegistry();
    MapOverlayFactory::reset();
    drainPool();
    CoreTest::TearDown();
  }

  /// A width x height map, tile types given column by column (all plain when empty).
  HexMap* makeMap(int width, int height, std::vector<int32_t> types = {}) {
    dropMap();
    level.width = width;
    level.height = height;
    level.tileWidth = 64;
    level.tileHeight = 20;
    level.tileGrid = types.empty() ? std::vector<int32_t>(static_cast<size_t>(width * height), 0) : types;
    map = HexMap::create(nullptr, &level, nullptr, {}, Utility::getBlackboard(), true, nullptr);
    GX_SAFE_RETAIN(map);
    // Unturned, so that map points are GL points; tests of the tilt turn it again.
    if (map) map->setRotation(0);
    // Running, as on the battle scene, so that the overlays' fades play.
    if (map) map->onEnter();
    return map;
  }
  void dropMap() {
    if (map) {
      map->onExit();
      map->cleanup();
    }
    GX_SAFE_RELEASE_NULL(map);
  }
  /// Releases what the autorelease pool holds, as the end of a frame does.
  static void drainPool() { gx::GxAutoreleasePoolStack::sharedStack()->clearAll(); }

  /// A player of faction `faction`, seated in "player.list" in creation order.
  Player* makePlayer(const std::string& faction) {
    auto* player = new TestPlayer();
    player->init(static_cast<Context*>(nullptr));
    players.push_back(player);
    services.factions[player] = faction;
    gx::GxArray* seats = dynamic_cast<gx::GxArray*>(Utility::getBlackboard()->getObject(kKeyPlayerList));
    if (!seats) {
      seats = gx::GxArray::create();
      Utility::getBlackboard()->setObject(kKeyPlayerList, seats);
    }
    seats->addObject(player);
    return player;
  }
  /// A unit of the kind standing on (x, y) of the map.
  MapTestUnit* makeUnit(TestUnitKind kind, int x, int y, Player* owner = nullptr) {
    auto* unit = new MapTestUnit();
    unit->init(false);
    unit->setDataIndex(kind);
    unit->setTilePosition(x, y);
    if (owner) unit->setPlayer(owner, 0);
    map->occupyTiles(unit);
    units.push_back(unit);
    return unit;
  }
  /// Every tile of the map seen once.
  void seeAllTiles() {
    for (int x = 0; x < map->getWidth(); ++x) {
      for (int y = 0; y < map->getHeight(); ++y) map->getTile(x, y)->changeVisibility(false, false);
    }
  }

  LevelData level;
  HexMap* map = nullptr;
  MapTestServices services;
  std::vector<Player*> players;  // released at tear-down
  std::vector<Unit*> units;      // released at tear-down
};

}  // namespace vorrak::test

#endif
