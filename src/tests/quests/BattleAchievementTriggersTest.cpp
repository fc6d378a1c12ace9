/*
 * Checks which battle events move achievement progress and which leave it alone. Most tests call
 * the trigger functions directly with units of three players: a human red one, a computer ally of
 * the same colour and a computer blue enemy. The last two go through the real callers, the
 * services installed for a battle and the arena's default reports, to show that these reach the
 * same triggers. Progress accumulates within a test, so the order of calls matters and expected
 * values are running totals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/BattleTestSupport.h"
#include "abilities/AbilityCastingInfo.h"
#include "abilities/AbilityServices.h"
#include "battle/ArenaHandler.h"
#include "battle/BattleRecorderServices.h"
#include "battle/BattleServices.h"
#include "battle/GameRules.h"
#include "data/AchievementProgress.h"
#include "data/LevelDatabase.h"
#include "data/PlayerProfile.h"
#include "data/UnitData.h"
#include "framework/services/social/SocialGamingManager.h"
#include "quests/BattleAchievementTriggers.h"
#include "units/DamageRecord.h"
#include "units/UnitServices.h"
#include "party/AchievementTriggers.h"

namespace vorrak::test {
namespace battle_achievement_triggers_test {

// These two ids are put into the unit store at index 0 and 1, and tests give a unit one of the
// types by passing that index to unitOf.
constexpr const char* kHealerUnitType = "27828bdc-386b-4e56-b274-ca11c269a163";
constexpr const char* kCutthroatUnitType = "42de46db-4366-4ce4-8082-2a3c21f51e1b";

std::string fullId(const std::string& name) { return kAchievementPrefix + name; }

// An arena that leaves the achievement reports to the defaults.
class PlainArena : public IArenaBattle {
 public:
  const GameRules& getRules() const override { return rules; }
  int getCurrentPlayerIndex() const override { return 0; }
  int getFixedDifficultyLevel() const override { return 1; }
  void setFixedDifficultyLevel(int) override {}
  void startWaveQuests(const std::string&) override {}
  void clearQuests() override {}
  void showObjective(const std::string&, int) override {}
  void removeMarkers() override {}
  std::vector<Player*> getPlayers() const override { return {}; }
  void finishArena() override {}

  // Held by value because getRules returns a reference, which must stay valid as long as the
  // arena.
  GameRules rules;
};

class BattleAchievementTriggersTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    // Drops counts left by earlier tests before the achievements are registered anew, so each test
    // starts from 0.
    clearAchievements();
    initAchievements();
    levelStores().units = std::vector<UnitData>(2);
    levelStores().units[0].id = kHealerUnitType;
    levelStores().units[1].id = kCutthroatUnitType;
    makeMap(12, 4);
    // The shared colour is what makes the first two friends. Only the first is played by a human,
    // which most triggers ask for in the acting unit.
    human = addPlayer("red", false);
    ally = addPlayer("red", true);
    enemy = addPlayer("blue", true);
  }
  void TearDown() override {
    clearAchievements();
    // The manager is a singleton and would otherwise carry over into the next test.
    zqutil::SocialGamingManager::purgeInstance();
    BattleTest::TearDown();
  }
  Unit* unitOf(Player* player, int dataIndex = -1) {
    // The number of units so far picks the tile, row by row: unit 14 lands on x 2, y 1. The 12 x 4
    // map has room for 48.
    Unit* unit = addUnit(player, static_cast<int>(units.size()) % 12, static_cast<int>(units.size()) / 12);
    // Without an index the unit keeps no definition, so it matches neither special type.
    if (dataIndex >= 0) unit->setDataIndex(dataIndex);
    return unit;
  }
  // The result is used unchecked, so the name must belong to a registered achievement.
  static uint32_t progress(const std::string& name) { return findAchievement(fullId(name))->progress; }
  // Only fills in a record; the trigger it is passed to decides whether the amount means healing
  // or damage.
  static DamageRecord heal(float amount, int32_t kind = 0, int32_t flags = 0) {
    DamageRecord record;
    record.kind = kind;
    record.amount = amount;
    record.flags = flags;
    return record;
  }

  Player* human = nullptr;
  Player* ally = nullptr;
  Player* enemy = nullptr;
};

TEST_F(BattleAchievementTriggersTest, SixDeadTargetsOfAnyCastCompleteBodies) {
  struct Case {
    bool aiCaster;
    int dead;
    bool completed;
  };
  // The failing row has to come first, because progress is not reset between rows.
  const Case cases[] = {{false, 5, false}, {true, 6, true}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.dead);
    std::vector<AbilityTarget> targets;
    for (int i = 0; i < row.dead + 1; ++i) {
      Unit* target = unitOf(i % 2 ? human : enemy);
      // State 0 is dead. One target more than the dead stays alive, so the first row has six
      // targets but only five bodies and must not complete.
      target->setState(i < row.dead ? 0 : 1);
      targets.push_back({0, target});
    }
    // The completing cast comes from the computer's unit, which shows that the caster's side does
    // not matter here.
    onAbilityApplied(unitOf(row.aiCaster ? enemy : human), targets);
    EXPECT_EQ(progress("bodies"), row.completed ? 1u : 0u);
  }
}

TEST_F(BattleAchievementTriggersTest, OnlyHealthHealedOnFriendsCounts) {
  Unit* healer = unitOf(human);
  Unit* friendUnit = unitOf(ally, 0);
  Unit* foe = unitOf(enemy);
  onUnitHealed(healer, friendUnit, heal(12.9f));
  // Fractions are cut off, so 12.9 counts as 12.
  EXPECT_EQ(progress("devinehealer"), 12u);
  EXPECT_EQ(progress("collateralhealing"), 12u) << "a unit of the healer type";
  // The healer has no unit type, so this adds to the first achievement but not to the second.
  onUnitHealed(healer, healer, heal(3.0f));
  EXPECT_EQ(progress("devinehealer"), 15u) << "a drain heals its own caster";
  // Each of the next five calls breaks one condition: the kind of record, a hostile target, the
  // quiet flag, a computer healer, no healer at all.
  onUnitHealed(healer, friendUnit, heal(20.0f, 2));
  onUnitHealed(healer, foe, heal(20.0f));
  onUnitHealed(healer, friendUnit, heal(20.0f, 0, DamageRecord::kQuiet));
  onUnitHealed(foe, foe, heal(20.0f));
  onUnitHealed(nullptr, friendUnit, heal(20.0f));
  EXPECT_EQ(progress("devinehealer"), 15u);
  EXPECT_EQ(progress("collateralhealing"), 12u);
}

TEST_F(BattleAchievementTriggersTest, KillsOfHostileUnitsByThePlayerCountByType) {
  Unit* killer = unitOf(human);
  // Counts twice, once for the unit type and once as a defeated enemy. The next kill has no type
  // and adds only to the defeated enemies, which makes 1 and 2 below.
  onUnitKilled(killer, unitOf(enemy, 1));
  onUnitKilled(killer, unitOf(enemy));
  // A friend's death, a kill by the computer and a death without a killer must all leave both
  // counters alone.
  onUnitKilled(killer, unitOf(ally, 1));
  onUnitKilled(unitOf(enemy), unitOf(human, 1));
  onUnitKilled(nullptr, unitOf(enemy, 1));
  EXPECT_EQ(progress("cutthroat"), 1u);
  EXPECT_EQ(PlayerProfile::getInstance()->getEnemiesDefeated(), 2);
}

TEST_F(BattleAchievementTriggersTest, StunsCountOnlyOnHostileUnitsByThePlayer) {
  onUnitStunned(unitOf(human), unitOf(enemy));
  onUnitStunned(unitOf(human), unitOf(ally));
  onUnitStunned(unitOf(enemy), unitOf(human));
  EXPECT_EQ(progress("stunninglooks"), 1u);
}

TEST_F(BattleAchievementTriggersTest, ALethalHitCountsOnlyWhileAReplayIsHeld) {
  Unit* target = unitOf(enemy);
  AbilityCastingInfo cast(nullptr, AbilityProgress("A"), Coordinate{0, 0}, 0, 4);
  // No replay is set up here, so even a hit of 1000 points on an enemy moves nothing.
  onDamageTaken(target, 0, cast, unitOf(human), heal(1000.0f));
  EXPECT_EQ(progress("tasteownsteel"), 0u);
}

TEST_F(BattleAchievementTriggersTest, TheLastSurvivorAndArenaCountersFollowTheirThresholds) {
  // Each threshold is tried one below and then exactly on it: 4 and 5 revivals, 9 and 10 kills.
  onUnitRevived(4);
  EXPECT_EQ(progress("staydown"), 0u);
  onUnitRevived(5);
  EXPECT_EQ(progress("staydown"), 1u);
  onArenaKillsInTurn(9);
  EXPECT_EQ(progress("dominating"), 0u);
  onArenaKillsInTurn(10);
  EXPECT_EQ(progress("dominating"), 1u);
  onArenaWon(false, true, false);
  EXPECT_EQ(progress("immortals"), 0u) << "a tutorial arena";
  onArenaWon(false, false, false);
  EXPECT_EQ(progress("immortals"), 1u);
}

TEST_F(BattleAchievementTriggersTest, NegativeCountsMoveNothing) {
  // Progress is unsigned, so -5 taken over unchanged would become 4294967291 and complete the
  // achievement at once.
  onScriptGoldGained(-5);
  onLevelEndSurvivors(-1);
  EXPECT_EQ(progress("comfortablyoff"), 0u) << "a negative count must not wrap around to the target";
  EXPECT_EQ(progress("timeofneed"), 0u);
  onScriptGoldGained(250);
  EXPECT_EQ(progress("comfortablyoff"), 250u);
}

TEST_F(BattleAchievementTriggersTest, TheBattlesServicesPassItsEventsOn) {
  Unit* healer = unitOf(human);
  Unit* killed = unitOf(enemy, 1);
  std::vector<AbilityTarget> targets;
  for (int i = 0; i < 6; ++i) {
    targets.push_back({0, unitOf(enemy)});
    targets.back().unit->setState(0);
  }
  {
    // The services are in force only while this object lives, so the closing brace ends the
    // counting.
    BattleServices battle;
    installBattleRecorderServices(battle);
    UnitServices::get().onUnitHealed(healer, *healer, heal(12.9f));
    UnitServices::get().onUnitRevived(*healer, 5);
    UnitServices::get().onUnitKilled(healer, *killed);
    AbilityServices::get().onCastFinished(unitOf(enemy), targets);
  }
  // Counted, this would raise the total from 12 to 17.
  UnitServices::get().onUnitHealed(healer, *healer, heal(5.0f));
  EXPECT_EQ(progress("devinehealer"), 12u) << "outside a battle nothing is counted";
  EXPECT_EQ(progress("staydown"), 1u);
  EXPECT_EQ(progress("cutthroat"), 1u);
  EXPECT_EQ(progress("bodies"), 1u);
}

TEST_F(BattleAchievementTriggersTest, TheArenaReportsItsStreaksWavesAndEnd) {
  PlainArena arena;
  // PlainArena overrides none of the reporting methods called here, so the base class defaults are
  // what is tested.
  arena.offerKillStreak(9);
  EXPECT_EQ(progress("dominating"), 0u);
  arena.offerKillStreak(10);
  EXPECT_EQ(progress("dominating"), 1u);
  // A single wave moves two achievements by one step each.
  arena.progressWaveCount();
  EXPECT_EQ(progress("agoodrun"), 1u);
  EXPECT_EQ(progress("kingofthetournament"), 1u);
  // The two ends differ only in their flags: this one credits "lastsurvivor" and not "immortals",
  // the later one credits "immortals".
  arena.evaluateArenaEnd(false, true);
  EXPECT_EQ(progress("immortals"), 0u);
  EXPECT_EQ(progress("lastsurvivor"), 1u);
  arena.evaluateArenaEnd(true, false);
  EXPECT_EQ(progress("immortals"), 1u);
}

}  // namespace battle_achievement_triggers_test
}  // namespace vorrak::test
