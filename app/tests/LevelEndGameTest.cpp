#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BattleAppTest.h"
#include "GxDirector.h"
#include "battle/BookmarkSavegame.h"
#include "battle/GameScene.h"
#include "battle/LevelFinishMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/PlayerProfile.h"
#include "hud/BattleScreenServices.h"
#include "labels/GxLabelTTF.h"
#include "party/Group.h"
#include "quests/QuestDB.h"
#include "quests/QuestHandler.h"
#include "scenes/LevelEndScene.h"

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

// The tutorial battle of the game, headless on the fixed clock, won by the person.
class LevelEndGameTest : public vorrak::apptest::BattleAppTest {
 protected:
  void SetUp() override {
    BattleAppTest::SetUp();
    options.skipDrawing = true;
  }
  static vorrak::LevelEndScene* levelEnd() {
    gx::GxScene* running = gx::GxDirector::sharedDirector()->getRunningScene();
    if (auto* transition = dynamic_cast<gx::GxTransitionScene*>(running)) running = transition->getInScene();
    return dynamic_cast<vorrak::LevelEndScene*>(running);
  }
};

TEST_F(LevelEndGameTest, AWonTutorialEndsInTheRewardLinesAndTheWorldMapAfterAVictory) {
  launch("tutorial_crossing", "human,computer", true);
  ASSERT_TRUE(pumpToFirstTurnReading(3000));
  WorldMapNotingServices services;
  vorrak::ServiceScope<vorrak::GameSceneServices> scope(&services);
  ASSERT_FALSE(vorrak::Group::getInstance()->isCharacterUnlocked("greymarch_bowman"));
  vorrak::QuestHandler* quests = scene()->getQuestHandler();
  ASSERT_NE(quests->getQuestDB(), nullptr) << "the tutorial's quest file";
  ASSERT_EQ(quests->getQuestDB()->getQuests().size(), 10u);
  EXPECT_TRUE(quests->isQuestSucceeded("tutorial_crossing_reached"));

  // The enemy is beaten: the battle finishes with its reward screen and no battle after it.
  const vorrak::LevelFinishMessage won(vorrak::kMsgLevelFinished, nullptr, true, "");
  vorrak::GameEventDispatcher::getInstance()->dispatch(&won);
  ASSERT_TRUE(pumpUntil([] { return levelEnd() != nullptr; }, 10));
  vorrak::LevelEndScene* shown = levelEnd();
  shown->retain();

  std::vector<std::string> lines;
  auto noteLine = [&] {
    if (!shown->getRewardTextLabel()) return false;
    const std::string text = shown->getRewardTextLabel()->getString();
    if (text != "---" && (lines.empty() || lines.back() != text)) lines.push_back(text);
    return shown->getStep() == 16;
  };
  EXPECT_TRUE(pumpUntil(noteLine, 60 * 120)) << "step " << shown->getStep();
  EXPECT_EQ(lines, (std::vector<std::string>{"You held the stream crossing", "Cross the stream within three rounds"}));
  vorrak::PlayerProfile* profile = vorrak::PlayerProfile::getInstance();
  EXPECT_GE(profile->getPlayerLevel(), 2) << "the reward's experience is a level";
  EXPECT_TRUE(vorrak::Group::getInstance()->isCharacterUnlocked("greymarch_bowman"));
  EXPECT_EQ(profile->getWorldMapMode(), 0);

  shown->onContinuePressed(shown->getContinueButton());
  EXPECT_EQ(services.modes, (std::vector<int>{3}));
  frames(2);
  shown->release();
}

}  // namespace level_end_game_test
