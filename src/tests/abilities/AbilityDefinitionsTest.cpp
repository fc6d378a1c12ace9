/*
 * Checks what an ability definition answers from its own data: upgrade prices, unlocking, resource
 * costs and the combined outcome of its effects. The tests edit definitions directly in the loaded
 * level tables and then query them. An AbilityProgress supplies the ability level, which selects
 * the level entry and feeds the cost formulas. The effect test predicts first and invokes
 * afterwards on the same unit, so the two results can be compared.
 */
#include <gtest/gtest.h>

#include "EffectTestSupport.h"
#include "party/Character.h"

namespace vorrak::test {
namespace {

// Adds the requirement texts to the effect fixture. Their placeholders {LEVEL} and {ABILITY} are
// filled in by the code under test, so the expected strings depend on these patterns.
class AbilityDefinitionsTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    getTextTable()["T_GAME_ABILITY_SCREEN_UNLOCK_AT_LVL"] = "Reach level {LEVEL}";
    getTextTable()["T_GAME_ABILITY_SCREEN_UNLOCK_ABILITY_NEEDED"] = "{ABILITY} at level {LEVEL}";
    getTextTable()["T_ABILITY_B"] = "Shield Wall";
  }
  void TearDown() override {
    // The text table is not a member of the fixture, so the added keys are taken out here before
    // they can affect other tests.
    for (const char* key :
         {"T_GAME_ABILITY_SCREEN_UNLOCK_AT_LVL", "T_GAME_ABILITY_SCREEN_UNLOCK_ABILITY_NEEDED", "T_ABILITY_B"}) {
      getTextTable().erase(key);
    }
    EffectTest::TearDown();
  }

  static AbilityData& abilityAt(size_t index) { return levelStores().abilities[index]; }
  // With the defaults an entry requires no other ability, and its price of 0 stands for the
  // default price of its level.
  static AbilityLevelEntry entry(int playerLevel, const std::string& abilityId = std::string(), int abilityLevel = 0,
                                 int64_t price = 0) {
    return AbilityLevelEntry{playerLevel, abilityId, abilityLevel, price};
  }
};

// getNextUpgradePrice takes the current level and gives the price of the one above: 1000 at level
// 0, 16000 at level 5. The answer -1 means there is no such step, at the top or below 0, and
// differs from the real price 0 of level 0.
TEST_F(AbilityDefinitionsTest, WithoutEntriesTheLadderHasSixLevelsAtTheDefaultPrices) {
  const AbilityData& plain = abilityAt(0);
  EXPECT_EQ(6, plain.getMaxLevel());
  const int64_t prices[] = {0, 1000, 2000, 4000, 7000, 11000, 16000};
  for (int level = 0; level <= 6; ++level) EXPECT_EQ(prices[level], plain.getUpgradePrice(level)) << level;
  EXPECT_EQ(1000, plain.getNextUpgradePrice(0));
  EXPECT_EQ(16000, plain.getNextUpgradePrice(5));
  EXPECT_EQ(-1, plain.getNextUpgradePrice(6));
  EXPECT_EQ(-1, plain.getNextUpgradePrice(-1));
  EXPECT_EQ(nullptr, plain.getLevelEntry(1));
}

// Level n uses entry n - 1, so the 2500 in the second entry belongs to level 2. Once entries exist
// their number sets the maximum, here 7 instead of the default 6.
TEST_F(AbilityDefinitionsTest, AnEntrysOwnPriceWinsAndZeroTakesTheDefault) {
  AbilityData& ability = abilityAt(0);
  ability.levelEntries = {entry(1), entry(1, "", 0, 2500), entry(1), entry(1), entry(1), entry(1), entry(1, "", 0, 0)};
  EXPECT_EQ(7, ability.getMaxLevel());
  EXPECT_EQ(1000, ability.getUpgradePrice(1));
  EXPECT_EQ(2500, ability.getUpgradePrice(2));
  EXPECT_EQ(2500, ability.getNextUpgradePrice(1));
  EXPECT_EQ(16000, ability.getUpgradePrice(7));  // beyond the defaults: the last one
  EXPECT_EQ(&ability.levelEntries[1], ability.getLevelEntry(2));
  EXPECT_EQ(nullptr, ability.getLevelEntry(8));
  EXPECT_EQ(-1, ability.getNextUpgradePrice(7));
}

// Abilities are compared by the price of their highest level. table[1] reaches 30000 at level 1
// and table[3] at level 2, a tie that goes to the lower index; a ladder without entries ends at
// 16000 and loses to both.
TEST_F(AbilityDefinitionsTest, TheMostValuableAbilityCostsMostAtItsTopAndTheEarlierWinsATie) {
  std::vector<AbilityData>& table = levelStores().abilities;
  table[1].levelEntries = {entry(1, "", 0, 30000)};
  table[3].levelEntries = {entry(1), entry(1, "", 0, 30000)};
  EXPECT_EQ(&table[1], AbilityData::getMostValuable());
  table.clear();
  EXPECT_EQ(nullptr, AbilityData::getMostValuable());
}

