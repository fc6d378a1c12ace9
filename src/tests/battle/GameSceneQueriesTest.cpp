/*
 * Checks the questions a battle scene answers about itself and the keys it reacts to: unit counts,
 * tile lookups, difficulty, restart parameters, global flags, the back key and controller input. A
 * test builds a battle first, then places units by hand and asks the scene. What listeners and
 * task handlers hear goes into one shared log, which the tests read back by line prefix. Unit
 * definitions and factions sit in the level stores and must be filled before units refer to them.
 */
#include <gtest/gtest.h>

#include "GameSceneTestSupport.h"
#include "battle/BookmarkSavegame.h"
#include "battle/Utility.h"
#include "core/Context.h"
#include "data/UnitData.h"

namespace vorrak::test {
namespace {

class GameSceneQueriesTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    // Units refer to these definitions by index, so 0 stands for the ghoul and 1 for the knight in
    // the tests below.
    levelStores().units = std::vector<UnitData>(2);
    levelStores().units[0].id = "ghoul";
    levelStores().units[1].id = "knight";
    // The first side, an enemy, a neutral side and a second enemy.
    levelStores().factions["red"].relations = {{"blue", 1}, {"green", 1}};
    // Relations are entered from both ends, red to blue and blue to red. Grey has no entry, which
    // leaves it neutral.
    levelStores().factions["blue"].relations = {{"red", 1}};
    levelStores().factions["green"].id = "green";
    levelStores().factions["green"].relations = {{"red", 1}};
  }
  void buildBattle() {
    // The order gives the seats: player(0) is red, player(1) blue, player(2) grey and player(3)
    // green. The log is emptied afterwards so that messages from building do not show up in a
    // test.
    build(makeLevel({{"red", 0}, {"blue", 2}, {"grey", 1}, {"green", 2}}));
    log.clear();
  }
  void TearDown() override {
    // The base teardown runs first, while the definitions the units index still exist.
    GameSceneTest::TearDown();
    levelStores().units.clear();
  }
  Unit* addNamed(Player* owner, int x, int y, int definition, const std::string& name) {
    Unit* unit = addUnit(owner, x, y);
    unit->setDataIndex(definition);
    unit->setName(name);
    return unit;
  }
  HexTile* lastTouched(int x, int y) {
    HexTile* tile = scene->getMap()->getTile(x, y);
    Utility::getBlackboard()->setObject(kKeyGameLastTile, tile);
    return tile;
  }
};

TEST_F(GameSceneQueriesTest, UnitsAreCountedByNameOrAllOfTheSidesHostileToTheFirst) {
  buildBattle();
  addNamed(player(0), 0, 0, 1, "hero");
  addNamed(player(1), 1, 0, 1, "ghoul_spawn");
  addNamed(player(1), 2, 0, 0, "alpha");
  addNamed(player(2), 3, 0, 1, "ghoul");
  addNamed(player(3), 4, 0, 1, "");
  Unit* fallen = addNamed(player(1), 5, 0, 1, "ghoul");
  // The unit moves to its player's inactive list and its state is set to 0, which makes it the one
  // dead unit of the table.
  player(1)->addInactiveUnit(fallen);
  fallen->setState(0);
  struct Case {
    const char* name;
    bool includeSpawned;
    int units;
    int objects;
    int had;  ///< every unit in the battle, alive or dead
    int dead;
  };
  // In each row the units and the dead add up to what the battle had. For "ghoul" the living are
  // alpha, by its definition, and grey's unit, by its name; includeSpawned adds "ghoul_spawn" and
  // makes it three.
  const Case cases[] = {
      {"", false, 3, 1, 4, 1},       // blue and green, never the first side's own nor the neutral one
      {"ghoul", false, 2, 1, 3, 1},  // by name or by definition id, every side
      {"ghoul", true, 3, 1, 4, 1},
      {"knight", false, 4, 1, 5, 1},
      {"alpha", false, 1, 0, 1, 0},
      {"nobody", true, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.name + "\"" + (c.includeSpawned ? " with spawned" : ""));
    EXPECT_EQ(scene->countMatchingUnits(c.name, c.includeSpawned), c.units);
    EXPECT_EQ(scene->countMatchingObjects(c.name, c.includeSpawned), c.objects);
    EXPECT_EQ(scene->countUnits(c.name, c.includeSpawned), c.had);
    EXPECT_EQ(scene->countDeadUnits(c.name, c.includeSpawned), c.dead);
  }
}

