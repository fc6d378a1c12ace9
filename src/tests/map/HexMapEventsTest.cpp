/*
 * Sends messages over the bus to a built map and checks how it answers: units entering and leaving
 * play, markers, tooltips, blocked tiles, rule flags and the fog trail. Dispatching is immediate,
 * so the effect can be checked on the next line. Two logs record the answers: messages holds what
 * the map sends out on the bus, tasks what it gives to the units made by soldier(). Both keep
 * growing, so a test clears them where it wants to look at the next step alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/BattleTestSupport.h"
#include "MapBuildTestSupport.h"
#include "MapInputTestSupport.h"
#include "abilities/AbilityMessages.h"
#include "base/GxPointExtension.h"
#include "battle/GameMessages.h"
#include "core/CustomValueMessage.h"
#include "core/MessageTypes.h"
#include "data/InventoryMessage.h"
#include "quests/MarkerData.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitTaskData.h"

namespace vorrak::test {
namespace {

using gx::GxPoint;

/// The map's messages on a 20 x 16 map of the recording services; "blue" is the human side.
class HexMapEventsTest : public MapBuildTest {
 protected:
  // The level's size and its 20 * 16 = 320 tiles have to be set before build(), which makes the
  // map from them. The gold base of 12 is the reward that the tests on units leaving play expect.
  void SetUp() override {
    MapBuildTest::SetUp();
    level.width = 20;
    level.height = 16;
    level.tileGrid.assign(320, 0);
    levelStores().units[kSoldier].goldBase = 12;
    build();
    blue = makePlayer("blue");
    red = makePlayer("red");
    for (int type : {193, 194, 221, 232, 233}) bus->addReceiver(&receiver, type, 0);
    // The receiver logs a message before it calls this, so the item is added to the entry just
    // written, as in "msg:221 item 0 x12".
    receiver.onEvent = [this](const Message& message) {
      if (const auto* gain = dynamic_cast<const InventoryMessage*>(&message)) {
        messages.back() += " item " + std::to_string(gain->getItem()) + " x" + std::to_string(gain->getCount());
      }
    };
  }
  // The receiver is a member of the fixture, so it leaves the bus before it goes away; otherwise
  // the bus would keep a dangling pointer.
  void TearDown() override {
    bus->removeReceiver(&receiver);
    MapBuildTest::TearDown();
  }
  void send(const Message& message) { bus->dispatch(&message); }
  /// A unit of red's, named, standing on its tile with its tasks recorded.
  MapTestUnit* soldier(int x, int y, Player* owner, const std::string& name = "") {
    // With a null owner the unit stands on the map but is in no player's list. Only the listed
    // task types are recorded.
    MapTestUnit* unit = makeUnit(kSoldier, x, y, owner);
    unit->setName(name);
    if (owner) owner->addUnit(unit);
    GestureRecorder::attach(unit, &tasks, {21, 27, 30, 105, 129}, false);
    return unit;
  }
  /// Puts the view's centre over the tile's centre, as the camera would.
  void lookAt(int x, int y) {
    // The map is turned by 8 degrees, which is 0.13962634 in radians, so the tile's centre is
    // turned the same way before it is subtracted from the view's centre at (240, 160). This holds
    // at scale 1 only, hence the scale is set as well.
    const GxPoint point = gx::gxpRotateByAngle(map->tileToPosition(static_cast<float>(x), static_cast<float>(y)),
                                               GxPoint(0, 0), -0.13962634f);
    map->setScale(1);
    map->setPosition(GxPoint(240 - point.x, 160 - point.y));
    map->updateVisibleArea();
    map->update(0);
  }
  int sight(int x, int y) { return map->getTile(x, y)->getSightCounter(); }
  // Positions in the list shift when a marker is removed, so an index is good only until the next
  // removal.
  TestMarker* marker(size_t index) { return dynamic_cast<TestMarker*>(map->getMarkers().at(index)); }

  Log messages;
  RecordingReceiver receiver{&messages, "msg"};
  Log tasks;
  Player* blue = nullptr;
  Player* red = nullptr;
};

TEST_F(HexMapEventsTest, ANewUnitStandsOnItsTileAndAlwaysHearsTask21) {
  MapTestUnit* unit = soldier(4, 3, red);
  // The unit already stands on its tile after soldier(), so it is taken off first; only the
  // message can then put it back.
  map->vacateTiles(unit);
  send(UnitMessage(kMsgUnitCreated, 4, 3, unit));
  EXPECT_TRUE(map->getTile(4, 3)->hasUnit(unit));
  EXPECT_EQ(unit->getMapRepresentation()->getParent(), map);
  EXPECT_TRUE(unit->getMapRepresentation()->getMapPosition().equals(
      map->getObjectPosition(4, 3, unit->getMapRepresentation())));
  MapTestUnit* dead = soldier(6, 3, red);
  map->vacateTiles(dead);
  dead->setState(2);
  send(UnitMessage(kMsgUnitCreated, 6, 3, dead));
  EXPECT_FALSE(map->getTile(6, 3)->hasUnit(dead)) << "a dead unit stands on nothing";
  MapTestUnit* outside = soldier(1, 1, red);
  // The message's tile decides, not the unit's own: column 40 is off the 20 columns, so the unit
  // is not shown although it was made at (1, 1).
  send(UnitMessage(kMsgUnitCreated, 40, 3, outside));
  EXPECT_EQ(outside->getMapRepresentation()->getParent(), nullptr);
  // All three units got task 21, the dead one and the one off the map too.
  EXPECT_EQ(tasks, (Log{"21 0 0", "21 0 0", "21 0 0"}));
}

TEST_F(HexMapEventsTest, AUnitLeavingPlayGivesItsRewardUnlessTheRulesOrTheCauseSayOtherwise) {
  struct Row {
    const char* name;
    int cause;
    bool human;
    bool noXp;
    Log expected;
  };
  // Only the first row pays: cause 0, no human owner and experience allowed. Each other row
  // changes one of these conditions, and each alone is enough to stop the reward.
  const Row rows[] = {
      {"killed", 0, false, false, {"msg:221 item 0 x12"}},
      {"another cause", 1, false, false, {}},
      {"a human's unit", 0, true, false, {}},
      {"no experience", 0, false, true, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    messages.clear();
    tasks.clear();
    flags.setFlag(FlagHandler::kNoXp, row.noXp);
    MapTestUnit* unit = soldier(5, 5, nullptr);
    if (row.human) {
      auto* side = new SidePlayer(false);
      unit->setPlayer(side, 0);
      players.push_back(side);
    }
    // Makes sure the unit stood there before, or the check after the message would prove nothing.
    ASSERT_TRUE(map->getTile(5, 5)->hasUnit(unit));
    send(UnitMessage(kMsgUnitLeavesPlay, row.cause, 0, unit));
    EXPECT_FALSE(map->getTile(5, 5)->hasUnit(unit));
    EXPECT_EQ(messages, row.expected);
    // The unit's task 129 carries the same 12 as the gold message and comes only together with it.
    EXPECT_EQ(tasks, row.expected.empty() ? Log{} : Log{"129 12 0"});
    map->vacateTiles(unit);
  }
  // A kept body stays on its tile.
  levelStores().units[kSoldier].keepsBody = true;
  MapTestUnit* remains = soldier(6, 6, nullptr);
  send(UnitMessage(kMsgUnitLeavesPlay, 1, 0, remains));
  EXPECT_TRUE(map->getTile(6, 6)->hasUnit(remains));
  levelStores().units[kSoldier].keepsBody = false;
}

TEST_F(HexMapEventsTest, MarkersGoOnTilesAndNamedObjectsAndComeOffByTileOrName) {
  MarkerData onTile;
  onTile.tile = {3, 4};
  onTile.crosshair = true;
  send(CustomValueMessage<MarkerData>(kMsgTileMarkerAdded, onTile));
  // Tiles, unlike objects, may carry several markers, so the repeated message adds a second one.
  send(CustomValueMessage<MarkerData>(kMsgTileMarkerAdded, onTile));
  ASSERT_EQ(map->getMarkers().size(), 2u);
  EXPECT_EQ(marker(0)->getTarget(), marker(0));
  EXPECT_EQ(marker(0)->getTilePosition(), (Coordinate{3, 4}));
  EXPECT_EQ(marker(0)->getMapLayer(), 13);
  EXPECT_FLOAT_EQ(marker(0)->getScale(), 0.6f);
  EXPECT_NE(marker(0)->crosshair, nullptr);

  MapTestUnit* chief = soldier(8, 8, red, "chief");
  MapTestUnit* spawned = soldier(9, 8, red, "chief_spawn");
  MarkerData named;
  named.targetName = "chief";
  // With the suffix allowed the name "chief" also matches "chief_spawn", so one message adds two
  // markers and the count goes from 2 to 4.
  named.withSpawnSuffix = true;
  named.visible = false;
  send(CustomValueMessage<MarkerData>(kMsgTargetMarkerAdded, named));
  ASSERT_EQ(map->getMarkers().size(), 4u);
  EXPECT_EQ(marker(2)->getTarget(), chief->getMapRepresentation());
  EXPECT_EQ(marker(3)->getTarget(), spawned->getMapRepresentation());
  EXPECT_FALSE(marker(2)->isVisible());
  EXPECT_EQ(chief->getMapRepresentation()->getAttachedObject(), marker(2));
  send(CustomValueMessage<MarkerData>(kMsgTargetMarkerAdded, named));
  EXPECT_EQ(map->getMarkers().size(), 4u) << "an object carries one marker";
  EXPECT_EQ(messages, (Log{"msg:193", "msg:193", "msg:193", "msg:193"}));

  messages.clear();
  TestMarker* second = marker(1);
  send(CoordinateMessage(kMsgTileMarkerRemoved, {3, 4}));
  ASSERT_EQ(map->getMarkers().size(), 3u);
  EXPECT_EQ(marker(0), second) << "only the first marker of the tile goes";
  // Removing by name takes the marker of "chief_spawn" along with that of "chief", which leaves 3
  // - 2 = 1. Together with the tile's marker that makes three removal messages.
  send(CustomValueMessage<std::string>(kMsgTargetMarkersRemoved, "chief"));
  EXPECT_EQ(map->getMarkers().size(), 1u);
  EXPECT_EQ(messages, (Log{"msg:194", "msg:194", "msg:194"}));
}

TEST_F(HexMapEventsTest, AMarkerFollowsItsUnitAndGoesWithIt) {
  MapTestUnit* chief = soldier(8, 8, red, "chief");
  MapObject* figure = chief->getMapRepresentation();
  map->addMapObjectAt(8, 8, figure);
  MarkerData named;
  named.targetName = "chief";
  send(CustomValueMessage<MarkerData>(kMsgTargetMarkerAdded, named));
  ASSERT_EQ(map->getMarkers().size(), 1u);
  TestMarker* onChief = marker(0);
  send(UnitMessage(kMsgMovementStarted, chief));
  EXPECT_FALSE(onChief->isVisible());
  // The unit and its figure are moved before the end of the movement is announced, because the
  // marker then takes over the tile they are on.
  chief->setTilePosition(9, 8);
  map->addMapObjectAt(9, 8, figure);
  send(UnitMessage(kMsgMovementEnded, chief));
  EXPECT_TRUE(onChief->isVisible());
  EXPECT_EQ(onChief->getTilePosition(), (Coordinate{9, 8}));
  // A replay puts it back on its target: on the target's map point, raised only for objects.
  figure->setMapPoint(figure->getMapPosition().x + 5, figure->getMapPosition().y, 3);
  send(TwoPlayerMessage(kMsgReplayTurn, 0, 0, blue, red));
  EXPECT_TRUE(onChief->getMapPosition().equals(figure->getMapPosition()));
  EXPECT_FLOAT_EQ(onChief->getHeight(), 3);

  messages.clear();
  // Cause 1 pays no reward, so the marker's removal is the only message to expect.
  send(UnitMessage(kMsgUnitLeavesPlay, 1, 0, chief));
  EXPECT_TRUE(map->getMarkers().empty());
  EXPECT_EQ(figure->getAttachedObject(), nullptr);
  EXPECT_EQ(messages, (Log{"msg:194"}));

  // The fog layer hides on request.
  send(CustomValueMessage<bool>(kMsgFogSwitched, true));
  EXPECT_FALSE(map->getFogLayer()->isVisible());
  send(CustomValueMessage<bool>(kMsgFogSwitched, false));
  EXPECT_TRUE(map->getFogLayer()->isVisible());
}

TEST_F(HexMapEventsTest, ATileTooltipNeedsExactlyTwoNumbersNamingATile) {
  auto tooltip = [this](int kind, const std::string& text) {
    CustomTooltipInfo info;
    info.kind = kind;
    info.target = text;
    send(CustomValueMessage<CustomTooltipInfo>(kMsgShowCustomTooltip, info));
  };
  tooltip(14, "3:4");
  tooltip(14, "34");
  tooltip(14, "3:4:5");
  tooltip(14, "30:4");
  tooltip(14, "x:2");
  // "34" has one part, "3:4:5" has three and column 30 is off the map, so none of them shows a
  // tooltip. The "x" reads as 0, which makes "x:2" the tile (0, 2).
  EXPECT_EQ(mapServices.tooltips, (Log{"at 3:4", "at 0:2"}));

  mapServices.tooltips.clear();
  auto* gold = new MapObject();
  gold->init(nullptr);
  mapServices.interactables = {gold};
  mapServices.names[gold] = "gold";
  tooltip(17, "");  // a gold drop's tooltip: none of the objects is loot yet
  EXPECT_TRUE(mapServices.tooltips.empty());
  // Gives up the reference that new left with the test.
  gold->release();
}

TEST_F(HexMapEventsTest, BlockingAndUnblockingATileChangesItsTypeAndTheSight) {
  Utility::getBlackboard()->setObject(kKeyActivePlayer, red);
  MapTestUnit* unit = soldier(2, 2, red);
  send(CustomValuesMessage<Coordinate, bool>(kMsgTileBlockChanged, {4, 4}, true));
  EXPECT_EQ(map->getTile(4, 4)->getTileTypeIndex(), 1);
  send(CustomValuesMessage<Coordinate, bool>(kMsgTileBlockChanged, {4, 4}, false));
  EXPECT_EQ(map->getTile(4, 4)->getTileTypeIndex(), 2);
  // A tile off the map is ignored and announces nothing, so only the two changes before it are
  // logged.
  send(CustomValuesMessage<Coordinate, bool>(kMsgTileBlockChanged, {99, 4}, true));
  EXPECT_EQ(messages, (Log{"msg:233", "msg:233"}));
  messages.clear();
  tasks.clear();
  Utility::getBlackboard()->setObject(kKeyActiveSelection, unit);
  // This message sets the tile to type 0, where the switch above left type 2. It also sends one
  // more message and gives the selected unit two tasks.
  send(CoordinateMessage(kMsgTileUnblocked, {4, 4}));
  EXPECT_EQ(map->getTile(4, 4)->getTileTypeIndex(), 0);
  EXPECT_EQ(messages, (Log{"msg:232", "msg:233"}));
  EXPECT_EQ(tasks, (Log{"105 0 0", "27 1 0"}));
  // The blackboard is shared and holds plain pointers to this test's unit and player, so they are
  // taken out before those go away.
  Utility::getBlackboard()->setObject(kKeyActiveSelection, nullptr);
  Utility::getBlackboard()->setObject(kKeyActivePlayer, nullptr);
}

TEST_F(HexMapEventsTest, RuleFlagsSwitchTheLootKindsAndTheExperience) {
  flags.setFlag(FlagHandler::kNoLoot, true);
  // Without loot only gold is left to choose; lifting the flag brings back all three kinds.
  EXPECT_EQ(map->getLootKindChooser().getWeights(), (std::map<Currency, float>{{kCurrencyGold, 1.0f}}));
  flags.setFlag(FlagHandler::kNoLoot, false);
  EXPECT_EQ(map->getLootKindChooser().getWeights().size(), 3u);
  flags.setFlag(FlagHandler::kNoXp, true);
  EXPECT_TRUE(map->isNoXp());
  // A marker must exist before the view changes, so that the last check can tell whether the new
  // area is passed on to it.
  send(CustomValueMessage<MarkerData>(kMsgTileMarkerAdded, MarkerData()));
  const gx::GxRect before = map->getViewArea();
  flags.setFlag(FlagHandler::kGold, true);
  EXPECT_FLOAT_EQ(map->getViewArea().size.height, before.size.height + 25) << "no banner";
  EXPECT_TRUE(marker(0)->viewArea.equals(map->getViewArea()));
}

// Each trail point adds one to the sight of the tiles within reach, here 2, so a counter tells how
// many points see a tile. Tile (5, 8) is seen from itself and from (7, 8), which makes 2.
TEST_F(HexMapEventsTest, TheFogTrailRevealsWhereTheCameraGoesAndCoversItOnTheWayBack) {
  map->setFogTrail(true, 2);
  lookAt(5, 8);
  lookAt(7, 8);
  lookAt(9, 8);
  lookAt(7, 8);  // already revealed
  EXPECT_EQ(map->getFogTrail(), (std::vector<Coordinate>{{5, 8}, {7, 8}, {9, 8}}));
  EXPECT_EQ(sight(3, 8), 1) << "two tiles west of the first";
  EXPECT_EQ(sight(5, 8), 2);
  EXPECT_EQ(sight(7, 8), 3) << "within reach of all three";
  EXPECT_EQ(sight(9, 8), 2);

  // Switched off, the trail is taken back as the camera returns: looking at (7, 8) removes that
  // point and the one after it. Only (5, 8) is left, which still sees (7, 8) but not (9, 8).
  map->setFogTrail(false, 2);
  lookAt(7, 8);
  EXPECT_EQ(map->getFogTrail(), (std::vector<Coordinate>{{5, 8}}));
  EXPECT_EQ(sight(5, 8), 1);
  EXPECT_EQ(sight(7, 8), 1);
  EXPECT_EQ(sight(9, 8), 0);
  // With a reach of 0 the rest of the trail goes at once, without a camera move, and the sight it
  // gave is taken back.
  map->setFogTrail(false, 0);
  EXPECT_TRUE(map->getFogTrail().empty());
  EXPECT_EQ(sight(5, 8), 0);
  EXPECT_EQ(sight(7, 8), 0);
}

TEST_F(HexMapEventsTest, TheFogTrailKeepsStillWhileTheComputerPlans) {
  map->setFogTrail(true, 1);
  // While a plan is pending, neither the trail nor the sight may change.
  mapServices.planPending = true;
  lookAt(5, 8);
  EXPECT_TRUE(map->getFogTrail().empty());
  EXPECT_EQ(sight(5, 8), 0);
  mapServices.planPending = false;
  // The tile held back before is not marked as done: the same view reveals it once no plan is
  // pending.
  lookAt(5, 8);
  EXPECT_EQ(sight(5, 8), 1);
}

}  // namespace
}  // namespace vorrak::test
