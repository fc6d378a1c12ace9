#ifndef VORRAK_TESTS_UNITS_AIRPLANETESTSUPPORT_H
#define VORRAK_TESTS_UNITS_AIRPLANETESTSUPPORT_H

#include <optional>
#include <vector>

#include "../core/BattleTestSupport.h"
#include "UnitTestSupport.h"
#include "units/AirplaneComponent.h"
#include "units/SupplyComponent.h"

namespace vorrak::test {

/// Answers whether a recorded turn waits for its replay as the test says.
class ReplayServices : public PlayerServices {
 public:
  bool hasReplay() override { return replayPending; }
  bool replayPending = false;
};

/// A battle with airplanes: definitions 0 "plane" (class 1, 3 action points), 1 "base" (a
/// building with supply) and 2 "soldier" (infantry); tile type kAirfield is a supply source.
class AirplaneTest : public BattleTest {
 protected:
  static constexpr int32_t kAirfield = 5;

  void SetUp() override {
    BattleTest::SetUp();
    std::vector<TileTypeData>& types = levelStores().tileTypes;
    types.resize(kAirfield + 1);
    types[kAirfield].allowsSupply = true;
    std::vector<UnitData>& definitions = levelStores().units;
    definitions = std::vector<UnitData>(3);
    definitions[0].id = "plane";
    definitions[0].unitClass = 1;
    definitions[0].statFormulas[0] = AbilityFormula("30");
    definitions[0].statFormulas[1] = AbilityFormula("3");
    definitions[1].id = "base";
    definitions[1].unitClass = 0;
    definitions[1].supplyCapacity = 5;
    definitions[1].statFormulas[0] = AbilityFormula("100");
    definitions[2].id = "soldier";
    definitions[2].unitClass = 6;
    definitions[2].statFormulas[0] = AbilityFormula("20");
    replaysScope.emplace(&replays);
  }
  void TearDown() override {
    BattleTest::TearDown();
    levelStores().units.clear();
  }

  /// A map whose listed tiles are airfields.
  void makeAirfieldMap(int width, int height, const std::vector<Coordinate>& airfields) {
    std::vector<int32_t> types(static_cast<size_t>(width * height), kPlain);
    for (const Coordinate& field : airfields) types[static_cast<size_t>(field.x * height + field.y)] = kAirfield;
    makeMap(width, height, types);
  }
  /// A unit of the definition at full resources.
  Unit* addDefined(Player* player, int dataIndex, int x, int y) {
    Unit* unit = addUnit(player, x, y);
    unit->setDataIndex(dataIndex);
    unit->recalculateStats();
    unit->resetResources(unit);
    return unit;
  }
  /// An airplane with its rules component, fuel from its action points, landed or flying.
  AirplaneComponent* addPlane(Player* player, int x, int y, bool landed = false) {
    Unit* plane = addDefined(player, 0, x, y);
    AirplaneComponent* airplane = AirplaneComponent::create(plane);
    plane->addComponent(airplane);
    plane->setAirplaneComponent(airplane);
    airplane->initFuel();
    if (landed) {
      airplane->setLandedAtSpawn();
    } else {
      airplane->setFlyingAtSpawn();
    }
    return airplane;
  }
  /// A supply base serving the tiles, in this order.
  Unit* addBase(Player* player, int x, int y, const std::vector<Coordinate>& served) {
    Unit* base = addDefined(player, 1, x, y);
    SupplyComponent* supply = SupplyComponent::create(base, 0, "supply");
    base->addComponent(supply);
    base->setSupplyComponent(supply);
    for (const Coordinate& position : served) supply->addTile(tile(position.x, position.y));
    return base;
  }

  ReplayServices replays;
  std::optional<ServiceScope<PlayerServices>> replaysScope;
};

}  // namespace vorrak::test

#endif
