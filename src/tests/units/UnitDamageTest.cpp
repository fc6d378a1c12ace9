/*
 * Checks how an amount becomes a damage or healing record, how that record changes a unit's
 * health, and what a death sets off. The calculate methods only work out the record, while
 * takeDamage and heal also apply it and report it by messages and tasks. Health reaching 0 leads
 * on to the procs, which can save the unit or postpone its death, and then to its summoner or
 * summons. Most calls pass no random generator, which keeps the expected numbers exact.
 */
#include <cmath>
#include <limits>

#include "UnitTestSupport.h"
#include "core/Context.h"
#include "core/RandomGenerator.h"
#include "units/UnitDefinitions.h"
#include "map/HexTile.h"
#include "units/TaskTypes.h"

namespace vorrak::test {
namespace {

/// Procs that answer one trigger: keep the holder alive, or cast (self-targeted, ability "A").
class UnitDamageTest : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    levelStores().abilities[0].targetingType = 3;  // no range test
    levelStores().abilities[0].targetCondition = AbilityFormula("1");
    makeBuffs(2);
  }
  /// A buff on the unit carrying a proc of the trigger.
  void giveProc(Unit* unit, size_t buff, int trigger, bool keepAlive, bool casts) {
    // The proc is added to the shared record, so another unit given the same buff would carry it
    // too.
    BuffData& record = levelStores().buffs[buff];
    Proc proc;
    proc.data.trigger = trigger;
    // All relations are accepted, so the proc answers whoever dealt the blow: the holder itself,
    // another unit or no source.
    proc.data.onSelf = proc.data.onAlly = proc.data.onEnemy = true;
    proc.data.targetMode = 0;
    proc.data.keepAlive = keepAlive;
    proc.data.abilityId = casts ? "A" : "";
    proc.owner = &record;
    // The vector takes a copy, so the proc has to be complete, its owner included, before this
    // line.
    record.procs.push_back(proc);
    unit->addBuff(nullptr, AbilityCastingInfo(nullptr, AbilityProgress()), &record);
  }
};

TEST_F(UnitDamageTest, DamageFollowsTheGradesFriendlyFireHitsAndImmunity) {
  struct Row {
    const char* name;
    int grade;
    int flags;
    int isHit;
    int amount;
    int expectedFlags;
    float expectedAmount;
    float expectedBase;
    float gradeFactor;
  };
  // Bits 0x10, 0x20 and 0x40 are handed in by the caller; 0x01, 0x02, 0x04 and 0x08 are set by the
  // calculation for a miss, a weakened hit, a strengthened hit and immunity. Friendly fire cuts to
  // a whole number: 7 becomes 3.5 and then 3. A miss and an immunity both drop the bits handed in,
  // but the miss still records the halved base of 5.
  const Row rows[] = {
      {"grade 0 doubles", 0, 0, 1, 10, 0x04, 20.0f, 20.0f, 2.0f},
      {"grade 1", 1, 0, 1, 10, 0x04, 15.0f, 15.0f, 1.5f},
      {"grade 2", 2, 0, 1, 10, 0x04, 12.5f, 12.5f, 1.25f},
      {"grade 3 is plain", 3, 0, 1, 10, 0, 10.0f, 10.0f, 1.0f},
      {"grade 4", 4, 0, 1, 10, 0x02, 7.5f, 7.5f, 0.75f},
      {"grade 5", 5, 0, 1, 10, 0x02, 5.0f, 5.0f, 0.5f},
      {"grade 6 quarters", 6, 0, 1, 10, 0x02, 2.5f, 2.5f, 0.25f},
      {"grade 7 is immune, whatever the flags", 7, 0x30, 1, 10, 0x08, 0.0f, 0.0f, 0.0f},
      {"an unknown grade deals nothing", 9, 0, 1, 10, 0, 0.0f, 0.0f, 0.0f},
      {"friendly fire halves", 3, 0x20, 1, 10, 0x20, 5.0f, 5.0f, 1.0f},
      {"friendly fire truncates", 3, 0x20, 1, 7, 0x20, 3.0f, 3.0f, 1.0f},
      {"a miss has no effect and no other bit", 0, 0x30, 0, 10, 0x01, 0.0f, 5.0f, 0.0f},
      {"a critical hit without a generator", 3, 0x10, 1, 10, 0x10, 10.0f, 10.0f, 1.0f},
      {"a hidden effect's bit passes", 4, 0x40, 1, 8, 0x42, 6.0f, 6.0f, 0.75f},
  };
  Unit* target = makeUnit(0);
  Unit* source = makeUnit(0);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The grade is read from the definition at each calculation, so one target serves all rows
    // without being rebuilt.
    levelStores().units[0].resistances[1] = row.grade;
    const DamageRecord record = target->calculateDamage(0, 1, row.amount, source, targetInfo(row.isHit), nullptr, row.flags);
    EXPECT_EQ(record.kind, 0);
    EXPECT_EQ(record.damageType, 1);
    EXPECT_EQ(record.flags, row.expectedFlags);
    EXPECT_FLOAT_EQ(record.amount, row.expectedAmount);
    EXPECT_FLOAT_EQ(record.baseAmount, row.expectedBase);
    EXPECT_FLOAT_EQ(record.gradeFactor, row.gradeFactor);
  }
  EXPECT_EQ(target->getHealth(), 40);  // calculating changes nothing
}

