/*
 * Checks the numbers that float above a map object when gold or runes are gained from it. A gain
 * is sent over the bus, and its effect is seen as an extra entry in the map's draw list, which
 * lasts for a limited time. The tile count has to be stored before the first gain, as it is the
 * base for that comparison.
 */
#include <gtest/gtest.h>

#include "MapOverlayTestSupport.h"
#include "core/FlagHandler.h"
#include "core/MessageTypes.h"
#include "data/InventoryMessage.h"
#include "map/MapEffectComponent.h"

namespace vorrak::test {
namespace {

class MapEffectComponentTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    addTestFrames({"hud_ingame_currency_small", "rune"}, 20);
  }
  void gain(MapObject* source, int kind, uint64_t amount) {
    const InventoryMessage message(kMsgItemGained, nullptr, source, kind, amount);
    bus->dispatch(&message);
  }
  size_t carriers() const { return map->getDrawList().size() - tiles; }

  size_t tiles = 0;
};

TEST_F(MapEffectComponentTest, GoldAndRunesFloatAboveTheirSourceForThreeSeconds) {
  makeMap(6, 6);
  tiles = map->getDrawList().size();
  MapEffectComponent* effects = MapEffectComponent::create(map);
  ASSERT_NE(effects, nullptr);
  map->addComponent(effects);
  HexTile* crate = map->getTile(2, 2);
  // Kinds 0 and 3 show nothing, and neither does gold without a source to float above.
  gain(crate, 0, 10);  // experience
  gain(crate, 3, 1);   // a potion
  gain(nullptr, 1, 10);
  EXPECT_EQ(carriers(), 0u);
  gain(crate, 1, 1234);
  gain(crate, 2, 5);
  EXPECT_EQ(carriers(), 2u);
  // The frames add up to 2.6 seconds, when both numbers are still shown, and then to 3.2, when
  // both are gone.
  frame(0.1);
  frame(1.0);
  frame(1.5);
  EXPECT_EQ(carriers(), 2u);
  frame(0.6);
  EXPECT_EQ(carriers(), 0u);
}

TEST_F(MapEffectComponentTest, TheGoldRuleFlagShowsNothing) {
  FlagHandler flags;
  // The map is created by hand because the flags have to be passed in at creation.
  flags.setFlag(FlagHandler::kGold, true);
  level.width = level.height = 4;
  level.tileWidth = 64;
  level.tileHeight = 20;
  level.tileGrid.assign(16, 0);
  map = HexMap::create(nullptr, &level, nullptr, {}, Utility::getBlackboard(), true, &flags);
  map->retain();
  map->onEnter();
  tiles = map->getDrawList().size();
  MapEffectComponent* effects = MapEffectComponent::create(map);
  map->addComponent(effects);
  gain(map->getTile(1, 1), 1, 50);
  EXPECT_EQ(carriers(), 0u);
}

TEST_F(MapEffectComponentTest, TheNumberStaysBelowTheTopOfTheScreen) {
  struct Case {
    float carrierY;
    float offset;
  };
  // The window is 320 high: the top is 45 + offset above the carrier at most.
  const Case cases[] = {{0, 50}, {250, 25}, {300, 0}, {320, 50}, {400, 50}};
  // At 250 there is 320 - 45 - 250 = 25 left; at 300 the result would be -25 and is held at 0.
  // From 320 upwards the full 50 applies again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.carrierY);
    gx::GxNode* carrier = gx::GxNode::create();
    carrier->setPosition(gx::GxPoint(100, c.carrierY));
    EXPECT_FLOAT_EQ(MapEffectComponent::rowOffset(carrier), c.offset);
  }
}

}  // namespace
}  // namespace vorrak::test
