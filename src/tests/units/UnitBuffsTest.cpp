/*
 * Checks how a unit takes on buffs and what they then do to it: renewal, resistance, removal,
 * countdown, rebuilt stats and state bits, turn effects, death procs, auras and learned passives.
 * The fixture fills the shared level stores with four buff records; tests edit those records and
 * put them on units, whose entries point back at them. The units' surroundings are scripted
 * through services, keyed by the pointers of records, effects or players, so identity counts there
 * and not the id. Results are read from the unit itself and from logs of messages, tasks and
 * applied effects.
 */
#include "UnitTestSupport.h"
#include "units/TaskTypes.h"
#include "units/UnitDefinitions.h"

namespace vorrak::test {
namespace {

class UnitBuffsTest : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    makeBuffs(4);
  }
  // The reference goes to the store's own record, so an edit reaches each unit that holds the
  // buff, and &buff(i) is the same pointer that findBuff and the services lookups work with.
  static BuffData& buff(size_t index) { return levelStores().buffs[index]; }
  static AbilityCastingInfo cast(int level = 1) {
    AbilityProgress progress("A");
    progress.setLevel(level);
    return AbilityCastingInfo(nullptr, progress);
  }
  // Keeps the order of the unit's list, oldest first, so a comparison checks order as well as
  // membership.
  static std::vector<std::string> buffIds(Unit* unit) {
    std::vector<std::string> ids;
    for (const BuffEntry& entry : unit->getBuffs()) ids.push_back(entry.buff->id);
    return ids;
  }
};

TEST_F(UnitBuffsTest, ABuffIsAddedOnceRenewedSilentlyAndResistedWithAMessage) {
  Unit* target = makeUnit(0);
  Unit* caster = makeUnit(0);
  Unit* other = makeUnit(0);
  UnitMessageLog messages(bus, {kMsgBuffAdded, kMsgBuffResisted});
  target->addBuff(caster, cast(1), &buff(0));
  ASSERT_EQ(target->getBuffs().size(), 1u);
  // One turn is taken off the default two, so that the renewal below shows as a return to 2.
  target->findBuff(caster, &buff(0))->remainingTurns = 1;
  // Same caster and same record: the existing entry takes over the new cast's level 3 and the full
  // duration, and no second entry is added.
  target->addBuff(caster, cast(3), &buff(0));
  ASSERT_EQ(target->getBuffs().size(), 1u);
  EXPECT_EQ(target->getBuffs()[0].remainingTurns, 2);
  EXPECT_EQ(target->getBuffs()[0].progress.getLevel(), 3);
  target->addBuff(other, cast(1), &buff(0));  // another source: a second entry
  EXPECT_EQ(target->getBuffs().size(), 2u);
  // A resisted buff leaves no entry and no applied effect; message 133 is its one trace here.
  services.resisted.insert(&buff(1));
  target->addBuff(caster, cast(1), &buff(1));
  EXPECT_EQ(target->getBuffs().size(), 2u);
  // Message 132 appears twice for three successful calls: for the first cast and for the other
  // caster's, while the renewal between them stays silent.
  EXPECT_EQ(messages.entries, (Log{"132 b0", "132 b0", "133 b1"}));
  EXPECT_EQ(services.effectLog, (Log{"applied b0", "applied b0"}));
  EXPECT_EQ(target->findBuff(caster, &buff(1)), nullptr);

  // Removal by id does not look at the source, so the entries of both casters go in one call.
  target->removeBuffsById("b0");
  EXPECT_TRUE(target->getBuffs().empty());
}

