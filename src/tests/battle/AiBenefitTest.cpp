/*
 * Pins down the numbers by which the battle AI weighs an action for a caster: a positive value
 * favours the caster's side, a negative one harms it. Tests first dispatch messages that tell the
 * caster's empathy who hurt, healed or taunted it, then ask for a value, because the shares
 * learned that way scale the results. One fixture checks the valuing functions directly along with
 * the random variation of amounts; a second, derived from it, checks that whole effects reach
 * their values through those functions. Expected values are worked out by hand from units with 40
 * health, so a changed weight or starting resource shifts many of them.
 */
#include <gtest/gtest.h>

#include "../abilities/EffectTestSupport.h"
#include "abilities/PassiveModifierSet.h"
#include "battle/ai/AiBenefit.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/BuffEffectData.h"
#include "units/DamageRecord.h"
#include "units/EmpathyComponent.h"
#include "units/EmpathyMessage.h"

namespace vorrak::test {
namespace {

// A generator whose first uniform draw is exactly 0.5.
constexpr uint64_t kSeedDrawingOneHalf = 1170921756;

// The kind is the number of the resource concerned: 0 is health, 1 action points and 2 mana. Both
// amounts start equal, so a test that needs them to differ must change one afterwards.
DamageRecord record(int kind, float amount, int flags = 0) {
  DamageRecord made;
  made.kind = kind;
  made.damageType = -1;
  made.flags = flags;
  made.amount = made.baseAmount = amount;
  return made;
}

class AiBenefitTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    neutral = unitOf("wild", "neutral");
    // The empathy has to be in place before the first call of tell, since the shares are built
    // from the messages it hears. The ally gets none here, which a later test uses as its case of
    // a caster without empathy.
    empathy = EmpathyComponent::create(caster);
    caster->addComponent(empathy);
  }

  /// What `source` did to the caster, as its empathy hears it.
  void tell(Unit* source, int kind, float amount, bool replace = false) {
    const EmpathyMessage message(kMsgEmpathy, source, caster, kind, replace, amount);
    // The message lives on the stack and is gone when tell returns, so a listener must take what
    // it needs during the dispatch. The tests depend on that too, as they read the new shares
    // straight afterwards.
    GameEventDispatcher::getInstance()->dispatch(&message);
  }

  // Belongs to neither side. Damage and healing done to it are worth 0, yet passive changes on it
  // are weighed as on a foe.
  Unit* neutral = nullptr;
  EmpathyComponent* empathy = nullptr;
};

