/*
 * Tests the rules that effects share when they are applied to targets: the cast-fail bits, the hit
 * flags, the hit roll and the estimated benefit. Most tests build an effect with makeEffect and a
 * cast with targetsOf, then look at the returned bits, at what a callback receives, or at
 * `results`, where the units' recorders write what they were told. The battle's random state, the
 * blackboard key for showing the computer's moves and the friendly-fire setting live outside the
 * effects, so tests set them before the call they examine.
 */
#include <gtest/gtest.h>

#include "EffectTestSupport.h"
#include "battle/Utility.h"
#include "core/RandomGenerator.h"
#include "data/LevelStream.h"

namespace vorrak::test {
namespace {

class EffectModelTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    // Definition 0 is the one unitOf uses by default, so this immunity covers all four units of
    // the fixture. It is written after the base set-up, which prepares the units.
    levelStores().units[0].immuneStates = {3};
  }

  /// An effect that is immune for knights (they resist state 3).
  static std::unique_ptr<ApplyUnitStateEffect> freeze(int relation, const std::string& hitChance = "1") {
    auto effect = makeEffect<ApplyUnitStateEffect>(relation, hitChance);
    effect->unitState = 3;
    return effect;
  }
};

// Valid codes run from 0 to 16, so 17 and -1 lie just outside at either end.
TEST_F(EffectModelTest, AnUnknownTypeCodeGivesNoEffectAndReadsNothingMore) {
  for (int32_t code : {17, -1}) {
    SCOPED_TRACE(code);
    LevelOutputStream out;
    out.writeInt(code);
    out.writeString("T_KEY");
    LevelInputStream in(out.data().data(), out.data().size());
    EXPECT_EQ(nullptr, Effect::create(in));
    // Only the code has been consumed. What remains is the string: the 5 characters of "T_KEY" and
    // the 4 further bytes stored with them.
    EXPECT_EQ(9u, in.remaining());
    // An unknown code is not a stream error, so a caller can tell it from a failed read only by
    // the null result.
    EXPECT_FALSE(in.failed());
  }
}

// All four checks run and add their bits: 1 not critical, 2 invalid target, 4 immune, 8 missed.
TEST_F(EffectModelTest, EveryCheckAddsItsBitWithoutStoppingTheOthers) {
  auto stun = makeEffect<ApplyUnitStateEffect>(0);
  stun->unitState = 2;
  auto critOnly = makeEffect<ApplyUnitStateEffect>(0);
  critOnly->unitState = 2;
  critOnly->applyCondition = 1;
  auto refusing = makeEffect<ApplyUnitStateEffect>(0, "1", "false");
  refusing->unitState = 2;
  // Relation 0 refuses the enemy and the knight resists state 3, so two checks fail at once: 2 + 4
  // = 6.
  auto wrongSideImmune = freeze(0);
  // A hit chance of 0 adds the missed bit whenever a roll takes place: 2 + 4 + 8 = 14. Without a
  // generator the roll is skipped and 6 remains.
  auto wrongSideImmuneMissing = freeze(0, "0");
  struct Case {
    const char* name;
    const Effect* effect;
    Unit* target;
    int critical;
    bool withRandom;
    unsigned int fails;
  };
  const Case cases[] = {
      {"applies", stun.get(), ally, 0, true, 0},
      {"needs a critical hit", critOnly.get(), ally, 0, false, Effect::NotCritical},
      {"critical entry", critOnly.get(), ally, 1, false, 0},
      {"wrong side", stun.get(), enemy, 0, false, Effect::InvalidTarget},
      {"condition refuses", refusing.get(), ally, 0, false, Effect::InvalidTarget},
      {"wrong side and immune", wrongSideImmune.get(), enemy, 0, false, 6},
      {"wrong side, immune and missed", wrongSideImmuneMissing.get(), enemy, 0, true, 14},
      {"no roll without a generator", wrongSideImmuneMissing.get(), enemy, 0, false, 6},
  };
  // The seed does not affect the outcome, because the cases that roll have a hit chance of exactly
  // 1 or 0.
  RandomGenerator random(42);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AbilityTargetInfo targets = targetsOf({{c.target, c.critical}});
    unsigned int hitFlags = 0;
    const Effect::CastFailSet fails =
        c.effect->getCastFailFlags(caster, targets, targets.targets[0], &hitFlags, c.withRandom ? &random : nullptr);
    EXPECT_EQ(c.fails, fails.getWord());
    // Holds for the critical entry too: this check does not report the critical flag.
    EXPECT_EQ(0u, hitFlags);
  }
}