TEST_F(UnitDamageTest, FactorsOfBothSidesTheTypeAndTheDivisorCombine) {
  Unit* target = makeUnit(0);
  Unit* source = makeUnit(0);
  // Stat 7 of the source and stat 8 of the target multiply the amount, and so does the target's
  // factor for the damage type: 10 x 2 x 1.5 x 2 = 60. Without a source its factor counts as 1,
  // which gives 30.
  source->setStat(7, 2.0f);
  target->setStat(8, 1.5f);
  levelStores().units[0].damageTypeFactors[2] = 2;
  EXPECT_FLOAT_EQ(target->calculateDamage(0, 2, 10, source, targetInfo(), nullptr, 0).amount, 60.0f);
  EXPECT_FLOAT_EQ(target->calculateDamage(0, 2, 10, nullptr, targetInfo(), nullptr, 0).amount, 30.0f);
  levelStores().units[0].statFormulas.erase(7);
  // The rebuild is what drops the 2.0 set above. A missing stat then counts as 0, unlike a missing
  // source, which counts as 1.
  source->recalculateStats();  // a source without the stat deals nothing
  EXPECT_FLOAT_EQ(target->calculateDamage(0, 2, 10, source, targetInfo(), nullptr, 0).amount, 0.0f);
}

TEST_F(UnitDamageTest, AnAmountBeyondTheIntRangeIsHeldToItInsteadOfOverflowing) {
  Unit* target = makeUnit(0);
  Unit* source = makeUnit(0);
  // 10 x 1e30 is far beyond an int. Converting such a float directly is undefined in C++, so
  // health and maximum go through a conversion that holds the value to the range.
  source->setStat(7, 1e30f);
  target->setStat(0, 1e30f);
  EXPECT_EQ(target->getMaxHealth(), std::numeric_limits<int>::max());
  const DamageRecord record = target->takeDamage(0, 1, 10, source, targetInfo(), nullptr, 0);
  // The record itself is a float and keeps the full amount; only the health is held to whole
  // numbers in range.
  EXPECT_FLOAT_EQ(record.amount, 1e31f);
  EXPECT_EQ(target->getHealth(), 0);
  EXPECT_FALSE(target->isAlive());
  // Not a number becomes 0, values out of range stop at the nearest limit, and the rest are cut
  // towards zero, so -2.7 gives -2 and not -3.
  EXPECT_EQ(truncateToInt(std::nan("")), 0);
  EXPECT_EQ(truncateToInt(-1e20), std::numeric_limits<int>::min());
  EXPECT_EQ(truncateToInt(-2.7), -2);
}

