#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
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
#include "core/HexRange.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "ui/EndTurnButton.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitTaskData.h"

namespace level_quests_game_test {

/// The battle's services as the game installs them, noting the level end's mode (0 won, 1 lost).
class LevelEndNotingServices : public vorrak::BattleScreenServices {
 public:
  gx::GxScene* createLevelEndScene(vorrak::GameScene* scene, vorrak::Player* firstPlayer, int mode,
                                   vorrak::GameStartParameters::Handle nextBattle,
                                   const std::string& cinematic) override {
    modes.push_back(mode);
    succeeded = scene->getQuestHandler()->getSucceededQuests();
    if (nextBattle && nextBattle->level) nextBattles.push_back(nextBattle->level->getLevelId());
    return gx::GxScene::create();
  }
  std::vector<int> modes;
  std::vector<std::string> nextBattles;  ///< the levels a finish named to follow at once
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

  // Vaskar cannot die: brought down in the person's turn he stops at his floor and flees, leaving
  // his tile, without a death.
  std::vector<vorrak::Unit*> vaskar = vorrak::Unit::findByName("Vaskar the Pale");
  ASSERT_EQ(vaskar.size(), 1u);
  const vorrak::Coordinate stood = vaskar[0]->getTilePosition();
  strikeNamed("Vaskar the Pale", 0);
  frames(30);
  EXPECT_TRUE(succeeded("ford_vaskar"));
  EXPECT_FALSE(vaskar[0]->isPresent()) << "Vaskar stayed on the field after his flight";
  EXPECT_EQ(vaskar[0]->getDeathCount(), 0);
  vorrak::HexTile* tile = scene()->getMap()->getTile(stood);
  ASSERT_NE(tile, nullptr);
  EXPECT_NE(tile->getUnit(), vaskar[0]);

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

TEST_F(LevelQuestsGameTest, TheTutorialIsPlayedStepByStep) {
  start("tutorial_crossing", 10);
  EXPECT_TRUE(succeeded("tutorial_look")) << "the camera showed the ford";
  EXPECT_TRUE(succeeded("tutorial_listen")) << "the briefing was read";
  EXPECT_FALSE(succeeded("tutorial_select"));
  std::vector<vorrak::Unit*> named = vorrak::Unit::findByName("Sir Aldric");
  ASSERT_EQ(named.size(), 1u);
  vorrak::Unit* knight = named.front();
  knight->executeTask(vorrak::TaskData(vorrak::OBJECT_TASK_TAP));
  frames(30);
  EXPECT_TRUE(succeeded("tutorial_select"));

  // The reachable tile nearest the ford; the quest's area is the ford and its neighbours.
  const vorrak::Coordinate ford{6, 4};
  vorrak::HexMap* map = scene()->getMap();
  vorrak::HexTile* goal = nullptr;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 12; ++x) {
      vorrak::HexTile* tile = map->getTile(x, y);
      if (!tile || !tile->isMoveTarget() || tile->hasUnits()) continue;
      if (!goal || vorrak::hexDistance(tile->getTileX(), tile->getTileY(), ford.x, ford.y) <
                       vorrak::hexDistance(goal->getTileX(), goal->getTileY(), ford.x, ford.y)) {
        goal = tile;
      }
    }
  }
  ASSERT_NE(goal, nullptr);
  ASSERT_LE(vorrak::hexDistance(goal->getTileX(), goal->getTileY(), ford.x, ford.y), 1) << "the knight reaches the ford";
  const vorrak::TaskData choose(vorrak::OBJECT_TASK_SELECT_TILE, goal->getTileX(), goal->getTileY());
  knight->executeTask(choose);
  frames(40);
  knight->executeTask(choose);
  ASSERT_TRUE(pumpUntil([&] { return knight->getTilePosition() == goal->getTilePosition(); }, 600));
  frames(120);
  EXPECT_TRUE(succeeded("tutorial_walk"));

