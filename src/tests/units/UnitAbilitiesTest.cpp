/*
 * Checks how a unit spends its points on abilities when its level rises, when an ability may be
 * used, and how the progress list grows or is filled from a character. The ability list of the
 * shared definition is changed before a unit is made from it. The progress list is compared as
 * text such as "A1 B0 ", which covers order and levels at once. Random leveling draws from one
 * global generator, so tests that depend on it seed it first.
 */
#include <functional>

#include "UnitTestSupport.h"
#include "core/FlagHandler.h"
#include "core/RandomGenerator.h"
#include "party/Character.h"
#include "units/TaskTypes.h"

namespace vorrak::test {
namespace {

class UnitAbilitiesTest : public UnitTest {
 protected:
  /// The knight's definition with the first `count` abilities.
  void useAbilities(size_t count) {
    std::vector<const AbilityData*>& abilities = levelStores().units[0].abilities;
    abilities.clear();
    for (size_t i = 0; i < count; ++i) abilities.push_back(ability(i));
  }
  static std::string levels(const Unit* unit) {
    std::string text;
    for (const AbilityProgress& entry : unit->getAbilityProgressList()) {
      text += entry.getAbilityId() + std::to_string(entry.getLevel()) + " ";
    }
    return text;
  }
};

TEST_F(UnitAbilitiesTest, ARisingLevelBuysARoundedUpSixthOfItsAbilityLevels) {
  struct Row {
    size_t abilities;
    int level;
    const char* levels;  // mode 1: the first candidate with the lowest level first
  };
  // The points are abilities times level, divided by six and rounded up, less one. Six abilities
  // at level 10 give 65 / 6 - 1 = 9 points, which with A's starting level make a sum of 10. One
  // ability at level 40 gets 6 points but can use only five of them to rise from 1 to 6.
  const Row rows[] = {
      {3, 4, "A1 B1 C0 "},  // (12 + 5) / 6 - 1 = 1 point
      {6, 1, "A1 B0 C0 D0 E0 F0 "},
      {6, 10, "A2 B2 C2 D2 E1 F1 "},  // 9 points
      {1, 40, "A6 "},                 // no level above the sixth
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.abilities) + " abilities at level " + std::to_string(row.level));
    useAbilities(row.abilities);
    Unit* unit = makeUnit(0);
    // Health is lowered first, so that 40 afterwards can only come from the reset.
    unit->setHealth(5);
    unit->autoLevel(row.level, 0, 1);
    EXPECT_EQ(levels(unit), row.levels);
    EXPECT_EQ(unit->getCharacterLevel(), row.level);
    EXPECT_EQ(unit->getHealth(), 40);  // resources reset
  }
}

TEST_F(UnitAbilitiesTest, RandomLevelingDrawsOnceFromTheGlobalGeneratorPerPointWithAChoice) {
  useAbilities(6);
  Unit* unit = makeUnit(0);
  RandomGenerator::getGlobal() = RandomGenerator(1234);
  unit->autoLevel(4, 1, 0);  // 3 points, none reaching the sixth level
  const std::string first = levels(unit);
  // A second generator with the same seed repeats the expected draws. Equal states show that
  // autoLevel drew once for each of its 3 points, (24 + 5) / 6 - 1.
  RandomGenerator expected(1234);
  for (int i = 0; i < 3; ++i) expected.nextIntInRange(0, 5);  // six candidates for each point
  EXPECT_EQ(RandomGenerator::getGlobal().getState(), expected.getState());
  EXPECT_EQ(unit->getLevelFlag(), 1);

  // The same seed gives the same levels although the unit was already leveled: autoLevel starts
  // again from the base levels instead of adding to the old ones.
  RandomGenerator::getGlobal() = RandomGenerator(1234);
  unit->autoLevel(4, 0, 0);
  EXPECT_EQ(levels(unit), first);
  // The 3 points and A's starting level sum to 4.
  unit->updateCharacterLevel();
  EXPECT_EQ(unit->getCharacterLevel(), 4);

  // One candidate needs no draw; an unknown mode spends nothing.
  useAbilities(1);
  const uint64_t before = RandomGenerator::getGlobal().getState();
  // (12 + 5) / 6 - 1 = 1 point, which takes A from 1 to 2. The next call starts over, so mode 2
  // leaves A at 1.
  unit->autoLevel(12, 0, 0);
  EXPECT_EQ(levels(unit), "A2 ");
  EXPECT_EQ(RandomGenerator::getGlobal().getState(), before);
  unit->autoLevel(12, 0, 2);
  EXPECT_EQ(levels(unit), "A1 ");
}

