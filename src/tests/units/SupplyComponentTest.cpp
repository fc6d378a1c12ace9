/*
 * Checks two components of a unit: a supply store whose level stays between 0 and the capacity,
 * and a transport that keeps its units in the order they were added. Each is added to the unit as
 * a component and also handed to its own setter.
 */
#include "UnitTestSupport.h"
#include "map/HexTile.h"
#include "units/SupplyComponent.h"

namespace vorrak::test {
namespace {

TEST_F(UnitTest, SupplyStaysWithinTheCapacityAndServesItsTiles) {
  makeMap(4, 4);
  // The capacity is read from the shared definition, not copied into the component, so lowering it
  // later takes effect at the next clamp.
  levelStores().units[1].supplyCapacity = 6;
  Unit* depot = makeUnit(1);
  SupplyComponent* supply = SupplyComponent::create(depot, 0, "supply");
  depot->addComponent(supply);
  depot->setSupplyComponent(supply);
  EXPECT_EQ(supply->getSupply(), 0);
  struct Row {
    int value;
    int stored;
  };
  // Values outside 0 to 6 are clamped, not refused: 9 is stored as 6 and -5 as 0.
  for (const Row& row : {Row{4, 4}, Row{9, 6}, Row{-5, 0}, Row{6, 6}}) {
    SCOPED_TRACE(row.value);
    supply->setSupply(row.value);
    EXPECT_EQ(supply->getSupply(), row.stored);
  }
  supply->setSupply(1);
  EXPECT_TRUE(depot->needsRefill(true));
  EXPECT_FALSE(depot->needsRefill(false));
  supply->refill();
  EXPECT_EQ(supply->getSupply(), 6);
  // A turn start only clamps: a lowered capacity cuts the level, nothing refills it.
  levelStores().units[1].supplyCapacity = 3;
  depot->refreshForTurn();
  EXPECT_EQ(supply->getSupply(), 3);

  supply->addTile(map->getTile(1, 1));
  supply->addTile(map->getTile(0, 1));
  EXPECT_EQ(supply->getTiles(), (std::vector<HexTile*>{map->getTile(1, 1), map->getTile(0, 1)}));
  EXPECT_EQ(depot->getComponent("supply"), supply);
}

TEST_F(UnitTest, ATransportKeepsTheUnitsItCarriesInOrder) {
  Unit* truck = makeUnit(0);
  Unit* first = makeUnit(0);
  Unit* second = makeUnit(0);
  TransportComponent* transport = TransportComponent::create(truck, 0, "transport");
  truck->addComponent(transport);
  truck->setTransportComponent(transport);
  // getCarried gives access to the component's own list, so pushing to it loads the unit directly.
  transport->getCarried().push_back(first);
  transport->getCarried().push_back(second);
  EXPECT_EQ(transport->getCarried(), (std::vector<Unit*>{first, second}));
  EXPECT_EQ(TransportComponent::create(nullptr, 0, "transport"), nullptr);
}

}  // namespace
}  // namespace vorrak::test