TEST_F(UnitDamageTest, RandomnessSpreadsHealthDamageAndScalesCriticalHitsOnlyWithAGenerator) {
  Unit* target = makeUnit(0);
  RandomGenerator random(77);
  // A copy has the same state and so yields the same numbers. It foretells each draw, and
  // comparing the two states shows how many draws the calculation used.
  RandomGenerator twin = random;
  const float draw = twin.nextFloat();
  DamageRecord record = target->calculateDamage(0, 1, 10, nullptr, targetInfo(), &random, 0x10);
  // The spread runs from 0.85 up to 1.15 and the critical factor is 1.5: a draw of 0.5 would give
  // 10 x 1 x 1.5 = 15. The base amount below contains neither factor.
  EXPECT_FLOAT_EQ(record.amount, 10.0f * (0.85f + 0.3f * draw) * 1.5f);
  EXPECT_FLOAT_EQ(record.baseAmount, 10.0f);
  EXPECT_EQ(random.getState(), twin.getState());

  // Mana damage is not spread: no draw, only the critical factor.
  record = target->calculateDamage(2, 1, 10, nullptr, targetInfo(), &random, 0x10);
  EXPECT_FLOAT_EQ(record.amount, 15.0f);
  EXPECT_EQ(random.getState(), twin.getState());

  record = target->calculateHealing(0, 10, nullptr, targetInfo(), &random, 0);
  EXPECT_FLOAT_EQ(record.amount, 10.0f * (0.85f + 0.3f * twin.nextFloat()));
  // Healing has no damage type and passes no resistance grade, which the record shows as -1 and 0.
  EXPECT_EQ(record.damageType, -1);
  EXPECT_FLOAT_EQ(record.gradeFactor, 0.0f);
  // The friendly fire bit weighs more on healing than on damage: 10 becomes 2 here, where damage
  // of 10 keeps 5.
  EXPECT_FLOAT_EQ(target->calculateHealing(0, 10, nullptr, targetInfo(), nullptr, 0x20).amount, 2.0f);
}

TEST_F(UnitDamageTest, AFlatReductionAboveTheDamageMakesTakeDamageHeal) {
  Unit* target = makeUnit(0);
  std::vector<BuffData>& buffs = levelStores().buffs;
  services.modifiers[&buffs[0]] = [](PassiveModifierSet& into) { into.armorModifiers[1].add = 15.0f; };
  target->addBuff(nullptr, AbilityCastingInfo(nullptr, AbilityProgress()), &buffs[0]);
  target->setHealth(30);
  const DamageRecord record = target->takeDamage(0, 1, 10, nullptr, targetInfo(), nullptr, 0);
  // The reduction is subtracted without a floor at 0: 10 - 15 = -5. Taking -5 damage raises the
  // health from 30 to 35, and the second hit ends at the maximum of 40.
  EXPECT_FLOAT_EQ(record.amount, -5.0f);
  EXPECT_EQ(target->getHealth(), 35);
  target->takeDamage(0, 1, 10, nullptr, targetInfo(), nullptr, 0);
  EXPECT_EQ(target->getHealth(), 40);  // held to the maximum
}

TEST_F(UnitDamageTest, TakingDamageAndHealingReportInTheirOrder) {
  Unit* target = makeUnit(0);
  Unit* source = makeUnit(0);
  Log tasks;
  TaskRecorder::attach(target, &tasks, {OBJECT_TASK_DAMAGE_TAKEN, OBJECT_TASK_HEALED});
  UnitMessageLog messages(bus, {kMsgResourceChanged, kMsgUnitDamaged, kMsgUnitHealed});
  target->takeDamage(0, 1, 12, source, targetInfo(), nullptr, 0);
  EXPECT_EQ(target->getHealth(), 28);
  target->heal(0, 5, source, targetInfo(), nullptr, 0);
  EXPECT_EQ(target->getHealth(), 33);
  // The health change is announced before the hit or the healing that caused it. Message 72 gives
  // the resource with its old and new value; 130 and 131 give damage type, flags and amount.
  EXPECT_EQ(messages.entries, (Log{"72 0 40>28", "130 1 0 12", "72 0 28>33", "131 -1 0 5"}));
  EXPECT_EQ(tasks, (Log{"task 124 0 0", "task 125 0 0"}));
  EXPECT_EQ(services.effectLog, Log{"hit 0"});

  // An immune target changes nothing, yet the hit is still reported.
  levelStores().units[0].resistances[4] = 7;
  messages.entries.clear();
  tasks.clear();
  target->takeDamage(0, 4, 12, source, targetInfo(), nullptr, 0x10);
  EXPECT_EQ(target->getHealth(), 33);
  // No message 72, since the health did not move. The critical bit handed in is gone as well, and
  // 8 alone marks the immunity.
  EXPECT_EQ(messages.entries, (Log{"130 4 8 0"}));
  EXPECT_EQ(tasks, (Log{"task 124 0 0"}));
}