// Level 2 asks for player level 5 and for B at level 2, and both have to be met. Level 0 is open
// to everyone, while a level without an entry stays locked however high the player is, as level 3
// does at player level 99.
TEST_F(AbilityDefinitionsTest, UnlockingTakesThePlayerLevelAndTheRequiredAbility) {
  AbilityData& ability = abilityAt(0);
  ability.levelEntries = {entry(0), entry(5, "B", 2)};
  AbilityProgress held("B");
  held.setLevel(2);
  AbilityProgress low("B");
  low.setLevel(1);
  struct Case {
    const char* name;
    int level;
    int playerLevel;
    std::vector<AbilityProgress> progress;
    bool unlocked;
  };
  const Case cases[] = {
      {"level 0", 0, 0, {}, true},
      {"no requirement", 1, 0, {}, true},
      {"above the maximum", 3, 99, {held}, false},
      {"player level", 2, 4, {held}, false},
      {"ability too low", 2, 5, {low}, false},
      {"ability not held", 2, 5, {}, false},
      {"all met", 2, 5, {held}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.unlocked, ability.isLevelUnlocked(c.level, c.playerLevel, c.progress)) << c.name;
}

// The level asked about comes from the progress argument: level 2 reads the second entry, which
// wants player level 5 and B at level 3. Each missing item gives one line that ends in a line
// break, and an empty text means nothing is missing.
TEST_F(AbilityDefinitionsTest, TheRequirementTextListsWhatIsMissingPlayerLevelFirst) {
  AbilityData& ability = abilityAt(0);
  abilityAt(1).nameKey = "T_ABILITY_B";
  ability.levelEntries = {entry(0), entry(5, "B", 3), entry(5, "E", 3)};
  Character knight(levelStores().units[0]);  // holds A (level 1), B, C, D and P
  AbilityProgress second("A");
  second.setLevel(2);
  EXPECT_EQ("Reach level 5\nShield Wall at level 3\n", ability.createUnlockRequirementText(knight, 4, second));
  EXPECT_EQ("Shield Wall at level 3\n", ability.createUnlockRequirementText(knight, 5, second));
  // The loop works on references, so raising B changes the knight himself and the same question
  // then has an empty answer.
  for (AbilityProgress& progress : knight.getAbilityProgressList()) {
    if (progress.getAbilityId() == "B") progress.setLevel(3);
  }
  EXPECT_EQ("", ability.createUnlockRequirementText(knight, 5, second));
  // E is not one of a knight's abilities: only the player level can be missing.
  AbilityProgress third("A");
  third.setLevel(3);
  EXPECT_EQ("Reach level 5\n", ability.createUnlockRequirementText(knight, 1, third));
  // Without an entry for the level, and for level 0, nothing is missing.
  EXPECT_EQ("", ability.createUnlockRequirementText(knight, 1, AbilityProgress("A")));
  AbilityProgress beyond("A");
  beyond.setLevel(9);
  EXPECT_EQ("", ability.createUnlockRequirementText(knight, 1, beyond));
}

TEST_F(AbilityDefinitionsTest, CostsAreTheFormulasAsWholeNumbers) {
  AbilityData& ability = abilityAt(0);
  ability.resourceCosts[1] = AbilityFormula("2.9");
  ability.resourceCosts[2] = AbilityFormula("ability_level * 3 + 0.5");
  AbilityProgress progress("A");
  progress.setLevel(4);
  EXPECT_EQ((std::map<int, int>{{1, 2}, {2, 12}}), ability.getResourceCosts(caster, progress));
  EXPECT_FLOAT_EQ(12.0f, ability.getResourceCost(caster, progress, 2));
  EXPECT_FLOAT_EQ(0.0f, ability.getResourceCost(caster, progress, 0));
  EXPECT_TRUE(ability.checkCastConditions(caster, targetsOf({})));
}

// The definition's sums and checks run over its main effects in list order.
TEST_F(AbilityDefinitionsTest, EffectSumsRunOverTheMainEffectsInOrder) {
  AbilityData& ability = abilityAt(0);
  auto burn = makeEffect<DamageEffect>(1);
  burn->resourceKind = 2;
  burn->amount.setExpression("3");
  auto restore = makeEffect<RegenerateEffect>(1);
  restore->resourceKind = 2;
  restore->amount.setExpression("1");
  auto show = makeEffect<VisualEffectEffect>(1);
  show->visualEffectId = 7;
  ability.effects.push_back(std::move(burn));
  ability.effects.push_back(std::move(restore));
  auto channelled = makeEffect<VisualEffectEffect>(1);
  // An id other than the main effect's 7 lets the task log tell which of the two lists was run.
  channelled->visualEffectId = 8;
  ability.channelEffects.push_back(std::move(channelled));
  ability.effects.push_back(std::move(show));

  // Mana 10: the damage leaves 7, the restoration (not held to the maximum) 8; health untouched.
  const std::map<int, int> predicted = ability.predictResources(enemy, caster, targetsOf({}, 1, &ability));
  // Key 2 is mana and key 0 is health; a resource that no effect touches is still reported, with
  // its current value.
  EXPECT_EQ(8, predicted.at(2));
  EXPECT_EQ(40, predicted.at(0));
  // Predicting must change nothing, so no effect result has been recorded yet.
  EXPECT_TRUE(results.empty());

  float sum = 0.0f;
  for (const auto& effect : ability.effects)
    sum += effect->computeBenefit(caster, targetsOf({{enemy, 0}}, 1, &ability));
  EXPECT_FLOAT_EQ(sum, ability.computeBenefit(caster, targetsOf({{enemy, 0}}, 1, &ability)));
  EXPECT_TRUE(ability.checkCastConditions(caster, targetsOf({}, 1, &ability)));

  Log tasks;
  TaskRecorder::attach(enemy, &tasks, {OBJECT_TASK_SHOW_EFFECT});
  ability.invokeEffects(caster, targetsOf({{enemy, 0}}, 1, &ability));
  EXPECT_EQ(8, enemy->getMana());
  // One result for each main effect, the visual one included. The channel effect is absent because
  // invokeEffects leaves its list alone.
  EXPECT_EQ((Log{"enemy 0", "enemy 0", "enemy 0"}), results);
  ability.invokeChannelEffects(caster, targetsOf({{enemy, 0}}, 1, &ability));
  EXPECT_EQ((Log{"task 126 7 0", "task 126 8 0"}), tasks);
}

}  // namespace
}  // namespace vorrak::test
