#ifndef VORRAK_TESTS_MAP_MAPTESTSUPPORT_H
#define VORRAK_TESTS_MAP_MAPTESTSUPPORT_H

#include <string>
#include <vector>

#include "../core/BattleTestSupport.h"
#include "data/LevelDatabase.h"
#include "labels/GxLabelProtocol.h"
#include "map/IFogCell.h"
#include "map/MapOverlays.h"
#include "units/Unit.h"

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

/// The battle fixture with the map tests' tile and unit types, on a running map.
class MapTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    levelStores().units = testUnitTypes();
    runningMap = true;
  }
  std::vector<TileTypeData> tileTable() override { return testTileTypes(); }

  /// A player of faction `faction`, seated in "player.list" in creation order.
  Player* makePlayer(const std::string& faction, bool ai = false) { return addPlayer(faction, ai); }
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
};

}  // namespace vorrak::test

#endif