TEST_F(UnitBuffsTest, RemovingByTypeTakesTheNewestFirst) {
  buff(0).category = 5;
  buff(1).category = 5;
  buff(2).category = 1;
  buff(3).category = 5;
  Unit* unit = makeUnit(0);
  for (size_t i = 0; i < 4; ++i) unit->addBuff(nullptr, cast(), &buff(i));
  // The second argument limits how many are taken. With 1, the search from the newest end takes b3
  // and stops.
  EXPECT_EQ(unit->removeBuffsOfType(5, 1), 1);
  EXPECT_EQ(buffIds(unit), (std::vector<std::string>{"b0", "b1", "b2"}));
  // A limit of 0 means no limit: b0 and b1 both go and are counted, while b2 has category 1 and
  // stays.
  EXPECT_EQ(unit->removeBuffsOfType(5, 0), 2);
  EXPECT_EQ(buffIds(unit), (std::vector<std::string>{"b2"}));
  EXPECT_EQ(unit->removeBuffsOfType(5, 3), 0);
}

TEST_F(UnitBuffsTest, BuffsCountDownOnTheTurnsOfTheirCastersOwner) {
  Player* own = makePlayer("own");
  Player* foe = makePlayer("foe");
  Unit* target = makeUnit(0);
  Unit* caster = makeUnit(0);
  // The countdown asks who owns the caster, not who owns the target, so only the foe's turns may
  // shorten b0 and b1.
  caster->setPlayer(foe, 0);
  buff(0).duration = 1;
  target->addBuff(caster, cast(), &buff(0));
  target->addBuff(caster, cast(), &buff(1));  // two turns
  target->addBuff(nullptr, cast(), &buff(2));  // no source: never counts down
  Log tasks;
  // Attached after the buffs are on, so that the count below holds only what the countdown itself
  // sends.
  TaskRecorder::attach(target, &tasks, {OBJECT_TASK_SKIN_CHANGED});
  EXPECT_FALSE(target->countDownBuffsOf(own));
  EXPECT_EQ(buffIds(target), (std::vector<std::string>{"b0", "b1", "b2"}));
  // First turn of the foe: b0 goes from 1 to 0 and is removed, b1 goes from 2 to 1 and stays. The
  // expiry is reported by one skin task.
  EXPECT_TRUE(target->countDownBuffsOf(foe));
  EXPECT_EQ(buffIds(target), (std::vector<std::string>{"b1", "b2"}));
  EXPECT_EQ(tasks.size(), 1u);
  EXPECT_TRUE(target->countDownBuffsOf(foe));
  EXPECT_EQ(buffIds(target), (std::vector<std::string>{"b2"}));
  // Only the sourceless b2 is left, so the pass finds nothing to count and returns false.
  EXPECT_FALSE(target->countDownBuffsOf(foe));
}

TEST_F(UnitBuffsTest, EffectsRebuildStatsReductionsDivisorsAndStateBits) {
  levelStores().units[0].statFormulas.erase(9);
  Unit* unit = makeUnit(0);
  services.modifiers[&buff(0)] = [](PassiveModifierSet& into) {
    // The pair is add, then multiply, applied in that order to the base of 40: (40 + 10) x 2 =
    // 100. Multiplying first would give 90.
    into.statModifiers[0] = {10.0f, 2.0f};
    into.statModifiers[9].add = 0.2f;  // no formula: starts from 0.1
    into.statModifiers[3].add = 5.0f;  // no formula: starts from 0
    // The sum is cut to a whole number before it is multiplied: 3.7 becomes 3, and 3 x 2 = 6.
    // Cutting afterwards would turn 7.4 into 7.
    into.armorModifiers[1] = {3.7f, 2.0f};
    into.resistanceModifiers[1].add = 1.0f;
    // A mask, whereas Unit::kStunned is the number of a bit: 4 is bit 2. Task 123 carries the old
    // mask and the new one, here 0 and 4.
    into.stateBits = 4;
  };
  Log tasks;
  TaskRecorder::attach(unit, &tasks, {OBJECT_TASK_STATE_FLAGS_CHANGED});
  unit->addBuff(nullptr, cast(), &buff(0));
  EXPECT_EQ(unit->getMaxHealth(), 100);
  EXPECT_EQ(unit->getHealth(), 40);  // a higher maximum leaves the health
  EXPECT_FLOAT_EQ(unit->getStatFloat(9), 0.3f);
  EXPECT_EQ(unit->getStat(3), 5);
  EXPECT_EQ(unit->getDamageReductions(), (std::map<int, int>{{1, 6}}));
  EXPECT_EQ(unit->getDamageDivisors(), (std::map<int, float>{{1, 2.0f}}));
  EXPECT_TRUE(unit->isInState(Unit::kStunned));
  EXPECT_EQ(tasks, (Log{"task 123 0 4"}));

  // A lower maximum cuts the health without a message.
  services.modifiers[&buff(1)] = [](PassiveModifierSet& into) { into.statModifiers[0].multiply *= 0.25f; };
  UnitMessageLog messages(bus, {kMsgResourceChanged});
  unit->addBuff(nullptr, cast(), &buff(1));
  // Both buffs write into one set, so the multipliers combine to 2 x 0.25 = 0.5 and the maximum is
  // (40 + 10) x 0.5 = 25.
  EXPECT_EQ(unit->getMaxHealth(), 25);
  EXPECT_EQ(unit->getHealth(), 25);
  EXPECT_TRUE(messages.entries.empty());
  unit->removeAllBuffs();
  EXPECT_EQ(unit->getMaxHealth(), 40);
  // The cut is not undone: the maximum returns to 40, but the health lost to the lower maximum
  // stays lost.
  EXPECT_EQ(unit->getHealth(), 25);
  EXPECT_TRUE(unit->getDamageReductions().empty());
  EXPECT_FALSE(unit->isInState(Unit::kStunned));
}