// Relation 1 asks for the hostile side, so the ally is the wrong target here and the enemy the
// right one.
TEST_F(EffectModelTest, FriendlyFireAdmitsTheWrongSideWithTheReducedFlagButNeverTheDead) {
  setFriendlyFire(true);
  auto effect = makeEffect<ModifyStatEffect>(1);
  unsigned int hitFlags = 0;
  EXPECT_TRUE(effect->isValidTarget(caster, AbilityTarget{0, ally}, targetsOf({}), &hitFlags, nullptr));
  EXPECT_EQ(unsigned(Effect::kHitReduced), hitFlags);
  // Cleared so that the ally's reduced flag cannot be mistaken for one set by the next call.
  hitFlags = 0;
  EXPECT_TRUE(effect->isValidTarget(caster, AbilityTarget{0, enemy}, targetsOf({}), &hitFlags, nullptr));
  EXPECT_EQ(0u, hitFlags);
  // State 0 is death; friendly fire is still on, so the refusal comes from the state and not from
  // the side.
  ally->changeState(0);
  EXPECT_FALSE(effect->isValidTarget(caster, AbilityTarget{0, ally}, targetsOf({}), &hitFlags, nullptr));
  setFriendlyFire(false);
  // With friendly fire off, the living caster fails on the relation alone. The call also shows
  // that the flag pointer may be null.
  EXPECT_FALSE(effect->isValidTarget(caster, AbilityTarget{0, caster}, targetsOf({}), nullptr, nullptr));
}

TEST_F(EffectModelTest, QuietEffectsMarkEveryTargetWhileTheComputersMovesAreHidden) {
  auto quiet = makeEffect<ModifyStatEffect>(0);  // passive effects keep quiet
  Context* blackboard = Utility::getBlackboard();
  // Read before this test sets the key; the expected flag is the same as for an explicit 0.
  EXPECT_EQ(unsigned(Effect::kHitQuiet), quiet->getBaseHitFlags());
  blackboard->setInt(kKeyAiShow, 0);
  EXPECT_EQ(unsigned(Effect::kHitQuiet), quiet->getBaseHitFlags());
  // One plain and one critical entry, both on the caster's side. Both must see just the quiet
  // flag, as this effect class cannot be critical.
  std::vector<unsigned int> seen;
  quiet->invokeOnUnitsChecked(caster, targetsOf({{ally, 0}, {caster, 1}}),
                              [&seen](Unit*, unsigned int hitFlags) { seen.push_back(hitFlags); });
  EXPECT_EQ((std::vector<unsigned int>{Effect::kHitQuiet, Effect::kHitQuiet}), seen);
  blackboard->setInt(kKeyAiShow, 1);
  EXPECT_EQ(0u, quiet->getBaseHitFlags());
}

// Targets that fail are skipped but still hear why; a unit listed twice is worked and told twice;
// each target rolls once on the game's generator.
TEST_F(EffectModelTest, TheCheckedWalkReportsEveryEntryAndRollsOncePerTarget) {
  auto effect = makeEffect<ModifyStatEffect>(0, "0.5");
  // The battle generator and the local one start from the same state, so the replay predicts every
  // roll of the walk.
  Utility::setBattleRandomState(7);
  RandomGenerator replay(7);
  std::vector<unsigned int> expected;
  Log applied;
  const AbilityTargetInfo targets = targetsOf({{ally, 0}, {enemy, 0}, {ally, 0}, {caster, 0}});
  for (const AbilityTarget& entry : targets.targets) {
    // Draws for the enemy as well, although its relation already fails. Skipping that draw would
    // shift the predictions for the entries after it. The enemy ends with 2 on a hit and 10 on a
    // miss.
    const bool hit = replay.nextFloat() < 0.5f;
    expected.push_back((entry.unit == enemy ? Effect::InvalidTarget : 0u) | (hit ? 0u : Effect::Missed));
  }
  effect->invokeOnUnitsChecked(caster, targets,
                               [&applied](Unit* unit, unsigned int) { applied.push_back(unit->getName()); });
  Log expectedResults;
  Log expectedApplied;
  for (size_t i = 0; i < expected.size(); ++i) {
    expectedResults.push_back(targets.targets[i].unit->getName() + " " + std::to_string(expected[i]));
    if (expected[i] == 0) expectedApplied.push_back(targets.targets[i].unit->getName());
  }
  EXPECT_EQ(expectedResults, results);
  EXPECT_EQ(expectedApplied, applied);
  // Equal states prove that the walk made exactly four draws, one per entry.
  EXPECT_EQ(replay.getState(), Utility::getBattleRandomState());

  // What the function returns is what the target hears.
  results.clear();
  // The enemy fails the relation test, yet it is told 0 because the callback returns an empty set
  // in place of the computed bits.
  effect->forEachCheckedTarget(caster, targetsOf({{enemy, 0}}),
                               [](Unit*, unsigned int, Effect::CastFailSet) { return Effect::CastFailSet(); });
  EXPECT_EQ(Log{"enemy 0"}, results);
}