TEST_F(UnitDamageTest, AKeepAliveProcSavesTheUnitAtOneHealth) {
  Unit* unit = makeUnit(0);
  unit->setActorId(Unit::nextUnitId());
  giveProc(unit, 0, 3, true, false);
  UnitMessageLog messages(bus, {kMsgResourceChanged, kMsgUnitKilled});
  unit->takeDamage(0, 1, 100, unit, targetInfo(), nullptr, 0);
  EXPECT_TRUE(unit->isAlive());
  EXPECT_EQ(unit->getHealth(), 1);
  // The saving health is set directly; the proc's buff is consumed.
  EXPECT_EQ(messages.entries, (Log{"72 0 40>0"}));
  EXPECT_TRUE(unit->getBuffs().empty());
}

TEST_F(UnitDamageTest, ACastingDeathProcPostponesTheDeathToTheEndOfTheCast) {
  Unit* unit = makeUnit(0);
  Unit* killer = makeUnit(0);
  // The postponed death is completed by a message, so the unit has to be listening on the bus
  // before it is hit.
  unit->registerForMessages();
  giveProc(unit, 0, 3, false, true);
  UnitMessageLog messages(bus, {kMsgProcCast, kMsgUnitKilled});
  unit->takeDamage(0, 1, 100, killer, targetInfo(), nullptr, 0);
  EXPECT_EQ(messages.entries, (Log{"129 0"}));
  // The health is used up, yet the unit counts as alive while its cast is running. The killer is
  // kept meanwhile, so that the death can still be credited when the cast settles.
  EXPECT_TRUE(unit->isAlive());
  EXPECT_EQ(unit->getPendingKiller(), killer);

  const AbilityTargetMessage over(kMsgCastSettled, nullptr, std::make_shared<AbilityTargetInfo>(targetInfo()));
  bus->dispatch(&over);
  EXPECT_FALSE(unit->isAlive());
  EXPECT_EQ(unit->getPendingKiller(), nullptr);
  // With the pending killer cleared, a second settled cast finds nothing to complete, and the
  // death is counted once.
  bus->dispatch(&over);
  EXPECT_EQ(unit->getDeathCount(), 1);
  EXPECT_EQ(messages.entries, (Log{"129 0", "66 0"}));
}

TEST_F(UnitDamageTest, ABoundSummonHandsItsMaximumHealthToItsSummoner) {
  Unit* summoner = makeUnit(1);  // health 100
  Unit* summon = makeUnit(0);    // maximum 40
  Unit* killer = makeUnit(0);
  for (Unit* unit : {summoner, summon}) {
    unit->setActorId(Unit::nextUnitId());
    Unit::registerUnit(unit, unit->getActorId());
  }
  // The value is a mask: 2 is bit 1, which passes the summon's death on to the summoner as damage.
  summon->setSummoner(summoner, 2);
  UnitMessageLog messages(bus, {kMsgUnitDamaged});
  summon->takeDamage(0, 3, 50, killer, targetInfo(), nullptr, 0);
  EXPECT_FALSE(summon->isAlive());
  // The summoner loses the summon's maximum health and not the amount of the hit: 100 - 40 = 60,
  // although the blow was 50.
  EXPECT_EQ(summoner->getHealth(), 60);
  // The summon dies inside its own hit, so the summoner's hit is reported first.
  EXPECT_EQ(messages.entries, (Log{"130 1 0 40", "130 3 0 50"}));

  // Bit 0 ties the summon's life to the summoner's; bit 1 alone does not.
  Unit* bound = makeUnit(0);
  bound->setActorId(Unit::nextUnitId());
  Unit::registerUnit(bound, bound->getActorId());
  bound->setSummoner(summoner, 1);
  summoner->setHealth(0);
  EXPECT_FALSE(bound->isAlive());
}

