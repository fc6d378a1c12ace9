#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BattleAppTest.h"
#include "BattleStart.h"
#include "GxDirector.h"
#include "battle/DifficultyData.h"
#include "battle/FixedLocationData.h"
#include "battle/GameConfig.h"
#include "data/LevelData.h"
#include "data/PlayerProfile.h"
#include "quests/ProgressResults.h"
#include "quests/Quest.h"
#include "quests/QuestDB.h"
#include "scenes/MainMenuScene.h"

namespace campaign_balance_test {

// The campaign's rewards as a player collects them on the road, from the game's own quest files,
// location table and world-map quests: the tutorial at the main menu's difficulty, then each
// location at the difficulty the world map's quests have raised the campaign to.
class CampaignBalanceTest : public vorrak::apptest::BattleAppTest {
 protected:
  void SetUp() override {
    BattleAppTest::SetUp();
    options.skipDrawing = true;
    launchWith([] {
      vorrak::BattleStart::loadGameData();
      vorrak::FixedLocationData::loadAll();
      gx::GxDirector::sharedDirector()->runWithScene(gx::GxScene::create());
      return true;
    });
  }

  /// One battle of the road: its difficulty, the player's level before and after, and the
  /// experience and gold held after it.
  struct Row {
    std::string battle;
    int difficulty = 0, levelBefore = 0, levelAfter = 0;
    uint64_t xpAfter = 0, goldAfter = 0;
  };

  /// Pays every reward of the quest file (all of its quests won) at the difficulty.
  void play(const std::string& battle, const std::string& questFile, int difficulty) {
    Row row;
    row.battle = battle;
    row.difficulty = difficulty;
    row.levelBefore = m_level;
    if (!questFile.empty()) {
      std::unique_ptr<vorrak::QuestDB> quests = vorrak::QuestDB::create(questFile);
      ASSERT_NE(quests, nullptr) << questFile;
      for (const std::unique_ptr<vorrak::Quest>& quest : quests->getQuests()) {
        if (!quest->reward) continue;
        const int gold = static_cast<int>(quest->reward->gold);
        m_xp += vorrak::GameConfig::computeXpReward(static_cast<uint64_t>(quest->reward->xp), difficulty);
        m_gold += vorrak::GameConfig::computeRandomGoldValue(gold, gold, difficulty);
      }
    }
    while (m_xp >= vorrak::GameConfig::computeXpForLevel(m_level + 1)) ++m_level;
    row.levelAfter = m_level;
    row.xpAfter = m_xp;
    row.goldAfter = m_gold;
    m_rows.push_back(row);
  }
  /// Carries out the campaign-difficulty results of a world-map quest's start and end.
  static void raiseDifficulty(const vorrak::QuestDB& worldMap, const std::string& questId) {
    const vorrak::Quest* quest = worldMap.getQuest(questId);
    ASSERT_NE(quest, nullptr) << questId;
    for (const auto* results : {&quest->onStartedResults, &quest->results}) {
      for (const std::unique_ptr<vorrak::Result>& result : *results) {
        if (auto* raise = dynamic_cast<vorrak::ResultSetCampaignDifficulty*>(result.get())) raise->execute(nullptr);
      }
    }
  }
  std::string table() const {
    std::ostringstream text;
    text << "battle, difficulty, level before, level after, xp, gold\n";
    for (const Row& row : m_rows) {
      text << row.battle << ", " << row.difficulty << ", " << row.levelBefore << ", " << row.levelAfter << ", "
           << row.xpAfter << ", " << row.goldAfter << "\n";
    }
    return text.str();
  }

  int m_level = 1;
  uint64_t m_xp = 0;
  uint64_t m_gold = 0;
  std::vector<Row> m_rows;
};

TEST_F(CampaignBalanceTest, EachBattleOfTheRoadPaysALevelOrTwoAndTheEnemiesGrowAlongIt) {
  ASSERT_EQ(vorrak::PlayerProfile::getInstance()->getCampaignDifficulty(), 0) << "a new profile";
  vorrak::LevelData::Handle tutorial = vorrak::LevelData::findLevel(vorrak::MainMenuScene::kTutorialLevelId);
  ASSERT_NE(tutorial, nullptr);
  play("tutorial", "data/quests/ingame/" + tutorial->text2, vorrak::MainMenuScene::kTutorialDifficulty);

  std::unique_ptr<vorrak::QuestDB> worldMap = vorrak::QuestDB::create("data/quests/worldmap/main.xml");
  ASSERT_NE(worldMap, nullptr);
  raiseDifficulty(*worldMap, "worldmap_opening");
  // Each location in the road's order, with the world-map quest that its victory completes.
  const struct {
    const char* location;
    const char* quest;
  } road[] = {{"greywatch", "wm_greywatch"},       {"millbrook", "wm_millbrook"}, {"ford_of_ash", "wm_ford"},
              {"shrine_of_dawn", "wm_shrine"},     {"blackfen", "wm_blackfen"},   {"frostmere", "wm_frostmere"},
              {"cinder_keep", "wm_keep"},          {"ashen_gate", "wm_gate"}};
  for (const auto& step : road) {
    const std::vector<vorrak::FixedLocationData::Handle> variants = vorrak::FixedLocationData::findAll(step.location);
    ASSERT_FALSE(variants.empty()) << step.location;
    play(step.location, variants.front()->getQuestFilePath(), vorrak::DifficultyData().getLevel());
    raiseDifficulty(*worldMap, step.quest);
  }

  const std::string progression = table();
  for (const Row& row : m_rows) {
    EXPECT_LE(row.levelAfter - row.levelBefore, 2) << row.battle << " pays too much\n" << progression;
  }
  EXPECT_EQ(m_rows.front().levelAfter, 2) << "the first battle pays one level\n" << progression;
  for (size_t i = 2; i < m_rows.size(); ++i) {
    EXPECT_GE(m_rows[i].difficulty, m_rows[i - 1].difficulty) << m_rows[i].battle << "\n" << progression;
  }
  EXPECT_GT(m_rows.back().difficulty, m_rows[1].difficulty) << "the enemies grow\n" << progression;
  EXPECT_GE(m_level, 8) << "the party grows over the campaign\n" << progression;
  // Gold enough to learn an ability and raise one a level on the way.
  const std::vector<int64_t>& prices = vorrak::GameConfig::getDefaultAbilityPrices();
  ASSERT_GE(prices.size(), 2u);
  EXPECT_GE(m_gold, static_cast<uint64_t>(prices[0] + prices[1])) << progression;
}

}  // namespace campaign_balance_test