TEST_F(AiBenefitTest, DamageIsWorthItsAmountToEnemiesByTheCastersHostility) {
  tell(enemy, EmpathyMessage::kDamage, 10.0f);
  tell(other, EmpathyMessage::kDamage, 10.0f);
  // The second number is the hostility share: each enemy did 10 of the 20 damage told, hence 0.5.
  // Ten damage to one of them is then worth 5, and 2 action points, weighing 10 each, are worth 2
  // × 10 × 0.5 = 10.
  EXPECT_EQ(std::make_pair(0.0f, 0.5f), AiBenefit::getEmpathyFactor(caster, enemy));
  struct Case {
    const char* name;
    Unit* unit;
    DamageRecord damage;
    float value;
  };
  const Case cases[] = {
      {"hostile", enemy, record(0, 10.0f), 5.0f},   {"friendly", ally, record(0, 10.0f), -10.0f},
      {"neutral", neutral, record(0, 10.0f), 0.0f}, {"action points", enemy, record(1, 2.0f), 10.0f},
      {"mana", enemy, record(2, 6.0f), 3.0f},       {"resource 5 counts nothing", enemy, record(5, 6.0f), 0.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.value, AiBenefit::damageBenefit(caster, c.unit, c.damage)) << c.name;
  // The base amount counts, not the varied one.
  DamageRecord varied = record(0, 10.0f);
  varied.amount = 14.0f;
  EXPECT_FLOAT_EQ(5.0f, AiBenefit::damageBenefit(caster, enemy, varied));
  // Without empathy an enemy is worth nothing to harm; a caster that is no unit has none.
  EXPECT_EQ(0.0f, AiBenefit::damageBenefit(ally, enemy, record(0, 10.0f)));
  EXPECT_EQ(std::make_pair(0.0f, 0.0f), AiBenefit::getEmpathyFactor(nullptr, enemy));
}

// An invincible unit's health stops at its floor, so only the health above it counts; other
// resources and other units count whole.
TEST_F(AiBenefitTest, DamageCountsOnlyTheHealthAboveAnInvincibleUnitsFloor) {
  tell(enemy, EmpathyMessage::kDamage, 10.0f);
  tell(other, EmpathyMessage::kDamage, 10.0f);
  const int maximum = enemy->getMaxHealth();
  enemy->setInvincible(true);
  enemy->setInvincibleFraction(0.5f);
  const int floor = enemy->getHealthFloor();
  // The rows below are built from this floor, so the test stops here if it is not half of the
  // maximum.
  ASSERT_EQ(floor, maximum / 2);
  struct Case {
    const char* name;
    Unit* unit;
    int health;
    DamageRecord damage;
    float value;
  };
  const Case cases[] = {
      {"well above the floor", enemy, maximum, record(0, 10.0f), 5.0f},
      {"4 above the floor", enemy, floor + 4, record(0, 10.0f), 2.0f},
      {"at the floor", enemy, floor, record(0, 10.0f), 0.0f},
      {"mana has no floor", enemy, floor, record(2, 6.0f), 3.0f},
      {"no floor", other, floor, record(0, 10.0f), 5.0f},
  };
  for (const Case& c : cases) {
    // The rows share one enemy, so its health is set anew before each valuation. At 4 above the
    // floor, 10 damage can take just 4, worth 4 × 0.5 = 2.
    c.unit->setResource(0, c.health, nullptr);
    EXPECT_FLOAT_EQ(c.value, AiBenefit::damageBenefit(caster, c.unit, c.damage)) << c.name;
  }
  // A friend held at its floor loses nothing either.
  ally->setInvincible(true);
  // A fraction of 1 puts the floor at full health, so nothing is left to lose and the usual -10
  // for harming a friend becomes 0.
  ally->setInvincibleFraction(1.0f);
  EXPECT_EQ(0.0f, AiBenefit::damageBenefit(caster, ally, record(0, 10.0f)));
}

TEST_F(AiBenefitTest, ATauntedCasterValuesOnlyHarmToItsTaunter) {
  tell(enemy, EmpathyMessage::kDamage, 10.0f);
  // With the replace flag set, the taunt displaces the share the enemy had earned: the taunter
  // holds the whole 1 and the enemy 0, where two plain messages would have split it.
  tell(other, EmpathyMessage::kTaunt, 40.0f, true);
  EXPECT_FLOAT_EQ(10.0f, AiBenefit::damageBenefit(caster, other, record(0, 10.0f)));
  EXPECT_FLOAT_EQ(0.0f, AiBenefit::damageBenefit(caster, enemy, record(0, 10.0f)));
}

TEST_F(AiBenefitTest, HealingIsWorthWhatTheUnitLacks) {
  tell(ally, EmpathyMessage::kHealing, 5.0f);
  ally->setResource(0, 24, nullptr);  // 60 % of 40
  enemy->setResource(0, 24, nullptr);
  // The amount is scaled by the missing fraction of the resource: 10 × (1 - 24/40) = 4. Healing a
  // foe gives the same figure with its sign turned.
  EXPECT_FLOAT_EQ(4.0f, AiBenefit::healBenefit(caster, ally, record(0, 10.0f)));
  EXPECT_FLOAT_EQ(-4.0f, AiBenefit::healBenefit(caster, enemy, record(0, 10.0f)));
  EXPECT_FLOAT_EQ(0.0f, AiBenefit::healBenefit(caster, neutral, record(0, 10.0f)));
  EXPECT_FLOAT_EQ(0.0f, AiBenefit::healBenefit(caster, caster, record(0, 10.0f))) << "full health";
  ally->setResource(1, 1, nullptr);  // half the action points
  // The amount is not cut to what is missing: one action point is lacking, but both count, so 2 ×
  // 10 × (1 - 0.5) = 10.
  EXPECT_FLOAT_EQ(10.0f, AiBenefit::healBenefit(caster, ally, record(1, 2.0f)));
}

TEST_F(AiBenefitTest, ABuffCountsEachTurnAtFourFifthsOfTheOneBefore) {
  BuffData buff;
  auto health = makeEffect<ModifyStatEffect>(2);
  health->statId = 0;
  health->value.setExpression("10");  // +10 maximum health: worth 10 a turn on a friend, -10 on a foe
  buff.effects.push_back(std::move(health));
  // The same target list, naming an enemy, goes into each call, yet the sign follows the unit
  // passed as the bearer of the buff.
  const AbilityTargetInfo targets = targetsOf({{enemy, 1}});
  EXPECT_FLOAT_EQ(10.0f, AiBenefit::buffBenefit(buff, 1, ally, caster, targets));
  // Three turns add up to 10 + 8 + 6.4 = 24.4. A duration of zero or less has no turn to count and
  // gives 0.
  EXPECT_NEAR(24.4f, AiBenefit::buffBenefit(buff, 3, ally, caster, targets), 1e-4f);
  EXPECT_EQ(0.0f, AiBenefit::buffBenefit(buff, 0, ally, caster, targets));
  EXPECT_EQ(0.0f, AiBenefit::buffBenefit(buff, -2, ally, caster, targets));
  EXPECT_NEAR(-24.4f, AiBenefit::buffBenefit(buff, 3, enemy, caster, targets), 1e-4f);
}

TEST_F(AiBenefitTest, PassiveChangesAreWeighedByStatAndSide) {
  levelStores().units[0].aiValueC = 0.5f;
  levelStores().units[0].aiValueD = 2.0f;
  PassiveModifierSet stun;
  stun.stateBits = 1u << 2;
  EXPECT_FLOAT_EQ(15.0f, AiBenefit::passiveBenefit(stun, enemy, caster, targetsOf({})));
  EXPECT_FLOAT_EQ(-15.0f, AiBenefit::passiveBenefit(stun, ally, caster, targetsOf({})));
  PassiveModifierSet bound;
  bound.stateBits = 0xF;  // shackled, silenced, stunned and frozen
  // The four states together weigh 30, twice the 15 of the stun bit alone, so a state's weight
  // cannot be taken as 15 per bit.
  EXPECT_FLOAT_EQ(-30.0f, AiBenefit::passiveBenefit(bound, ally, caster, targetsOf({})));

  PassiveModifierSet changes;
  // Each pair holds an added amount and then a factor, so {0, 1} would leave a stat as it is.
  changes.statModifiers[0] = {5.0f, 1.0f};        // health 40 -> 45: +5
  changes.statModifiers[1] = {0.0f, 1.5f};        // action points 2 -> 3: +10
  changes.statModifiers[7] = {0.0f, 1.5f};        // damage dealt 1 -> 1.5: 20 × 0.5 × 2
  changes.statModifiers[8] = {0.0f, 0.5f};        // damage taken 1 -> 0.5: +10
  changes.statModifiers[12] = {9.0f, 9.0f};       // no weight
  changes.armorModifiers[3] = {2.0f, 1.0f};       // +2 armour: +10
  changes.resistanceModifiers[4] = {1.0f, 1.0f};  // divisor 2: +5
  EXPECT_FLOAT_EQ(5.0f + 10.0f + 20.0f + 10.0f + 10.0f + 5.0f,
                  AiBenefit::passiveBenefit(changes, ally, caster, targetsOf({})));
  EXPECT_FLOAT_EQ(-60.0f, AiBenefit::passiveBenefit(changes, neutral, caster, targetsOf({})));
  // Stat 5 weighs 5 for each point, so a change of 3 gives 15, while stat 9 has no weight.
  EXPECT_FLOAT_EQ(15.0f, AiBenefit::getStatWeight(5, ally, 3.0f));
  EXPECT_FLOAT_EQ(0.0f, AiBenefit::getStatWeight(9, ally, 3.0f));
}

TEST_F(AiBenefitTest, RandomnessVariesHealthAndMultipliesCriticalAmounts) {
  // A draw of 0.5 lands in the middle of the range from 85 % to 115 %, giving a factor of exactly
  // 1. What remains is the critical factor: 100 × 1.5 = 150.
  RandomGenerator half(kSeedDrawingOneHalf);
  DamageRecord critical = record(0, 100.0f, DamageRecord::kCritical);
  applyValueRandomness(critical, &half);
  EXPECT_FLOAT_EQ(150.0f, critical.amount);
  EXPECT_FLOAT_EQ(100.0f, critical.baseAmount);

  // Mana does not vary and draws nothing; a critical amount still counts 1.5 times.
  RandomGenerator random(99);
  const uint64_t before = random.getState();
  DamageRecord mana = record(2, 100.0f, DamageRecord::kCritical);
  applyValueRandomness(mana, &random);
  EXPECT_FLOAT_EQ(150.0f, mana.amount);
  EXPECT_EQ(before, random.getState());

  DamageRecord unvaried = record(0, 100.0f, DamageRecord::kCritical);
  // Without a generator the amount is left wholly alone: even the critical factor is not applied.
  applyValueRandomness(unvaried, nullptr);
  EXPECT_FLOAT_EQ(100.0f, unvaried.amount);

  // Health varies by one draw, within 85 % to 115 %.
  RandomGenerator replay(5);
  // Both generators start from the same seed. Drawing once from replay predicts the value used,
  // and the equal states afterwards prove that the function drew exactly once.
  RandomGenerator draws(5);
  DamageRecord health = record(0, 100.0f);
  applyDamageRandomness(caster, enemy, health, &draws);
  const float u = replay.nextFloat();
  EXPECT_FLOAT_EQ(100.0f * ((0.15f * u + 0.15f * u + 1.0f) - 0.15f), health.amount);
  EXPECT_EQ(replay.getState(), draws.getState());
  DamageRecord healing = record(0, 100.0f);
  applyHealingRandomness(caster, ally, healing, &draws);
  EXPECT_GE(healing.amount, 85.0f);
  EXPECT_LE(healing.amount, 115.0f);
}

TEST_F(AiBenefitTest, FriendlyFireIsTheProfilesOption) {
  // Needs the option to be off when the test begins, as it is read before being set.
  EXPECT_FALSE(isFriendlyFireEnabled());
  setFriendlyFire(true);
  EXPECT_TRUE(isFriendlyFireEnabled());
}

// The effects value their targets through the functions above (the caster's enemy shares are
// 0.5 for each of the two enemies, its ally share 1).
class EffectBenefitTest : public AiBenefitTest {
 protected:
  void SetUp() override {
    AiBenefitTest::SetUp();
    tell(enemy, EmpathyMessage::kDamage, 10.0f);
    tell(other, EmpathyMessage::kDamage, 10.0f);
    tell(ally, EmpathyMessage::kHealing, 5.0f);
    auto& buffs = levelStores().buffs;
    aura.id = "rally";
    aura.effects.push_back(healthBonus());
    // Replaces the whole buff store, so pointers or references to earlier entries end here. Tests
    // take theirs after SetUp.
    buffs = std::vector<BuffData>(1);
    buffs[0].id = "vigour";
    buffs[0].category = 4;
    buffs[0].duration = 3;
    buffs[0].effects.push_back(healthBonus());
  }
  /// +10 maximum health to anyone: worth 10 a turn on a friend, -10 on a foe.
  static std::unique_ptr<Effect> healthBonus() {
    auto effect = makeEffect<ModifyStatEffect>(2);
    effect->statId = 0;
    effect->value.setExpression("10");
    return effect;
  }

  // Buffs refer to this aura by pointer, so it lives in the fixture to outlast the calls that
  // value them.
  AuraData aura;
};

TEST_F(EffectBenefitTest, EachEffectIsWorthWhatItDoesToItsTargets) {
  auto damage = makeEffect<DamageEffect>(1, "0.5");
  damage->amount.setExpression("10");
  // Each enemy counts 10 × 0.5 for its share, halved again by the "0.5" passed to makeEffect: 2.5
  // + 2.5 = 5.
  EXPECT_FLOAT_EQ(5.0f, damage->computeBenefit(caster, targetsOf({{enemy, 0}, {other, 1}})));

  auto drain = makeEffect<DrainEffect>(1);
  drain->resourceKind = 2;
  drain->amount.setExpression("4");
  // Scales what the caster gains, not what the enemies lose: the 8 mana taken from two enemies
  // become 4 for the caster.
  drain->coefficient.setExpression("0.5");
  // 4 × 0.5 from each enemy; the caster's own mana is full, so the drained 4 are worth nothing.
  EXPECT_FLOAT_EQ(4.0f, drain->computeBenefit(caster, targetsOf({{enemy, 0}, {other, 0}})));

  auto regenerate = makeEffect<RegenerateEffect>(0);
  regenerate->amount.setExpression("30");
  ally->setResource(0, 24, nullptr);
  // Only the 16 missing health counts: 16 × (1 - 0.6).
  EXPECT_FLOAT_EQ(6.4f, regenerate->computeBenefit(caster, targetsOf({{ally, 0}})));

  auto kill = makeEffect<InstantKillEffect>(1);
  enemy->setResource(0, 30, nullptr);
  // Killing counts as damage equal to the health left: 30 × 0.5 = 15.
  EXPECT_FLOAT_EQ(15.0f, kill->computeBenefit(caster, targetsOf({{enemy, 0}})));
  // An invincible unit keeps its floor (20 of 40): only the 10 above it are taken.
  enemy->setInvincible(true);
  enemy->setInvincibleFraction(0.5f);
  EXPECT_FLOAT_EQ(5.0f, kill->computeBenefit(caster, targetsOf({{enemy, 0}})));
  enemy->setInvincible(false);
  kill->applyCondition = 1;  // weighed by the caster's critical chance
  // The critical chance of 0.1 turns the 15 into 1.5. The invincibility had to be lifted first, or
  // the base would be 5.
  EXPECT_FLOAT_EQ(1.5f, kill->computeBenefit(caster, targetsOf({{enemy, 1}})));

  EXPECT_FLOAT_EQ(-4.0f, makeEffect<SuicideEffect>(1)->computeBenefit(caster, targetsOf({})));
  EXPECT_FLOAT_EQ(1000.0f, makeEffect<TauntEffect>(1)->computeBenefit(caster, targetsOf({{enemy, 0}})));
  EXPECT_EQ(0.0f, makeEffect<ReviveEffect>(0)->computeBenefit(caster, targetsOf({{ally, 0}})));
}

TEST_F(EffectBenefitTest, ABuffCountsItsAurasTwiceAndARenewalOnlyWhatItAdds) {
  BuffData& vigour = levelStores().buffs[0];
  auto add = makeEffect<AddBuffEffect>(2);
  add->buffIds = {"vigour"};
  const float threeTurns = 10.0f * (1.0f + 0.8f + 0.64f);
  EXPECT_NEAR(threeTurns, add->computeBenefit(caster, targetsOf({{ally, 0}})), 1e-4f);
  vigour.auras = {&aura};
  // The aura carries the same bonus as the buff, so the total is one share for the buff plus two
  // for the aura.
  EXPECT_NEAR(3.0f * threeTurns, add->computeBenefit(caster, targetsOf({{ally, 0}})), 1e-4f);
  EXPECT_NEAR(-3.0f * threeTurns, add->computeBenefit(caster, targetsOf({{enemy, 0}})), 1e-4f);
  vigour.auras.clear();
  ally->addBuff(caster, targetsOf({}), &vigour);
  ally->countDownBuffsOf(caster->getPlayer());  // 2 turns left
  // The 2 turns left are already worth 10 + 8 = 18, so renewing adds just the third turn, 24.4 -
  // 18 = 6.4.
  EXPECT_NEAR(threeTurns - 18.0f, add->computeBenefit(caster, targetsOf({{ally, 0}})), 1e-4f);
  // Another caster's buff is not renewed but added: worth it whole.
  EXPECT_NEAR(threeTurns, add->computeBenefit(other, targetsOf({{ally, 0}})) * -1.0f, 1e-4f);
}

// Taking a friend's buff off loses its worth; taking a foe's off gains it.
TEST_F(EffectBenefitTest, RemovingBuffsCostsWhatTheyAreStillWorth) {
  BuffData& vigour = levelStores().buffs[0];
  ally->addBuff(caster, targetsOf({}), &vigour);
  enemy->addBuff(other, targetsOf({}), &vigour);
  auto remove = makeEffect<RemoveBuffEffect>(2);
  remove->buffCategory = 4;
  // A count of 0 does not mean that none is removed: the matching buff is still valued in full.
  remove->count.setExpression("0");
  const float threeTurns = 10.0f * (1.0f + 0.8f + 0.64f);
  EXPECT_NEAR(-threeTurns, remove->computeBenefit(caster, targetsOf({{ally, 0}})), 1e-4f);
  EXPECT_NEAR(threeTurns, remove->computeBenefit(caster, targetsOf({{enemy, 0}})), 1e-4f);
  // The buff borne has category 4, so nothing matches and there is nothing to lose.
  remove->buffCategory = 5;
  EXPECT_EQ(0.0f, remove->computeBenefit(caster, targetsOf({{ally, 0}})));
}

}  // namespace
}  // namespace vorrak::test