// Base state bits (a quest result's) count before anything has built the unit's effect list.
TEST_F(UnitBuffsTest, BaseStateBitsCountWithoutAnyEffects) {
  Unit* unit = makeUnit(1);
  ASSERT_TRUE(unit->getActiveEffects().empty());
  Log tasks;
  TaskRecorder::attach(unit, &tasks, {OBJECT_TASK_STATE_FLAGS_CHANGED});
  unit->setBaseStateFlags(1u << Unit::kSilenced);
  // The rebuild merges the base bits into the state and reports the change from 0 to 2; the second
  // rebuild, with the base cleared, reports the way back.
  unit->recalculateStats();
  EXPECT_TRUE(unit->isInState(Unit::kSilenced));
  unit->setBaseStateFlags(0);
  unit->recalculateStats();
  EXPECT_FALSE(unit->isInState(Unit::kSilenced));
  EXPECT_EQ(tasks, (Log{"task 123 0 2", "task 123 2 0"}));
}

TEST_F(UnitBuffsTest, ARemovalDuringTurnEffectsOnlyMarksUntilThePassEnds) {
  Unit* unit = makeUnit(0);
  buff(0).effects.push_back(Effect::create(Effect::Damage));
  buff(1).effects.push_back(Effect::create(Effect::Regenerate));
  size_t buffsDuringPass = 0;
  // Runs in the middle of applyTurnEffects, when b0's effect acts, and removes the buff whose turn
  // comes next. Erasing b1 at once would change the list during the pass, so the size read here
  // must still be 2.
  services.turnActions[buff(0).effects[0].get()] = [&](const AbilityTargetInfo& target) {
    unit->removeBuffsById("b1");
    buffsDuringPass = unit->getBuffs().size();
    EXPECT_EQ(target.targets.size(), 1u);
    EXPECT_EQ(target.targets[0].unit, unit);
  };
  unit->addBuff(nullptr, cast(), &buff(0));
  unit->addBuff(nullptr, cast(), &buff(1));
  Log tasks;
  TaskRecorder::attach(unit, &tasks, {OBJECT_TASK_EFFECT_ON_UNIT});
  // Adding the buffs has already logged their application; without this the turn entries would not
  // stand alone.
  services.effectLog.clear();
  unit->applyTurnEffects();
  EXPECT_EQ(buffsDuringPass, 2u);
  // The marked buff still acts in this pass: its effect is the second turn action.
  EXPECT_EQ(services.effectLog, (Log{"turn kind 2 hit 1", "turn kind 2 hit 1"}));
  EXPECT_EQ(buffIds(unit), (std::vector<std::string>{"b0"}));
  // The question is static, so it concerns a pass on any unit and not just this one; it must read
  // false again once the pass is over.
  EXPECT_FALSE(Unit::isApplyingTurnEffects());
  // One task 120 per active effect: the definition's own, then the two buffs.
  EXPECT_EQ(tasks.size(), 3u);
}