TEST_F(UnitAbilitiesTest, LevelingFollowsTheUnlockRulesOfEachLevel) {
  useAbilities(2);
  // B's first level needs character level 5 and A at level 2.
  levelStores().abilities[1].levelEntries = {{5, "A", 2, 0}};
  Unit* unit = makeUnit(0);
  unit->autoLevel(4, 0, 1);  // (8 + 5) / 6 - 1 = 1 point; B is locked, so A takes it
  EXPECT_EQ(levels(unit), "A2 B0 ");
  unit->autoLevel(6, 0, 1);  // 1 point: A to 2 first, nothing left for B
  EXPECT_EQ(levels(unit), "A2 B0 ");
  // (18 + 5) / 6 - 1 = 2 points, counted from A1 B0 again. The first point makes B available for
  // the second, so the unlock rules are tested anew for each point.
  unit->autoLevel(9, 0, 1);  // 2 points: A to 2 (lowest is B, locked), then B opens
  EXPECT_EQ(levels(unit), "A2 B1 ");
}

TEST_F(UnitAbilitiesTest, UsabilityIsTestedInItsOrder) {
  FlagHandler flags;
  makeMap(3, 3, &flags);
  struct Row {
    const char* name;
    const AbilityData* ability;
    std::function<void(Unit*)> setUp;
    int code;
  };
  // Rows with two obstacles show which is tested first: an ability not learned is reported before
  // death, death before silence, and missing action points before a cooldown.
  const Row rows[] = {
      {"usable", ability(1), [](Unit*) {}, Unit::kUsable},
      {"the fourth ability", ability(3), [](Unit*) {}, Unit::kSlotDisabled},
      {"not in the list", ability(4), [](Unit*) {}, Unit::kSlotDisabled},
      {"a slot locked by the rules", ability(1), [&flags](Unit*) { flags.setFlag(FlagHandler::kAbilitySlot2, true); },
       Unit::kSlotDisabled},
      {"not learned before dead", ability(2),
       [](Unit* unit) {
         // The loop below gives the first four abilities level 1 before the setup runs, so this
         // one has to be unlearned again.
         unit->setAbilityLevel(ability(2), 0);
         unit->setHealth(0);
       },
       Unit::kNotLearned},
      {"dead before silenced", ability(1),
       [](Unit* unit) {
         unit->setBaseStateFlags(2);
         unit->recalculateStats();
         unit->setHealth(0);
       },
       Unit::kDead},
      {"frozen", ability(1),
       [](Unit* unit) {
         unit->setBaseStateFlags(8);
         unit->recalculateStats();
       },
       Unit::kCastingBlocked},
      {"shackled still casts", ability(1),
       [](Unit* unit) {
         unit->setBaseStateFlags(1);
         unit->recalculateStats();
       },
       Unit::kUsable},
      {"mana 4 against 4.5", ability(0), [](Unit* unit) { unit->setResource(2, 4, unit); }, Unit::kNotEnoughMana},
      {"mana 5 against 4.5, one action point against 2", ability(0),
       [](Unit* unit) {
         unit->setResource(2, 5, unit);
         unit->setResource(1, 1, unit);
       },
       Unit::kNotEnoughActionPoints},
      {"equal costs pass", ability(0),
       [this](Unit*) {
         // This raises the mana cost to what a new unit holds, so the cost check must refuse only
         // when the resource is lower than the cost.
         services.costs[{"A", 2}] = 10.0f;
       },
       Unit::kUsable},
      {"cooldown after costs", ability(0),
       [](Unit* unit) {
         unit->getCooldownHandler()->setCooldown(ability(0), 2);
         unit->setResource(1, 0, unit);
       },
       Unit::kNotEnoughActionPoints},
      {"cooldown", ability(1), [](Unit* unit) { unit->getCooldownHandler()->setCooldown(ability(1), 2); },
       Unit::kOnCooldown},
      {"cast conditions", ability(1), [this](Unit*) { services.refusedAbilities.insert("B"); },
       Unit::kConditionsRefuse},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The flags, refusals and costs are shared by the rows and changed by their setups, so they
    // are reset here, before the setup of the row runs.
    flags.setFlag(FlagHandler::kAbilitySlot2, false);
    services.refusedAbilities.clear();
    services.costs = {{{"A", 2}, 4.5f}, {{"A", 1}, 2.0f}};
    Unit* unit = makeUnit(0);
    for (size_t i = 0; i < 4; ++i) unit->setAbilityLevel(ability(i), 1);
    row.setUp(unit);
    EXPECT_EQ(unit->checkAbilityUsable(row.ability), row.code);
  }
}