  // The end-turn button ends the turn and its quest; a round later the ford is held.
  ASSERT_TRUE(humanTurnPlayable());
  pressNode(hud()->getEndTurnButton());
  frames(10);
  EXPECT_TRUE(succeeded("tutorial_end_turn"));
  EXPECT_FALSE(succeeded("tutorial_hold"));
  ASSERT_TRUE(pumpUntil([] { return humanTurnPlayable() && scene()->getTurnHandler()->getTurnCounter() > 1; }, 6000));
  frames(30);
  EXPECT_TRUE(succeeded("tutorial_hold"));
}

TEST_F(LevelQuestsGameTest, TheTutorialIsLostWithSirAldric) {
  start("tutorial_crossing", 10);
  LevelEndNotingServices services;
  vorrak::ServiceScope<vorrak::GameSceneServices> scope(&services);
  strikeNamed("Sir Aldric", 1);
  EXPECT_EQ(pumpToLevelEnd(services), (std::vector<int>{1}));
}

/// A campaign level won through its quest file: its boss brought down, or without one every
/// hostile unit, round after round, until the battle ends; conversations are read on the way.
/// No battle follows a won level at once: the campaign goes on at the world map.
struct LevelWin {
  const char* level;
  size_t quests;
  const char* boss;
  bool reinforced;  ///< the first strike makes the quests call in more hostile units
  std::vector<std::string> succeeded;  ///< quests that must have succeeded at the end
};

void PrintTo(const LevelWin& win, std::ostream* out) { *out << win.level; }

class CampaignLevelQuestsGameTest : public LevelQuestsGameTest, public ::testing::WithParamInterface<LevelWin> {};

TEST_P(CampaignLevelQuestsGameTest, TheLevelIsWonThroughItsQuests) {
  const LevelWin& win = GetParam();
  start(win.level, win.quests);
  LevelEndNotingServices services;
  vorrak::ServiceScope<vorrak::GameSceneServices> scope(&services);
  const auto readUntilEnded = [&](int bound) {
    return pumpUntil([&] { return !skipConversation() && !services.modes.empty(); }, bound);
  };
  if (*win.boss) {
    ASSERT_FALSE(vorrak::Unit::findByName(win.boss).empty()) << "the level places its boss";
    strikeNamed(win.boss, 0);
  }
  // Without a boss, reinforcements the quests call in fall with the rest in the next round.
  for (int round = 0; round < 6 && services.modes.empty(); ++round) {
    if (!*win.boss) strike(1);
    readUntilEnded(120);
    if (round == 0 && win.reinforced) EXPECT_NE(unitOf(1), nullptr) << "the spawn pool's units stand";
  }
  readUntilEnded(60 * 30);
  EXPECT_EQ(services.modes, (std::vector<int>{0}));
  EXPECT_EQ(services.nextBattles, std::vector<std::string>{}) << "the campaign goes on at the world map";
  for (const std::string& quest : win.succeeded) {
    EXPECT_NE(std::find(services.succeeded.begin(), services.succeeded.end(), quest), services.succeeded.end())
        << quest;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Campaign, CampaignLevelQuestsGameTest,
    ::testing::Values(
        LevelWin{"tutorial_crossing", 10, "", false, {}},
        LevelWin{"shrine_of_dawn", 8, "", true,
                 {"shrine_anselm", "shrine_defend", "shrine_second_band", "shrine_keeper"}},
        LevelWin{"blackfen", 7, "Mother Sedge", false, {"fen_warning", "fen_witch"}},
        LevelWin{"cinder_keep", 8, "", false, {"keep_walls", "keep_take", "keep_warden"}},
        LevelWin{"ashen_gate", 7, "Vaskar the Pale", false, {"gate_parley", "gate_destroy"}}),
    [](const ::testing::TestParamInfo<LevelWin>& info) { return std::string(info.param.level); });

TEST_F(LevelQuestsGameTest, TheAshenGateIsLostWhenBothHeroesFall) {
  start("ashen_gate", 7);
  LevelEndNotingServices services;
  vorrak::ServiceScope<vorrak::GameSceneServices> scope(&services);
  strikeNamed("Maelis", 1);
  frames(120);
  EXPECT_TRUE(services.modes.empty()) << "one hero is not both";
  strikeNamed("Sir Aldric", 1);
  EXPECT_EQ(pumpToLevelEnd(services), (std::vector<int>{1}));
}

}  // namespace level_quests_game_test