TEST_F(UnitBuffsTest, TwoDeathProcsOfFourAndZeroSaveTheUnitInEitherOrder) {
  // One proc keeps the unit alive and the other does not. Both orders are run because the outcome
  // must not depend on which of them is asked first.
  for (bool keepFirst : {true, false}) {
    SCOPED_TRACE(keepFirst ? "keep-alive first" : "keep-alive second");
    Unit* unit = makeUnit(0);
    for (size_t i = 0; i < 2; ++i) {
      BuffData& record = buff(i);
      // The second round uses the same records again, and without clearing them each would carry
      // two procs.
      record.procs.clear();
      Proc proc;
      proc.data.trigger = 3;
      proc.data.onSelf = true;
      proc.data.keepAlive = (i == 0) == keepFirst;
      proc.data.executions = AbilityFormula("0");
      proc.owner = &record;
      record.procs.push_back(proc);
      unit->addBuff(nullptr, cast(), &record);
    }
    unit->setHealth(0);
    EXPECT_TRUE(unit->isAlive());
    EXPECT_EQ(unit->getHealth(), 1);
    EXPECT_EQ(unit->getBuffs().size(), 2u);  // executions 0: nothing is consumed
  }
}

TEST_F(UnitBuffsTest, AurasReachTheUnitsOfTheirRelationWithinTheirRadius) {
  makeMap(8, 8);
  // Sized before the reference and the pointer below are taken, since a later resize would leave
  // both dangling.
  levelStores().auras = std::vector<AuraData>(1);
  AuraData& aura = levelStores().auras[0];
  aura.id = "banner";
  aura.radius = 1;
  aura.targetRelation = 0;
  buff(0).auras.push_back(&aura);
  Player* own = makePlayer("own");
  Player* foe = makePlayer("foe");
  FactionData north;
  north.id = "north";
  FactionData south;
  south.id = "south";
  services.factions[own] = &north;
  services.factions[foe] = &south;
  listPlayers({own, foe});
  Unit* bearer = makeOwnedUnit(0, own);
  Unit* near = makeOwnedUnit(0, own);
  Unit* far = makeOwnedUnit(0, own);
  Unit* enemy = makeOwnedUnit(0, foe);
  bearer->setTilePosition(3, 3);
  near->setTilePosition(4, 3);
  far->setTilePosition(5, 3);
  // This tile lies within radius 1 of (3, 3), so it is the relation and not the distance that
  // keeps the aura off the enemy.
  enemy->setTilePosition(3, 4);
  bearer->addBuff(bearer, cast(2), &buff(0));
  Log tasks;
  TaskRecorder::attach(near, &tasks, {OBJECT_TASK_SKIN_CHANGED});
  // A unit collects the auras that reach it, so the call goes to each receiver and not just to the
  // bearer.
  for (Unit* unit : {bearer, near, far, enemy}) unit->refreshAuras();
  ASSERT_EQ(near->getAuras().size(), 1u);
  EXPECT_EQ(near->getAuras()[0].holder, &aura);
  EXPECT_EQ(near->getAuras()[0].source, static_cast<ActorObject*>(bearer));
  // The aura acts at the level of the cast that put on its buff, here 2.
  EXPECT_EQ(near->getAuras()[0].progress.getLevel(), 2);
  EXPECT_EQ(bearer->getAuras().size(), 1u);  // the bearer stands in its own aura
  EXPECT_TRUE(far->getAuras().empty());
  EXPECT_TRUE(enemy->getAuras().empty());
  EXPECT_EQ(near->getActiveEffects().back(), near->getAuras()[0]);

  // Nothing changed: no refresh. Leaving the radius: one.
  near->refreshAuras();
  EXPECT_EQ(tasks.size(), 1u);
  near->setTilePosition(6, 6);
  near->refreshAuras();
  EXPECT_TRUE(near->getAuras().empty());
  EXPECT_EQ(tasks.size(), 2u);
  // A radius of 0 reaches no tile, the bearer's own included.
  aura.radius = 0;
  bearer->refreshAuras();
  EXPECT_TRUE(bearer->getAuras().empty());
}

