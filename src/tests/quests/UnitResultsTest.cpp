/*
 * Checks the quest results that act on units, from the attributes that create them to their effect
 * when executed. createResult() turns a tag and attributes into a result, and execute() either
 * calls the result target or changes units directly. The recording target writes its calls as text
 * into a shared log, which the table of cases is compared with. set-unit-value leaves that log
 * empty, so its tests read the units' resources instead. The fixture fills the unit definitions
 * before units are made, because their maxima come from those formulas.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/BattleTestSupport.h"
#include "GxTestSupport.h"
#include "ResultTestSupport.h"
#include "data/LevelEnums.h"
#include "map/HexMap.h"
#include "quests/UnitResults.h"
#include "units/Unit.h"

namespace vorrak::test {
namespace unit_results_test {

/// A 6 x 4 battle map with the named positions "gate" (3, 2) and "well" (1, 1), the side "red"
/// and the definitions "scout" (health 7) and "brute" (health 20, mana 20).
class UnitResultsTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    std::vector<UnitData>& definitions = levelStores().units;
    // Replaces the whole store, so index 0 is the scout and 1 the brute; named() takes these
    // indices.
    definitions = std::vector<UnitData>(2);
    definitions[0].id = "scout";
    definitions[0].statFormulas[kStatMaxHealth] = AbilityFormula("7");
    definitions[1].id = "brute";
    definitions[1].usesMana = true;
    definitions[1].statFormulas[kStatMaxHealth] = AbilityFormula("20");
    definitions[1].statFormulas[kStatMaxMana] = AbilityFormula("20");
    level.points = {{"gate", 3, 2}, {"well", 1, 1}};
    makeMap(6, 4);
    red = addPlayer("red", false);
  }

  /// A living unit of the definition with that name, at full resources.
  Unit* named(const std::string& name, int definition, int x) {
    Unit* unit = addUnit(red, x, 0);
    unit->setName(name);
    // The order matters: the definition is chosen first, the recalculation takes the maxima from
    // it, and the reset then fills the resources up to them. A scout ends with 7 health, a brute
    // with 20 health and 20 mana.
    unit->setDataIndex(definition);
    unit->recalculateStats();
    unit->resetResources(unit);
    return unit;
  }

  Log log;
  // Keeps a pointer to the log, which is declared first and therefore destroyed after it.
  RecordingResultTarget target{&log};
  Player* red = nullptr;
};

// The third entry of a row is the line the target should record; an empty one stands for
// attributes from which no result is kept.
TEST_F(UnitResultsTest, AttributesDecideWhetherAResultIsKeptAndWhatItAsksOfTheBattle) {
  // The name " gate east" resolves to gate and gives 3/2, while an unknown position still yields a
  // result at 0/0. Words for set-aistate must match in case, but unit states match in any case.
  // Flags default to 1 when left out and become 0 for "yes"; the percentage of make-invincible
  // defaults to 0.1.
  const std::vector<ResultCase> cases = {
      {"spawn-pool", {{"id", "wolves"}}, "spawn-pool wolves"},
      {"spawn-pool", {}, ""},
      // Coordinates win over a named position, which is then never looked up.
      {"spawn-list",
       {{"id", "ambush"}, {"x", "4"}, {"y", "5"}, {"positionName", "gate"}},
       "spawn-list ambush 4/5 '' ''"},
      {"spawn-list", {{"id", "ambush"}, {"x", "4"}}, ""},
      {"spawn-list", {{"id", "ambush"}}, ""},
      {"spawn-list",
       {{"id", "ambush"}, {"positionName", " gate east"}, {"faction", "blue"}, {"groupName", "g"}},
       "spawn-list ambush 3/2 'blue' 'g'"},
      {"spawn-list", {{"positionName", "nowhere"}}, "spawn-list  0/0 '' ''"},
      {"set-aistate", {{"name", "orc"}, {"state", "aggressive"}}, "ai orc 2"},
      {"set-aistate", {{"name", "orc"}, {"state", "idle"}}, "ai orc 0"},
      {"set-aistate", {{"name", "orc"}, {"state", "Aggressive"}}, ""},
      {"set-aistate", {{"state", "normal"}}, ""},
      {"set-faction", {{"name", "orc"}, {"id", "red"}}, "faction orc red 1"},
      {"set-faction", {{"name", "orc"}, {"id", "red"}, {"notifyPlayer", "yes"}}, "faction orc red 0"},
      {"set-faction", {{"name", "orc"}}, ""},
      {"make-invincible", {{"name", "orc"}}, "invincible orc 1 0.1"},
      {"make-invincible", {{"name", "orc"}, {"invincible", "yes"}, {"percent", "0.25"}}, "invincible orc 0 0.25"},
      {"make-invincible", {{"invincible", "true"}}, ""},
      {"despawn", {{"name", "orc"}}, "retreat orc ''"},
      {"despawn", {{"name", "orc"}, {"animation", "flee"}}, "retreat orc 'flee'"},
      {"inflict-state-on-heroes", {{"state", "Frozen"}}, "inflict 3"},
      {"cure-state-of-heroes", {{"state", "SILENCED"}}, "cure 1"},
      {"cure-state-of-heroes", {{"state", "shackled"}}, "cure 0"},
      {"set-speech-bubble", {{"name", "sage"}}, "talk sage"},
      {"set-speech-bubble", {}, ""},
      {"select-unit", {}, "select ''"},
      {"select-unit", {{"id", "hero"}}, "select 'hero'"},
  };
  expectResultLines(cases, target, log);
}

TEST_F(UnitResultsTest, AWordThatIsNoUnitStateIsRefusedWithItsLowerCasedValue) {
  for (const char* tag : {"inflict-state-on-heroes", "cure-state-of-heroes"}) {
    SCOPED_TRACE(tag);
    // The word is lower-cased before it is looked up, so "Sleepy" is reported as "sleepy".
    const std::string out = gxtest::captureStdout([&] { EXPECT_FALSE(createResult(tag, {{"state", "Sleepy"}})); });
    EXPECT_NE(out.find("sleepy is not a valid state!"), std::string::npos) << out;
  }
}

TEST_F(UnitResultsTest, SetUnitValueChangesTheLivingUnitsOfTheNameAsAmountOrPercentageOfTheirMaximum) {
  struct Case {
    const char* name;
    QuestAttributes attributes;
    int definition;
    int kind;
    int expected;
  };
  // 50 % of 7 is 3.5 and gives 4. 1 % of 20 is 0.2, which rounds to 0; health is then raised to 1
  // but mana is not, and an explicit 0 % of health stays 0. In the last row the amount 3 is used
  // instead of the 10 that 50 % would give.
  const Case cases[] = {
      {"half of 7 rounds up", {{"resource", "hp"}, {"percent", "50"}}, 0, kResourceHealth, 4},
      {"1 % of 20 health is raised to 1", {{"resource", "hp"}, {"percent", "1"}}, 1, kResourceHealth, 1},
      {"0 % of health is 0", {{"resource", "hp"}, {"percent", "0"}}, 1, kResourceHealth, 0},
      {"1 % of 20 mana stays 0", {{"resource", "mana"}, {"percent", "1"}}, 1, kResourceMana, 0},
      {"the amount wins over the percentage",
       {{"resource", "hp"}, {"value", "3"}, {"percent", "50"}},
       1,
       kResourceHealth,
       3},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    Unit* unit = named("target", row.definition, 0);
    QuestAttributes attributes = row.attributes;
    // The rows leave the name out; without it the result would be refused.
    attributes["name"] = "target";
    std::unique_ptr<Result> result = createResult("set-unit-value", attributes);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->execute(&target));
    EXPECT_EQ(unit->getResource(row.kind), row.expected);
    EXPECT_TRUE(log.empty()) << "the units change without the screen";
    // The unit stays alive on the map, so it is renamed to keep the next row's result from
    // changing it too.
    unit->setName("done");
  }
}

TEST_F(UnitResultsTest, SetUnitValueSkipsDeadUnitsAndRefusesWhatItCannotRead) {
  Unit* living = named("orc", 1, 0);
  Unit* dead = named("orc", 1, 1);
  Unit* other = named("goblin", 1, 2);
  // Killed before the result runs, so its health must stay 0 although its name matches; the goblin
  // keeps its full 20.
  dead->die(nullptr);
  createResult("set-unit-value", {{"name", "orc"}, {"resource", "hp"}, {"value", "5"}})->execute(&target);
  EXPECT_EQ(living->getHealth(), 5);
  EXPECT_EQ(dead->getHealth(), 0);
  EXPECT_EQ(other->getHealth(), 20);
  // Refused in turn for the upper-case resource, for having neither amount nor percentage, and for
  // the missing name.
  for (const QuestAttributes& refused :
       {QuestAttributes{{"name", "orc"}, {"resource", "HP"}, {"value", "5"}},
        QuestAttributes{{"name", "orc"}, {"resource", "hp"}}, QuestAttributes{{"resource", "hp"}, {"value", "5"}}}) {
    EXPECT_FALSE(createResult("set-unit-value", refused));
  }
}

}  // namespace unit_results_test
}  // namespace vorrak::test