TEST_F(GameSceneQueriesTest, UnitsAndTilesAreFoundThroughThePlayers) {
  buildBattle();
  Unit* hero = addNamed(player(0), 1, 1, 1, "hero");
  Unit* ghoul = addNamed(player(1), 3, 3, 0, "ghoul");
  // The comparison depends on order: the first player's unit comes before the second player's.
  EXPECT_EQ(scene->findUnits([](Unit* unit) { return unit->getName() != "nobody"; }), std::vector<Unit*>({hero, ghoul}));
  EXPECT_TRUE(scene->hasFirstPlayerUnitOnTiles({{0, 0}, {1, 1}, {40, 40}}));
  // The ghoul stands on (3, 3), but a unit of another side does not count.
  EXPECT_FALSE(scene->hasFirstPlayerUnitOnTiles({{3, 3}, {40, 40}}));
  EXPECT_EQ(scene->getFirstHumanPlayer(), player(0));

  // A spotter from the enemy side leaves the tile undiscovered; the first player's own unit must
  // see it. The negative coordinate at the end lies off the map and has to answer false.
  scene->getMap()->getTile(2, 2)->setSpotter(ghoul, true);
  EXPECT_FALSE(scene->isTileDiscovered({2, 2}));
  scene->getMap()->getTile(2, 2)->setSpotter(hero, true);
  EXPECT_TRUE(scene->isTileDiscovered({2, 2}));
  EXPECT_FALSE(scene->isTileDiscovered({-1, 2}));
}

TEST_F(GameSceneQueriesTest, TheDifficultyLevelIsAtLeastOne) {
  buildBattle();
  scene->setFixedDifficultyLevel(7);
  EXPECT_EQ(scene->getMapDifficultyLevel(), 7);
  EXPECT_EQ(scene->getDifficulty()->getFixedLevel(), 7);
  scene->setFixedDifficultyLevel(-3);
  EXPECT_GE(scene->getMapDifficultyLevel(), 1);
}

TEST_F(GameSceneQueriesTest, ARestartIsAlwaysAgainstTheComputer) {
  auto parameters = GameStartParameters::create(makeLevel({{"red", 0}, {"blue", 0}}));
  parameters->versusAi = false;
  parameters->startIndex = 1;
  parameters->freeSurrender = true;
  parameters->questFile = "data/quests/ingame/crossing.xml";
  parameters->characters = {"knight", "mage"};
  parameters->difficulty = DifficultyData(4, 2);
  build(parameters);

  auto restart = scene->createGameStartParameters();
  // This goes in as false and must come out true, while the start index, surrender flag, quest
  // file, characters, difficulty and level are carried over unchanged.
  EXPECT_TRUE(restart->versusAi);
  EXPECT_FALSE(restart->showAi);
  EXPECT_EQ(restart->startIndex, 1);
  EXPECT_TRUE(restart->freeSurrender);
  EXPECT_EQ(restart->questFile, "data/quests/ingame/crossing.xml");
  EXPECT_EQ(restart->characters, parameters->characters);
  EXPECT_EQ(restart->difficulty, parameters->difficulty);
  EXPECT_EQ(restart->level, parameters->level);

  auto next = std::make_shared<LevelData>();
  // The next battle's quest file comes from this field, put behind the quest folder: "ford.xml"
  // becomes "data/quests/ingame/ford.xml".
  next->text2 = "ford.xml";
  auto following = scene->createNextGameStartParameters(next);
  EXPECT_EQ(following->level, next);
  EXPECT_EQ(following->questFile, "data/quests/ingame/ford.xml");
  // Asking for the next battle must leave this one's own parameters alone, so the bookmark still
  // names the first quest file.
  EXPECT_EQ(scene->createBookmarkSavegame()->getParameters()->questFile, "data/quests/ingame/crossing.xml");
}

