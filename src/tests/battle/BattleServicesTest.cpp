#include <gtest/gtest.h>

#include <set>

#include "GameSceneTestSupport.h"
#include "battle/BattleServices.h"
#include "battle/PlayerServices.h"
#include "core/InstanceCount.h"
#include "data/PlayerProfile.h"
#include "map/HexMap.h"
#include "map/MapServices.h"
#include "units/UnitFactory.h"
#include "units/UnitServices.h"
#include "units/UnitViewServices.h"

namespace vorrak::test {
namespace {

/// What is alive and installed process-wide, to compare before and after battles.
struct ProcessState {
  int units;
  int players;
  int maps;
  std::set<IGameEventReceiver*> receivers;
  PlayerServices* playerServices;
  UnitServices* unitServices;
  UnitViewServices* unitViewServices;
  MapServices* mapServices;
  UnitComponentMakers* unitMakers;
  bool inputBlocked;
};

ProcessState processState(GameEventDispatcher* bus) {
  return {InstanceCount<Unit>::live(), InstanceCount<Player>::live(), InstanceCount<HexMap>::live(),
          bus->getReceivers(),         &PlayerServices::get(),        &UnitServices::get(),
          &UnitViewServices::get(),    &MapServices::get(),           &UnitComponentMakers::get(),
          Utility::isInputBlocked()};
}

/// Battles between two people on one device, one unit a side, started and abandoned in one
/// process.
class BattleServicesTest : public GameSceneTest {
 protected:
  /// A battle of two sides with one unit each, its first turn under way.
  void startTwoSidedBattle() {
    build(makeLevel({{"red", 0}, {"blue", 0}}), false);
    addUnit(player(0), 0, 0);
    addUnit(player(1), 3, 3);
    startBattle();
  }
  /// The test's own references to the units go, so that only the battle holds them.
  void releaseUnits() {
    for (Unit* unit : units) unit->release();
    units.clear();
  }
};

TEST_F(BattleServicesTest, ThreeAbandonedBattlesLeaveNoUnitPlayerMapReceiverOrServiceBehind) {
  // The game loads the player's profile, which hears the bus, before any battle; a battle that
  // reads it first must not count as leaving it behind.
  PlayerProfile::getInstance();
  const ProcessState before = processState(bus);

  // One ends: the level is lost, and the level-end scene takes its place.
  startTwoSidedBattle();
  EXPECT_NE(&PlayerServices::get(), before.playerServices);
  EXPECT_NE(&UnitComponentMakers::get(), before.unitMakers);
  releaseUnits();
  send(Message(kMsgLevelLost, 0));
  run(5);
  EXPECT_EQ(logged("level end"), Log{"level end 1"});
  GX_SAFE_RELEASE_NULL(scene);
  run(5);

  // One fails to load its level: there is no save to restore.
  {
    GameScene* loader = GameScene::create();
    BattleLoadInfo info = loader->loadSavegame(kCampaignSlot, makeLevel({{"red", 0}, {"blue", 0}}), 0);
    EXPECT_FALSE(info.saveFile);
    EXPECT_FALSE(loader->initFromSavegame(info));
  }
  run(5);

  // One is replaced in the middle of a turn: the new battle is set up while the old one still
  // runs, and keeps its own services when the old one goes.
  startTwoSidedBattle();
  releaseUnits();
  ASSERT_NE(active(), nullptr);
  GameScene* replaced = scene;
  GameScene* next = GameScene::create();
  next->retain();
  BattleLoadInfo info = next->prepareFromStartParameters(GameStartParameters::create(makeLevel({{"red", 0}})));
  ASSERT_TRUE(next->initNewGame(info, info.startIndex));
  director->replaceScene(next);
  scene = next;
  run(5);
  replaced->release();
  run(5);
  EXPECT_NE(&PlayerServices::get(), before.playerServices);
  EXPECT_NE(&UnitServices::get(), before.unitServices);
  dropScene();
  run(5);

  const ProcessState after = processState(bus);
  EXPECT_EQ(after.units, before.units);
  EXPECT_EQ(after.players, before.players);
  EXPECT_EQ(after.maps, before.maps);
  EXPECT_EQ(after.receivers, before.receivers);
  EXPECT_EQ(after.playerServices, before.playerServices);
  EXPECT_EQ(after.unitServices, before.unitServices);
  EXPECT_EQ(after.unitViewServices, before.unitViewServices);
  EXPECT_EQ(after.mapServices, before.mapServices);
  EXPECT_EQ(after.unitMakers, before.unitMakers);
  EXPECT_EQ(after.inputBlocked, before.inputBlocked);
}

TEST_F(BattleServicesTest, WhatWasAddedGoesBackNewestFirst) {
  Log undone;
  {
    BattleServices services;
    services.atEnd([&undone] { undone.push_back("first"); });
    services.atEnd([&undone] { undone.push_back("second"); });
    Utility::pushInputBlock();
  }
  EXPECT_EQ(undone, (Log{"second", "first"}));
  EXPECT_FALSE(Utility::isInputBlocked());
}

}  // namespace
}  // namespace vorrak::test
