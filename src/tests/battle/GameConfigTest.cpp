/*
 * Checks the numbers GameConfig works out: the experience curve, arena rewards, loot, prices,
 * potion healing and the fixed tables. Most of these formulas read player level, bonuses and gold
 * from the shared profile and ask a replaceable query whether an arena battle is running. The
 * tests therefore set that state first and often change it step by step, so the order of lines
 * within a test matters. Fractions are cut off, not rounded, in the expected whole numbers.
 */
#include "BattleTestSupport.h"
#include "GxTestSupport.h"
#include "battle/GameConfig.h"
#include "party/Character.h"
#include "units/Unit.h"
#include "worldmap/Location.h"

namespace vorrak::test {
namespace {

class GameConfigTest : public BattleRulesTest {
 protected:
  void TearDown() override {
    // The query is static and would otherwise tell the next test that an arena battle is running.
    GameConfig::setArenaBattleQuery(nullptr);
    BattleRulesTest::TearDown();
  }
  static PlayerProfile* profile() { return PlayerProfile::getInstance(); }
  static void setArenaRunning(bool running) {
    // Captured by value, because the lambda is called long after this function has returned.
    GameConfig::setArenaBattleQuery([running] { return running; });
  }
};

TEST(GameConfigCurveTest, ExperienceForEachLevel) {
  // The index is the level: 0 and 1 need nothing, and from there the steps grow by 325, 400, 490,
  // 596 and so on.
  const uint64_t expected[] = {0, 0, 325, 725, 1215, 1811, 2531, 3397};
  for (int level = 0; level < 8; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(GameConfig::computeXpForLevel(level), expected[level]);
  }
  // A negative level is treated like level 0.
  EXPECT_EQ(GameConfig::computeXpForLevel(-3), 0u);
  // Far levels stop at the end of the range instead of overflowing.
  EXPECT_EQ(GameConfig::computeXpForLevel(400), UINT64_MAX);
}

TEST_F(GameConfigTest, ArenaRewardsFollowEncountersAndPlayerLevel) {
  struct Case {
    int defeated;
    int playerLevel;
    int gold;
    int experience;
  };
  // For each encounter this is 1000 gold and 400 experience at level 30 and no more than that at
  // 60, and 100 and 40 at level 3. Level 0 still gives 100 and 10, and without a defeated
  // encounter there is nothing.
  for (const Case& c : {Case{10, 30, 10000, 4000}, Case{1, 3, 100, 40}, Case{20, 60, 20000, 8000}, Case{0, 30, 0, 0},
                        Case{2, 0, 200, 20}}) {
    SCOPED_TRACE(std::to_string(c.defeated) + " at " + std::to_string(c.playerLevel));
    profile()->setPlayerLevel(c.playerLevel);
    // Starts at -1, which no case expects, so a reward that was not assigned would be noticed.
    int gold = -1;
    const std::string log =
        gxtest::captureStdout([&] { gold = GameConfig::computeArenaLevelEndGoldReward(c.defeated); });
    EXPECT_EQ(gold, c.gold);
    EXPECT_EQ(GameConfig::computeArenaLevelEndXPReward(c.defeated), c.experience);
    EXPECT_NE(log.find("GameConfig::computeArenaLevelEndGoldReward() encounterDefeated=" + std::to_string(c.defeated) +
                       ", playerLevel=" + std::to_string(c.playerLevel) + ", rewardValue=" + std::to_string(c.gold)),
              std::string::npos)
        << log;
  }
}

TEST_F(GameConfigTest, TheArenaFactorScalesGoldOnlyInAnArena) {
  profile()->setPlayerLevel(40);
  EXPECT_FLOAT_EQ(GameConfig::computeArenaDifficultyFactor(5), 1.0f);
  EXPECT_EQ(GameConfig::computeGoldLoot(100, 10), 218u);  // 100 × 1.0815^10
  setArenaRunning(true);
  // The factor is the given level over the player level, kept between 0.25 and 1: 5 / 40 = 0.125
  // is raised to 0.25, 20 / 40 is 0.5 and 60 / 40 is cut to 1.
  EXPECT_FLOAT_EQ(GameConfig::computeArenaDifficultyFactor(5), 0.25f);
  EXPECT_FLOAT_EQ(GameConfig::computeArenaDifficultyFactor(20), 0.5f);
  EXPECT_FLOAT_EQ(GameConfig::computeArenaDifficultyFactor(60), 1.0f);
  EXPECT_EQ(GameConfig::computeGoldLoot(100, 10), 54u);  // 218 × 0.25
  profile()->setBonus(3);
  EXPECT_EQ(GameConfig::computeGoldLoot(100, 10), 109u);  // doubled before the factor
  // A player level of 0 cannot be divided by, so the factor is 1 although the arena query still
  // says true.
  profile()->setPlayerLevel(0);
  EXPECT_FLOAT_EQ(GameConfig::computeArenaDifficultyFactor(5), 1.0f);
}

TEST_F(GameConfigTest, RewardExperienceGrowsDoublesAndFollowsTheArenaAsLootDoes) {
  profile()->setPlayerLevel(40);
  EXPECT_EQ(GameConfig::computeXpReward(100, 0), 100u);
  EXPECT_EQ(GameConfig::computeXpReward(100, 10), 218u);  // 100 × 1.0815^10
  profile()->setBonus(3);
  // The fraction is cut before the doubling: 218.9 becomes 218 and then 436, not 437.
  EXPECT_EQ(GameConfig::computeXpReward(100, 10), 436u);
  setArenaRunning(true);
  EXPECT_EQ(GameConfig::computeXpReward(100, 10), 109u);  // doubled before the factor 0.25
}

TEST_F(GameConfigTest, RandomGoldGrowsWithTheLevelAndNeverGoesNegative) {
  // Equal bounds leave nothing to chance, so the growth with the level can be checked exactly.
  EXPECT_EQ(GameConfig::computeRandomGoldValue(100, 100, 0), 100u);
  EXPECT_EQ(GameConfig::computeRandomGoldValue(100, 100, 10), 134u);  // × 1.03^10
  // The larger bound is passed first here, and the draw still lies between the two.
  const uint64_t drawn = GameConfig::computeRandomGoldValue(20, 10, 0);
  EXPECT_GE(drawn, 10u);
  EXPECT_LE(drawn, 20u);
  // The result is unsigned, where a negative amount would turn into a huge one, so it stops at 0.
  EXPECT_EQ(GameConfig::computeRandomGoldValue(-50, -50, 3), 0u);
}

TEST_F(GameConfigTest, PricesAndPotions) {
  profile()->setPlayerLevel(1);
  // 150 × 1.03 = 154.5, cut to 154. Fast travel costs one and a half times as much, 231, and for
  // the argument 3 three times that, 693.
  EXPECT_EQ(GameConfig::computeEscapePrice(), 154);
  EXPECT_EQ(GameConfig::computeFastTravelPrice(0), 231);
  EXPECT_EQ(GameConfig::computeFastTravelPrice(3), 693);
  profile()->setPlayerLevel(-20);
  // 150 × 1.03^-20 is about 83, and a price under 100 is replaced by 1500.
  EXPECT_EQ(GameConfig::computeEscapePrice(), 1500);  // below 100
  profile()->setPlayerLevel(110);
  EXPECT_EQ(GameConfig::computeEscapePrice(), 3000);  // while the player holds less than 3500 gold
  // Item 1 is the gold; with 3500 of it the limit of 3000 no longer applies.
  profile()->getInventory()->addCount(1, 3500);
  EXPECT_EQ(GameConfig::computeEscapePrice(), 3874);  // int(1.03^110 × 150)

  // The result is the new health, not the amount healed: a tenth of 1000 is added, and 950 + 100
  // stops at the maximum.
  EXPECT_EQ(GameConfig::computePotionHeal(950, 1000), 1000);
  EXPECT_EQ(GameConfig::computePotionHeal(100, 1000), 200);
  profile()->setBonus(4);
  profile()->setBonus(6);  // not counted while 5 is missing
  // Bonus 4 doubles the share to a fifth: 100 + 200.
  EXPECT_EQ(GameConfig::computePotionHeal(100, 1000), 300);
  profile()->setBonus(5);
  // Now 4, 5 and 6 are complete and all count, which makes the share 80 percent: 100 + 800.
  EXPECT_EQ(GameConfig::computePotionHeal(100, 1000), 900);

  EXPECT_FLOAT_EQ(Character::getHealingPerHour(), 600.0f);
  EXPECT_FLOAT_EQ(Character::getManaHealingPerHour(), 350.0f);
  profile()->setBonus(10);
  EXPECT_FLOAT_EQ(Character::getHealingPerHour(), 1200.0f);
  EXPECT_FLOAT_EQ(Character::getManaHealingPerHour(), 700.0f);
}

// A unit whose knock-outs the test sets.
class KnockedOutUnit : public Unit {
 public:
  // Sets the counter of the base class directly, so no battle has to be played to knock the unit
  // out.
  void setDeaths(int deaths) { m_deathCount = deaths; }
};

TEST_F(GameConfigTest, ARevivePriceCountsTheCharactersAbilitiesAndKnockOuts) {
  character(1, 4);
  KnockedOutUnit unit;
  // The data index ties the unit to the roster entry "hero1", whose ability was set to level 4
  // above.
  unit.setDataIndex(1);
  unit.setDeaths(2);
  // 100 for each ability level, 150 for each knock-out and 850 as a base: 400 + 300 + 850 = 1550.
  EXPECT_EQ(GameConfig::computeRevivePrice(unit), 100 * 4 + 150 * 2 + 850);
  KnockedOutUnit stranger;  // no definition, so no party character
  EXPECT_EQ(GameConfig::computeRevivePrice(stranger), 0);
}

TEST_F(GameConfigTest, EncountersTakeThreeQuartersOfTheLocationsLevel) {
  WorldMapLocationData data;
  Location* plain = Location::create(nullptr, data, 0);
  // Offset index 2 adds 2 to the campaign difficulty, so the location's level is 10, and 7.5 is
  // cut to 7.
  plain->setDifficultyIndex(2);
  profile()->setCampaignDifficulty(8);
  EXPECT_EQ(plain->computeEncounterDifficulty(), DifficultyData(7, 1));  // (8 + 2) × 0.75
  // The argument only sets the index of the result; the level stays 7.
  EXPECT_EQ(plain->computeEncounterDifficulty(3), DifficultyData(7, 3));

  auto fixed = std::make_shared<FixedLocationData>();
  data.fixedData = {fixed};
  Location* located = Location::create(nullptr, data, 0);
  located->setDifficultyIndex(1);
  // Offset index 1 adds nothing to the campaign difficulty of 8.
  EXPECT_EQ(located->computeEncounterDifficulty(), DifficultyData(6, 1));  // no fixed level: 8 × 0.75
}

TEST(GameConfigTablesTest, FixedTables) {
  EXPECT_EQ(GameConfig::getDefaultLootWeights(), (std::map<int32_t, float>{{1, 75.0f}, {3, 15.0f}, {4, 10.0f}}));
  EXPECT_EQ(GameConfig::getDefaultAbilityPrices(), (std::vector<int64_t>{1000, 2000, 4000, 7000, 11000, 16000}));
  ASSERT_EQ(GameConfig::getHealthPotionUpgrades().size(), 3u);
  EXPECT_EQ(GameConfig::getHealthPotionUpgrades()[2].price, 12000);
  // The third upgrade grants bonus 6, the last of the three that computePotionHeal counts.
  EXPECT_EQ(GameConfig::getHealthPotionUpgrades()[2].bonusId, 6);
  EXPECT_EQ(GameConfig::getManaPotionUpgrades()[0].textKey, "T_GAME_SHOP_POTION_MANA");
  EXPECT_EQ(GameConfig::getManaPotionUpgrades()[1].bonusId, 8);
  EXPECT_EQ(GameConfig::getCharacterPrice("ddc0798e-cca5-41d0-a338-3665e79cb76d"), 35000);
  // An id without a price of its own gets the general one.
  EXPECT_EQ(GameConfig::getCharacterPrice("anyone"), 25001);
}

}  // namespace
}  // namespace vorrak::test
