#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BattleAppTest.h"
#include "battle/GameScene.h"
#include "battle/Player.h"
#include "data/LevelData.h"
#include "data/LevelEnums.h"
#include "data/LevelRecords.h"
#include "hud/BattleScreenServices.h"
#include "quests/PositionObjectives.h"
#include "quests/QuestDB.h"
#include "quests/QuestHandler.h"
#include "quests/QuestTracker.h"
#include "units/Unit.h"

namespace level_quests_game_test {

/// The battle's services as the game installs them, noting the level end's mode (0 won, 1 lost).
class LevelEndNotingServices : public vorrak::BattleScreenServices {
 public:
  gx::GxScene* createLevelEndScene(vorrak::GameScene* scene, vorrak::Player* firstPlayer, int mode,
                                   vorrak::GameStartParameters::Handle nextBattle,
                                   const std::string& cinematic) override {
    modes.push_back(mode);
    succeeded = scene->getQuestHandler()->getSucceededQuests();
    return gx::GxScene::create();
  }
  std::vector<int> modes;
  std::vector<std::string> succeeded;  ///< the quests succeeded when the battle ended
};

// The game's battles run by their own quest files, headless on the fixed clock; the human side
// is played by script.
class LevelQuestsGameTest : public vorrak::apptest::BattleAppTest {
 protected:
  void SetUp() override {
    BattleAppTest::SetUp();
    options.skipDrawing = true;
  }
  /// Launches the level with its quest file up to the person's first turn, with every quest of
  /// the file read whole; a conversation the quests open on the way is read to its end.
  void start(const std::string& level, size_t quests) {
    launch(level, "human,computer", true);
    ASSERT_TRUE(pumpToFirstTurnReading(3000));
    vorrak::QuestHandler* handler = scene()->getQuestHandler();
    ASSERT_NE(handler->getQuestDB(), nullptr);
    EXPECT_EQ(handler->getQuestDB()->getQuests().size(), quests);
  }
  /// A living unit of the seat, to be named as the killer: a death is announced only when a
  /// unit kills in a human turn.
  static vorrak::Unit* unitOf(int seat) {
    vorrak::Player* side = scene()->getPlayers().at(static_cast<size_t>(seat));
    for (vorrak::Unit* unit : side->getUnitsCopy()) {
      if (unit->isAlive()) return unit;
    }
    return nullptr;
  }
  /// Brings every living unit of the side down, except those named, by a unit of the other side.
  static void strike(int seat, const std::vector<std::string>& spared = {}) {
    vorrak::Unit* killer = unitOf(1 - seat);
    vorrak::Player* side = scene()->getPlayers().at(static_cast<size_t>(seat));
    for (vorrak::Unit* unit : side->getUnitsCopy()) {
      bool spare = false;
      for (const std::string& name : spared) spare = spare || unit->getName() == name;
      if (!spare && unit->isAlive()) unit->setResource(vorrak::kResourceHealth, 0, killer);
    }
  }
  /// Brings the units of the name down by a unit of the killer's seat.
  static void strikeNamed(const std::string& name, int killerSeat) {
    vorrak::Unit* killer = unitOf(killerSeat);
    for (vorrak::Unit* unit : vorrak::Unit::findByName(name)) unit->setResource(vorrak::kResourceHealth, 0, killer);
  }
  /// Pumps until the battle ends; its level-end modes.
  std::vector<int> pumpToLevelEnd(LevelEndNotingServices& services) {
    pumpUntil([&] { return !services.modes.empty(); }, 60 * 30);
    frames(2);
    return services.modes;
  }
  static bool succeeded(const std::string& quest) { return scene()->getQuestHandler()->isQuestSucceeded(quest); }
};

TEST_F(LevelQuestsGameTest, TheFordIsWonWhenAtMostAQuarterOfTheAshenHostStands) {
  start("ford_of_ash", 6);
  LevelEndNotingServices services;
  vorrak::ServiceScope<vorrak::GameSceneServices> scope(&services);
  EXPECT_TRUE(succeeded("ford_arrival"));
  EXPECT_TRUE(succeeded("ford_ferryman")) << "the ferryman's conversation was read";

  // Vaskar cannot die: brought down he stays at his floor and flees at the next human turn.
  strikeNamed("Vaskar the Pale", 0);
  frames(30);
  std::vector<vorrak::Unit*> vaskar = vorrak::Unit::findByName("Vaskar the Pale");
  ASSERT_EQ(vaskar.size(), 1u);
  EXPECT_TRUE(vaskar[0]->isAlive());

  // The rest of the host falls, with the drowned that rise when half of it is gone.
  for (int round = 0; round < 5 && services.modes.empty(); ++round) {
    strike(1, {"Vaskar the Pale"});
    frames(120);
  }
  EXPECT_EQ(pumpToLevelEnd(services), (std::vector<int>{0}));
  for (const char* quest : {"ford_arrival", "ford_ferryman", "ford_vaskar", "ford_rising"}) {
    EXPECT_NE(std::find(services.succeeded.begin(), services.succeeded.end(), quest), services.succeeded.end()) << quest;
  }
}

TEST_F(LevelQuestsGameTest, TheFordIsLostWhenBothHeroesFall) {
  start("ford_of_ash", 6);
  LevelEndNotingServices services;
  vorrak::ServiceScope<vorrak::GameSceneServices> scope(&services);
  strikeNamed("Sir Aldric", 1);
  frames(120);
  EXPECT_TRUE(services.modes.empty()) << "one hero is not both";
  strikeNamed("Maelis", 1);
  EXPECT_EQ(pumpToLevelEnd(services), (std::vector<int>{1}));
}

TEST_F(LevelQuestsGameTest, TheTutorialWalksToTheLevelsFordAndEndsByItsKillQuests) {
  start("tutorial_crossing", 10);
  // The quest file's ford is the level's point of that name.
  vorrak::Coordinate ford{-1, -1};
  for (const vorrak::LevelPoint& point : scene()->getLevelData()->getPoints()) {
    if (point.name == "ford") ford = {point.x, point.y};
  }
  vorrak::QuestHandler* handler = scene()->getQuestHandler();
  const vorrak::Quest* walk = handler->getQuestDB()->getQuest("tutorial_walk");
  ASSERT_NE(walk, nullptr);
  ASSERT_EQ(walk->objectives.size(), 1u);
  auto* moveTo = dynamic_cast<vorrak::ObjectiveMoveToPosition*>(walk->objectives.front().get());
  ASSERT_NE(moveTo, nullptr);
  EXPECT_EQ(moveTo->getPosition(), ford);

  LevelEndNotingServices services;
  vorrak::ServiceScope<vorrak::GameSceneServices> scope(&services);
  strike(1);
  EXPECT_EQ(pumpToLevelEnd(services), (std::vector<int>{0}));
}

TEST_F(LevelQuestsGameTest, TheTutorialIsLostWithSirAldric) {
  start("tutorial_crossing", 10);
  LevelEndNotingServices services;
  vorrak::ServiceScope<vorrak::GameSceneServices> scope(&services);
  strikeNamed("Sir Aldric", 1);
  EXPECT_EQ(pumpToLevelEnd(services), (std::vector<int>{1}));
}

}  // namespace level_quests_game_test