TEST_F(GameSceneQueriesTest, GlobalFlagsAreReadThroughTheGlobalKeys) {
  buildBattle();
  EXPECT_FALSE(scene->getGlobalFlag("bridge.down"));
  scene->getGlobalKeys().setKey("bridge.down", true);
  EXPECT_TRUE(scene->getGlobalFlag("bridge.down"));
}

TEST_F(GameSceneQueriesTest, TheBackKeyOpensThePauseMenuUnlessSomethingElseTakesIt) {
  buildBattle();
  listen("back", {kMsgBattleBackKey});
  // While input is blocked the key has no effect, and it is not remembered once the block is
  // lifted.
  Utility::pushInputBlock();
  scene->keyBackClicked();
  Utility::popInputBlock();
  EXPECT_TRUE(logged("back").empty());
  scene->keyBackClicked();
  EXPECT_EQ(logged("back").size(), 1u);
  director->replaceScene(gx::GxScene::create());
  // The frame lets the director complete the switch; after it the battle is no longer the running
  // scene and the key goes unheard.
  frame();
  scene->keyBackClicked();
  EXPECT_EQ(logged("back").size(), 1u);
}

TEST_F(GameSceneQueriesTest, ControllerKeysPressPauseAndActOnTheLastTouchedTile) {
  buildBattle();
  Unit* hero = addNamed(player(0), 1, 1, 1, "hero");
  Unit* ghoul = addNamed(player(1), 3, 3, 0, "ghoul");
  RecordingTaskHandler heroTasks(&log, "hero");
  RecordingTaskHandler ghoulTasks(&log, "ghoul");
  for (int type : {int(OBJECT_TASK_TAP), int(OBJECT_TASK_SELECT_TILE)}) {
    hero->registerTaskHandler(type, &heroTasks);
    ghoul->registerTaskHandler(type, &ghoulTasks);
  }
  Utility::getBlackboard()->setObject(kKeyActiveSelection, hero);

  scene->onControllerKey(1);
  EXPECT_EQ(logged("pause"), Log({"pause button"}));

  scene->onControllerKey(7);  // no tile touched yet
  lastTouched(3, 3);
  scene->onControllerKey(8);
  lastTouched(2, 4);
  scene->onControllerKey(13);
  scene->onControllerKey(16);
  // The log holds the task type and its two values. Type 9 is the tile selection, with (2, 4) from
  // the last touched tile, and type 6 is the tap, which goes to the ghoul standing on (3, 3).
  EXPECT_EQ(logged("hero task"), Log({"hero task 9 2 4", "hero task 9 0 0"}));
  EXPECT_EQ(logged("ghoul task"), Log({"ghoul task 6 0 0"}));

  log.clear();
  lastTouched(2, 4);
  testing::internal::CaptureStdout();
  // Key 15 toggles between state 1 and state 0, and still does so after the popup message. Neither
  // key 7 in state 1 nor keys 7 and 16 after that message may reach the hero, although a tile is
  // set.
  scene->onControllerKey(15);
  EXPECT_EQ(scene->getControllerState(), 1);
  scene->onControllerKey(7);
  send(Message(kMsgPopupPausesMap));
  scene->onControllerKey(15);
  EXPECT_EQ(scene->getControllerState(), 0);
  scene->onControllerKey(7);
  scene->onControllerKey(16);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Gx: CONTROLLER STATE MENU\nGx: CONTROLLER STATE INGAME\n");
  EXPECT_TRUE(logged("hero task").empty());
  // The handlers are locals and the units outlive this body, so they have to be taken off before
  // it ends.
  hero->unregisterTaskHandler(&heroTasks);
  ghoul->unregisterTaskHandler(&ghoulTasks);
}

}  // namespace
}  // namespace vorrak::test
