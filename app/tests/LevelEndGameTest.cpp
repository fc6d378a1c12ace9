#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BattleAppTest.h"
#include "GxDirector.h"
#include "battle/BookmarkSavegame.h"
#include "battle/GameScene.h"
#include "battle/Player.h"
#include "data/InventoryManager.h"
#include "data/PlayerProfile.h"
#include "hud/BattleScreenServices.h"
#include "labels/GxLabelTTF.h"
#include "party/Group.h"
#include "quests/QuestDB.h"
#include "quests/QuestHandler.h"
#include "scenes/LevelEndScene.h"
#include "scenes/MainMenuScene.h"
#include "units/Unit.h"

namespace level_end_game_test {

/// The battle's services as the game installs them, with a world map that is only noted: its
/// scene comes later.
class WorldMapNotingServices : public vorrak::BattleScreenServices {
 public:
  gx::GxScene* createWorldmapLoader(int mode, std::shared_ptr<vorrak::BookmarkSavegame> bookmark) override {
    modes.push_back(mode);
    return gx::GxScene::create();
  }
  std::vector<int> modes;
};

// The tutorial battle of the game, headless on the fixed clock, played by the person.
class LevelEndGameTest : public vorrak::apptest::BattleAppTest {
 protected:
  void SetUp() override {
    BattleAppTest::SetUp();
    options.skipDrawing = true;
    launch("tutorial_crossing", "human,computer", true);
    ASSERT_TRUE(pumpToFirstTurnReading(3000));
    vorrak::QuestHandler* quests = scene()->getQuestHandler();
    ASSERT_NE(quests->getQuestDB(), nullptr) << "the tutorial's quest file";
    ASSERT_EQ(quests->getQuestDB()->getQuests().size(), 10u);
    ASSERT_FALSE(vorrak::Group::getInstance()->isCharacterUnlocked("greymarch_bowman"));
    ASSERT_FALSE(vorrak::PlayerProfile::getInstance()->getArenaUnlocked());
  }
  static vorrak::LevelEndScene* levelEnd() {
    gx::GxScene* running = gx::GxDirector::sharedDirector()->getRunningScene();
    if (auto* transition = dynamic_cast<gx::GxTransitionScene*>(running)) running = transition->getInScene();
    return dynamic_cast<vorrak::LevelEndScene*>(running);
  }
  /// The reward lines the level end shows, in order, once it has come to its last step.
  std::vector<std::string> rewardLines(vorrak::LevelEndScene* shown) {
    std::vector<std::string> lines;
    auto noteLine = [&] {
      if (!shown->getRewardTextLabel()) return false;
      const std::string text = shown->getRewardTextLabel()->getString();
      if (text != "---" && (lines.empty() || lines.back() != text)) lines.push_back(text);
      return shown->getStep() == 16;
    };
    EXPECT_TRUE(pumpUntil(noteLine, 60 * 120)) << "step " << shown->getStep();
    return lines;
  }
};

TEST_F(LevelEndGameTest, AWonTutorialEndsInTheRewardLinesAndTheWorldMapAfterAVictory) {
  WorldMapNotingServices services;
  vorrak::ServiceScope<vorrak::GameSceneServices> scope(&services);
  EXPECT_FALSE(scene()->getQuestHandler()->isQuestSucceeded("tutorial_crossing_reached"))
      << "the crossing pays for a won battle only";
  // Paid at the difficulty the main menu starts a new profile's tutorial with.
  scene()->setFixedDifficultyLevel(vorrak::MainMenuScene::kTutorialDifficulty);
  vorrak::PlayerProfile* profile = vorrak::PlayerProfile::getInstance();
  const uint64_t goldBefore = profile->getInventory()->getCount(vorrak::kItemGold);

  // The enemy is beaten: the battle finishes with its reward screen and no battle after it.
  ASSERT_TRUE(winTutorial());
  ASSERT_TRUE(pumpUntil([] { return levelEnd() != nullptr; }, 10));
  vorrak::LevelEndScene* shown = levelEnd();
  shown->retain();

  EXPECT_EQ(rewardLines(shown),
            (std::vector<std::string>{"You held the stream crossing", "Cross the stream within three rounds"}));
  EXPECT_EQ(profile->getPlayerLevel(), 2) << "the first battle's experience is one level";
  EXPECT_LT(profile->getInventory()->getCount(vorrak::kItemGold) - goldBefore, 1000u)
      << "the first battle's gold is less than an ability";
  EXPECT_TRUE(vorrak::Group::getInstance()->isCharacterUnlocked("greymarch_bowman"));
  EXPECT_TRUE(profile->getArenaUnlocked());
  EXPECT_EQ(profile->getWorldMapMode(), 0);

  shown->onContinuePressed(shown->getContinueButton());
  EXPECT_EQ(services.modes, (std::vector<int>{3}));
  frames(2);
  shown->release();
}

// Sir Aldric falls: the battle is lost and its level end lists the missed swift crossing only;
// the crossing's experience, gold, bowman and arenas stay with a won battle.
TEST_F(LevelEndGameTest, ALostTutorialPaysNoneOfTheWinsRewardsAndUnlocks) {
  WorldMapNotingServices services;
  vorrak::ServiceScope<vorrak::GameSceneServices> scope(&services);
  vorrak::PlayerProfile* profile = vorrak::PlayerProfile::getInstance();
  const int level = profile->getPlayerLevel();
  const auto counts = profile->getInventory()->getCounts();

  vorrak::Unit* killer = nullptr;
  for (vorrak::Unit* unit : scene()->getPlayers().at(1)->getUnitsCopy()) {
    if (!killer && unit->isAlive()) killer = unit;
  }
  ASSERT_NE(killer, nullptr);
  const std::vector<vorrak::Unit*> aldric = vorrak::Unit::findByName("Sir Aldric");
  ASSERT_EQ(aldric.size(), 1u);
  aldric[0]->setResource(vorrak::kResourceHealth, 0, killer);
  ASSERT_TRUE(pumpUntil([] { return levelEnd() != nullptr; }, 60 * 30)) << "the fallen knight ends the battle";
  vorrak::LevelEndScene* shown = levelEnd();
  shown->retain();

  EXPECT_EQ(rewardLines(shown), (std::vector<std::string>{"Cross the stream within three rounds"}));
  EXPECT_EQ(profile->getPlayerLevel(), level);
  EXPECT_EQ(profile->getInventory()->getCounts(), counts) << "no experience and no gold";
  EXPECT_FALSE(vorrak::Group::getInstance()->isCharacterUnlocked("greymarch_bowman"));
  EXPECT_FALSE(profile->getArenaUnlocked());

  shown->onContinuePressed(shown->getContinueButton());
  EXPECT_EQ(services.modes, (std::vector<int>{2})) << "back to the world map, the battle bookmarked";
  frames(2);
  shown->release();
}

}  // namespace level_end_game_test