TEST_F(UnitBuffsTest, TileRangesNarrowRowByRowAsThePathFinderCountsThem) {
  // A row d rows away from the centre holds 2 x radius + 1 - d tiles. For centre (3, 3) and radius
  // 2, the row two below holds three, x from 2 to 4, so (4, 5) is inside and (5, 5) is not.
  struct Row {
    Coordinate centre;
    Coordinate tile;
    int radius;
    bool inside;
  };
  // An even row narrows to the left first, an odd row to the right, above as below.
  const Row rows[] = {
      {{3, 4}, {3, 4}, 1, true},  {{3, 4}, {3, 4}, 0, false}, {{3, 4}, {2, 5}, 1, true},
      {{3, 4}, {4, 5}, 1, false}, {{3, 3}, {4, 4}, 1, true},  {{3, 3}, {2, 4}, 1, false},
      {{3, 3}, {4, 2}, 1, true},  {{3, 3}, {2, 2}, 1, false}, {{3, 3}, {4, 5}, 2, true},
      {{3, 3}, {5, 5}, 2, false}, {{3, 4}, {2, 6}, 2, true},  {{3, 4}, {1, 6}, 2, false},
      {{3, 4}, {5, 4}, 2, true},  {{3, 4}, {3, 7}, 2, false}, {{3, 3}, {2, 4}, 2, true},
      {{3, 3}, {1, 4}, 2, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.tile.x) + "," + std::to_string(row.tile.y) + " r" + std::to_string(row.radius));
    EXPECT_EQ(isTileInRange(row.centre, row.tile, row.radius), row.inside);
  }
}

TEST_F(UnitBuffsTest, LearnedPassiveAbilitiesPutOnTheirBuffs) {
  // An id without a record is passed over: only b2 arrives on the unit.
  levelStores().abilities[6].passiveBuffIds = {"b2", "missing"};
  levelStores().units[0].resolve();
  Unit* unit = makeUnit(0);
  unit->setAbilityProgressList({AbilityProgress("P")});
  EXPECT_TRUE(unit->getBuffs().empty());  // level 0
  AbilityProgress learned("P");
  learned.setLevel(2);
  unit->setAbilityProgressList({learned});
  ASSERT_EQ(buffIds(unit), (std::vector<std::string>{"b2"}));
  EXPECT_EQ(unit->getBuffs()[0].source, static_cast<ActorObject*>(unit));
  // The wrapper of the learned passive ability is an active effect, before the definition's own.
  EXPECT_EQ(unit->getActiveEffects()[0].holder, levelStores().units[0].passiveAbilities[0].get());
  EXPECT_EQ(unit->getActiveEffects()[1].holder, levelStores().units[0].passiveEffects.get());
}

TEST_F(UnitBuffsTest, DirectEffectsAreFoundAndTheirVisibilityAsked) {
  Unit* unit = makeUnit(0);
  // A stat change does not count as a direct effect, whereas the damage added to b1 below does.
  buff(0).effects.push_back(Effect::create(Effect::ModifyStat));
  unit->addBuff(nullptr, cast(), &buff(0));
  EXPECT_FALSE(unit->hasDirectEffectBuff());
  buff(1).effects.push_back(Effect::create(Effect::Damage));
  unit->addBuff(nullptr, cast(), &buff(1));
  EXPECT_TRUE(unit->hasDirectEffectBuff());
  EXPECT_FALSE(unit->hasHiddenDirectEffect());
  // The visibility is asked at each call and not stored with the buff: the answer changes although
  // the unit's buffs do not.
  services.hiddenEffects.insert(buff(1).effects[0].get());
  EXPECT_TRUE(unit->hasHiddenDirectEffect());
}

}  // namespace
}  // namespace vorrak::test