TEST_F(UnitDamageTest, ADeathDuringTurnEffectsAsksNoProc) {
  Unit* unit = makeUnit(0);
  // The same proc saves a unit from an ordinary hit; during the turn effects it is not asked, and
  // the unit dies with its buffs.
  giveProc(unit, 0, 3, true, false);
  std::vector<BuffData>& buffs = levelStores().buffs;
  buffs[1].effects.push_back(Effect::create(Effect::Damage));
  services.turnActions[buffs[1].effects.back().get()] = [unit](const AbilityTargetInfo& target) {
    unit->takeDamage(0, 1, 100, nullptr, target, nullptr, 0);
  };
  unit->addBuff(nullptr, AbilityCastingInfo(nullptr, AbilityProgress()), &buffs[1]);
  unit->applyTurnEffects();
  EXPECT_FALSE(unit->isAlive());
  EXPECT_TRUE(unit->getBuffs().empty());
  // The killer is named by the buff whose effect was running, since the damage itself came without
  // a source.
  EXPECT_EQ(services.effectLog.back(), "killed by b1");
}

/// Stands for the path finder over a unit, as the tile's passability asks it.
struct UnitPathSource {
  Coordinate getTilePosition() { return unit->getTilePosition(); }
  int getWayCost(HexTile* tile) { return tile->getWayCost(unit); }
  std::vector<Coordinate> getFootprintAt(const Coordinate& at) { return unit->getFootprintAt(at.x, at.y); }
  std::vector<Coordinate> getPlacementCandidates(int x, int y, int dx, int dy) {
    return unit->getFootprintAtOffset(x, y, dx, dy);
  }
  std::vector<Coordinate> getFootprintOffsets() { return unit->getFootprint(); }
  Player* getPlayer() { return unit->getPlayer(); }
  GameObject* getObject() { return unit; }

  // Borrowed: the unit must outlive this source.
  Unit* unit;
};

TEST_F(UnitDamageTest, OnlyADeathOnAHumanTurnIsAnnouncedAndNoneLeavesABlockingGhost) {
  makeMap(4, 4);
  Player* human = makePlayer("human");
  Player* computer = makePlayer("computer");
  services.aiPlayers.insert(computer);
  Unit* killer = makeUnit(0);
  Unit* walker = makeUnit(0);
  walker->setTilePosition(0, 1);
  UnitMessageLog messages(bus, {kMsgUnitLeavesPlay, kMsgUnitKilled});
  for (Player* active : {human, computer}) {
    SCOPED_TRACE(services.name(active));
    // The victim belongs to the human in both rounds, so the difference in messages comes from
    // whose turn it is and not from whose unit dies.
    killer->getContext()->setObject(kKeyActivePlayer, active);
    Unit* victim = makeUnit(0);
    victim->setPlayer(human, 0);
    victim->setTilePosition(1, 1);
    map->occupyTiles(victim);
    messages.entries.clear();
    victim->takeDamage(0, 1, 100, killer, targetInfo(), nullptr, 0);
    EXPECT_FALSE(victim->isAlive());
    EXPECT_EQ(messages.entries, active == human ? (Log{"65 0", "66 0"}) : (Log{"66 0"}));

    // The dead body does not block a path, and the death's task-55 route then frees the tile.
    UnitPathSource source{walker};
    HexTile* tile = map->getTile(1, 1);
    // The body is still listed on the tile at this point; vacateTiles removes it below, which also
    // frees the tile for the next round's victim.
    EXPECT_TRUE(tile->isPassable(&source, map->getTile(0, 1), false, 0x10));
    map->vacateTiles(victim);
    EXPECT_FALSE(tile->hasUnits());
    EXPECT_TRUE(tile->isPassable(&source, map->getTile(0, 1), false, 0));
  }
}

}  // namespace
}  // namespace vorrak::test