TEST_F(EffectModelTest, BenefitCountsEveryTargetByItsHitChanceWithoutDrawing) {
  auto effect = makeEffect<ModifyStatEffect>(0, "0.5");
  const uint64_t state = Utility::getBattleRandomState();
  const auto valueOfOne = [](Unit*, unsigned int) { return 10.0f; };
  // The empty list contributes nothing. With targets, each adds its value times the hit chance, so
  // the three below give 3 * 10 * 0.5 = 15.
  EXPECT_EQ(0.0f, effect->computeBenefitOverTargets(caster, targetsOf({}), valueOfOne));
  // The enemy fails the relation test but counts all the same.
  EXPECT_FLOAT_EQ(
      15.0f, effect->computeBenefitOverTargets(caster, targetsOf({{ally, 1}, {enemy, 0}, {caster, 0}}), valueOfOne));
  effect->applyCondition = 1;  // weighed by the caster's critical chance, 0.1 for knights
  // 10 * 0.5 * 0.1 = 0.5. The entry is marked critical, but the estimate still uses the chance of
  // a critical hit.
  EXPECT_FLOAT_EQ(0.5f, effect->computeBenefitOverTargets(caster, targetsOf({{ally, 1}}), valueOfOne));
  EXPECT_EQ(0.0f, effect->computeBenefitOverTargets(caster, targetsOf({{ally, 1}}),
                                                    [](Unit*, unsigned int) { return 0.0f; }));
  // An estimate must leave the battle as it was: no random number drawn and, as the next line
  // checks, no unit told of a result.
  EXPECT_EQ(state, Utility::getBattleRandomState());
  EXPECT_TRUE(results.empty());

  // The friendly-fire flag reaches the value function; the critical flag does not.
  setFriendlyFire(true);
  unsigned int seen = 0;
  effect->computeBenefitOverTargets(caster, targetsOf({{enemy, 1}}), [&seen](Unit*, unsigned int hitFlags) {
    seen = hitFlags;
    return 1.0f;
  });
  EXPECT_EQ(unsigned(Effect::kHitReduced | Effect::kHitQuiet), seen);
}

// A critical entry makes the hit critical only for effects that can be; quiet effects keep
// quiet while the computer's moves are hidden.
TEST_F(EffectModelTest, HitFlagsFollowTheEntryAndTheEffectsClass) {
  // Hides the computer's moves, without which the quiet flag would not appear in the cases below.
  Utility::getBlackboard()->setInt(kKeyAiShow, 0);
  auto quietDamage = makeEffect<DamageEffect>(2);
  quietDamage->quiet = true;
  auto loudHeal = makeEffect<RegenerateEffect>(2);
  auto suicide = makeEffect<SuicideEffect>(2);
  auto taunt = makeEffect<TauntEffect>(2);
  struct Case {
    const char* name;
    const Effect* effect;
    unsigned int critical;
    unsigned int plain;
  };
  // Bit 0x10 marks a critical hit and 0x40 a quiet one, so quiet damage on a critical entry gives
  // 0x50. Suicide gets neither bit, and taunt is quiet without being asked but never critical.
  const Case cases[] = {
      {"quiet damage", quietDamage.get(), 0x50, 0x40},
      {"healing", loudHeal.get(), 0x10, 0},
      {"suicide", suicide.get(), 0, 0},
      {"taunt", taunt.get(), 0x40, 0x40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned int> seen;
    // The callback runs for failing entries too and receives their fail bits, so both entries
    // leave a flag word in `seen`.
    c.effect->forEachCheckedTarget(caster, targetsOf({{enemy, 1}, {enemy, 0}}),
                                   [&seen](Unit*, unsigned int hitFlags, Effect::CastFailSet) {
                                     seen.push_back(hitFlags);
                                     return Effect::CastFailSet();
                                   });
    EXPECT_EQ((std::vector<unsigned int>{c.critical, c.plain}), seen);
  }
}

// The comparison is strict: a draw of 0 is not below a chance of 0, and draws under 1 are always
// below a chance of 1.
TEST_F(EffectModelTest, ARollHitsBelowTheChance) {
  auto never = makeEffect<ModifyStatEffect>(0, "0");
  auto always = makeEffect<ModifyStatEffect>(0, "1");
  const AbilityTargetInfo targets = targetsOf({});
  // Both effects draw from one generator, so the fifty rounds test them on varied numbers while
  // the fixed seed keeps the run repeatable.
  RandomGenerator random(3);
  for (int i = 0; i < 50; ++i) {
    EXPECT_FALSE(never->rollHitChance(caster, ally, targets, random));
    EXPECT_TRUE(always->rollHitChance(caster, ally, targets, random));
  }
}

}  // namespace
}  // namespace vorrak::test