TEST_F(UnitAbilitiesTest, TheListGrowsBySettingALevelAndSumsToTheCharacterLevel) {
  Unit* unit = makeUnit(0);
  Log tasks;
  TaskRecorder::attach(unit, &tasks, {OBJECT_TASK_SKIN_CHANGED});
  unit->setAbilityProgressList({AbilityProgress("B"), AbilityProgress("A")});
  unit->setAbilityLevel(ability(0), 3);
  // P is not in the list yet, so it goes to the end, while A above kept its place. Indexes follow
  // this list and not the definition: A is at 1. The levels 0, 3 and 2 sum to the character level
  // 5.
  unit->setAbilityLevel(ability(6), 2);  // the passive, appended
  EXPECT_EQ(levels(unit), "B0 A3 P2 ");
  EXPECT_EQ(tasks.size(), 3u);  // every change refreshes the effects
  unit->updateCharacterLevel();
  EXPECT_EQ(unit->getCharacterLevel(), 5);
  EXPECT_EQ(unit->getAbilityIndex(ability(0)), 1);
  EXPECT_EQ(unit->getAbilityIndex(ability(3)), -1);
  EXPECT_EQ(unit->getAbilityProgress(ability(0)).getLevel(), 3);
  EXPECT_EQ(unit->getAbilityProgress(ability(3)).getAbilityId(), "");  // the shared empty entry
  EXPECT_EQ(unit->getAbilityAt(1), ability(0));
  EXPECT_EQ(unit->getAbilityAt(2), nullptr);  // P is no ability of the definition's list
  EXPECT_EQ(unit->getAbilityAt(3), nullptr);
}

TEST_F(UnitAbilitiesTest, AHeroTakesAtMostThreeOfItsCharactersLearnedAbilities) {
  useAbilities(4);
  Character character(levelStores().units[0]);  // A1 B0 C0 D0 P0
  struct Row {
    std::vector<int> characterLevels;  // A B C D
    std::vector<AbilityProgress> held;
    const char* result;
  };
  // Entries already held keep their place and level and count towards the three: with B held at 0,
  // A and C are appended and D finds no room. Abilities the character has at level 0 are passed
  // over. With two held and only one learned, nothing is added.
  const Row rows[] = {
      {{2, 1, 1, 1}, {}, "A2 B1 C1 "},
      {{2, 1, 1, 1}, {AbilityProgress("B")}, "B0 A2 C1 "},
      {{1, 0, 0, 0}, {}, "A1 "},
      {{1, 0, 0, 0}, {AbilityProgress("C"), AbilityProgress("D")}, "C0 D0 "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.result);
    std::vector<AbilityProgress>& list = character.getAbilityProgressList();
    // The character is shared by the rows, so all four levels are written each time.
    for (size_t i = 0; i < row.characterLevels.size(); ++i) list[i].setLevel(row.characterLevels[i]);
    Unit* unit = makeUnit(0);
    unit->setAbilityProgressList(row.held);
    unit->addCharacterAbilities(character);
    EXPECT_EQ(levels(unit), row.result);
  }
}

}  // namespace
}  // namespace vorrak::test
