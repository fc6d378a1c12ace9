/*
 * Builds bundles of passive effects and checks what applyPassive gathers from them into a
 * PassiveModifierSet: a sum and a factor per key, plus a mask of unit states. The first fixture
 * fills a bundle through add and addState and reads the set back through collect. The second puts
 * buffs from the level stores on units and reads the resulting health, damage reductions and
 * states. Both change definitions in the shared level stores, and an immunity takes effect from
 * the moment it is written there.
 */
#include <gtest/gtest.h>

#include "EffectTestSupport.h"
#include "abilities/PassiveModifierSet.h"
#include "data/BuffEffectData.h"
#include "sprite_nodes/GxSprite.h"

namespace vorrak::test {
namespace {

class PassiveEffectsTest : public EffectTest {
 protected:
  template <class E>
  E& add(BuffEffectData& bundle, int key, int mode, const std::string& value, int relation = 0) {
    // Relation 0 accepts the caster's ally, 1 the enemy and 2 either of them, as the tests below
    // show.
    auto effect = makeEffect<E>(relation);
    effect->mode = mode;
    effect->value.setExpression(value);
    setKey(*effect, key);
    // Taken before the move, which leaves the local pointer empty. The reference survives later
    // additions, since the bundle holds pointers and the effect itself stays where it is.
    E& added = *effect;
    bundle.effects.push_back(std::move(effect));
    return added;
  }
  // Overloads choose the field that serves as the key, so one template can build stat, armour and
  // resistance effects alike.
  static void setKey(ModifyStatEffect& effect, int key) { effect.statId = key; }
  static void setKey(ModifyArmorEffect& effect, int key) { effect.damageType = key; }
  static void setKey(ModifyResistanceEffect& effect, int key) { effect.damageType = key; }

  static ApplyUnitStateEffect& addState(BuffEffectData& bundle, int state) {
    auto effect = makeEffect<ApplyUnitStateEffect>(2);
    effect->unitState = state;
    ApplyUnitStateEffect& added = *effect;
    bundle.effects.push_back(std::move(effect));
    return added;
  }

  PassiveModifierSet collect(const BuffEffectData& bundle, Unit* unit, int level = 1) {
    // A fresh set on each call, so repeated collects of the same bundle never add up.
    PassiveModifierSet modifiers;
    bundle.applyPassive(modifiers, unit, caster, targetsOf({}, level));
    return modifiers;
  }
};

TEST_F(PassiveEffectsTest, AddsSumAndMultipliesMultiplyPerKey) {
  BuffData buff;
  // Mode 0 adds and mode 1 multiplies. Key 0 gathers 2 + 3 = 5 and 1.5 × 2 = 3, although the two
  // modes are interleaved.
  add<ModifyStatEffect>(buff, 0, 0, "2");
  add<ModifyStatEffect>(buff, 0, 1, "1.5");
  add<ModifyStatEffect>(buff, 0, 0, "3");
  add<ModifyStatEffect>(buff, 0, 1, "2");
  add<ModifyStatEffect>(buff, 6, 2, "4");  // no such mode: no entry
  add<ModifyArmorEffect>(buff, 3, 0, "2.7");
  add<ModifyArmorEffect>(buff, 4, 1, "3");
  // Evaluated with the level handed to collect: 2 × 0.5 = 1.
  add<ModifyResistanceEffect>(buff, 2, 0, "ability_level * 0.5");
  const PassiveModifierSet modifiers = collect(buff, ally, 2);
  ASSERT_EQ(1u, modifiers.statModifiers.size());
  EXPECT_FLOAT_EQ(5.0f, modifiers.statModifiers.at(0).add);
  EXPECT_FLOAT_EQ(3.0f, modifiers.statModifiers.at(0).multiply);
  EXPECT_FLOAT_EQ(2.7f, modifiers.armorModifiers.at(3).add);
  // The half of an entry that no effect touched stays neutral: factor 1 here, sum 0 for key 4
  // below.
  EXPECT_FLOAT_EQ(1.0f, modifiers.armorModifiers.at(3).multiply);
  EXPECT_FLOAT_EQ(0.0f, modifiers.armorModifiers.at(4).add);
  EXPECT_FLOAT_EQ(3.0f, modifiers.armorModifiers.at(4).multiply);
  EXPECT_FLOAT_EQ(1.0f, modifiers.resistanceModifiers.at(2).add);
  EXPECT_EQ(0u, modifiers.stateBits);
}

TEST_F(PassiveEffectsTest, ATargetOnTheWrongSideGetsNothingUnlessFriendlyFireIsOn) {
  BuffData buff;
  add<ModifyStatEffect>(buff, 1, 0, "1", 1);
  // Overrides the relation 2 that addState gives, so the state has to pass the same side test as
  // the stat.
  addState(buff, 1).targetRelation = 1;
  EXPECT_TRUE(collect(buff, ally).statModifiers.empty());
  EXPECT_EQ(0u, collect(buff, ally).stateBits);
  EXPECT_EQ(1u, collect(buff, enemy).statModifiers.size());
  setFriendlyFire(true);
  EXPECT_EQ(1u, collect(buff, ally).statModifiers.size());
  // State 1 is reported as bit 1, hence the value 2.
  EXPECT_EQ(2u, collect(buff, ally).stateBits);
}

TEST_F(PassiveEffectsTest, UnitStatesAreMaskedAndImmuneStatesStayUnset) {
  levelStores().units[0].immuneStates = {3};
  struct Case {
    int state;
    // The bit is the state modulo 32: 33 gives bit 1, so 2, and 31 gives the top bit.
    uint32_t bits;
  };
  // State 35 sets bit 3: the immunity names the state as stored, not its bit.
  for (const Case& c : {Case{0, 1u}, Case{2, 4u}, Case{3, 0u}, Case{35, 8u}, Case{33, 2u}, Case{31, 0x80000000u}}) {
    SCOPED_TRACE(c.state);
    BuffData buff;
    addState(buff, c.state);
    EXPECT_EQ(c.bits, collect(buff, ally).stateBits);
  }
}

TEST_F(PassiveEffectsTest, AStunReachesTheAchievementsWhenItsBuffIsPutOn) {
  BuffData stun;
  addState(stun, 2);
  BuffData freeze;
  addState(freeze, 3);
  stun.onApplied(enemy, caster, targetsOf({}));
  freeze.onApplied(enemy, caster, targetsOf({}));
  // Written after the enemy was stunned, so it concerns just the last call. State 3 was never
  // announced either, which leaves one entry in the log.
  levelStores().units[0].immuneStates = {2};
  stun.onApplied(ally, caster, targetsOf({}));
  EXPECT_EQ(Log{"stunned enemy by caster"}, effectServices.achievements);
}

TEST_F(PassiveEffectsTest, ResistanceToAnImmuneDamageTypeIsRefusedButStillCounts) {
  // Pairs of damage type and grade. Grade 7 makes the unit immune to a resistance effect of that
  // type, grade 6 does not.
  levelStores().units[0].resistances = {{4, 7}, {5, 6}};
  BuffData buff;
  add<ModifyResistanceEffect>(buff, 4, 0, "1");
  const Effect& resistance = *buff.effects[0];
  EXPECT_TRUE(resistance.isImmune(ally));
  EXPECT_TRUE(buff.isImmune(ally));
  // Unlike an immune state, which stays out of the mask, the refused resistance is still
  // collected.
  EXPECT_FLOAT_EQ(1.0f, collect(buff, ally).resistanceModifiers.at(4).add);
  // A bundle is refused when each of its effects is; one acceptable effect, here on type 5, is
  // enough to let it through.
  add<ModifyResistanceEffect>(buff, 5, 0, "1");
  EXPECT_FALSE(buff.isImmune(ally));
  add<ModifyArmorEffect>(buff, 4, 0, "1");
  EXPECT_FALSE(buff.effects.back()->isImmune(ally));
}

TEST_F(PassiveEffectsTest, ArmourAndResistanceShowTheirDamageTypeWithTheOverlayOfMoreDamage) {
  addFrames({"icon_dmg_fire", "more_dmg_overlay"});
  BuffData buff;
  add<ModifyArmorEffect>(buff, 2, 0, "1");
  add<ModifyResistanceEffect>(buff, 2, 0, "1");
  add<ModifyResistanceEffect>(buff, 1, 0, "1");  // the empty damage type has no icon
  add<ModifyStatEffect>(buff, 2, 0, "1");
  for (int i = 0; i < 2; ++i) {
    gx::GxSprite* icon = buff.effects[i]->createIcon();
    ASSERT_NE(nullptr, icon);
    // The single child is the overlay on top of the damage type's icon.
    EXPECT_EQ(1u, icon->getChildrenCount());
  }
  EXPECT_EQ(nullptr, buff.effects[2]->createIcon());
  EXPECT_EQ(nullptr, buff.effects[3]->createIcon());
}

TEST_F(PassiveEffectsTest, PassiveEffectsDoNothingWhenCastAndKeepQuiet) {
  BuffData buff;
  add<ModifyStatEffect>(buff, 0, 0, "5");
  const Effect& effect = *buff.effects[0];
  // The copy is handed to the prediction and then compared with the unit, so a change on either
  // side would show.
  Effect::ResourceMap resources = ally->getResourceMap();
  effect.invoke(caster, targetsOf({{ally, 1}}));
  effect.predictResources(resources, ally, caster, targetsOf({}));
  EXPECT_EQ(ally->getResourceMap(), resources);
  EXPECT_TRUE(results.empty());
  EXPECT_FALSE(effect.canCrit());
  EXPECT_TRUE(effect.quietWhenAiHidden());
  EXPECT_TRUE(effect.affectsGameState());
}

// The unit rebuilds its stats from the set its buffs fill.
class PassiveEffectsOnUnitsTest : public PassiveEffectsTest {
 protected:
  void SetUp() override {
    PassiveEffectsTest::SetUp();
    // Sized before the pointers below are taken. Growing this vector later would leave stats and
    // stun dangling.
    levelStores().buffs = std::vector<BuffData>(2);
    stats = &levelStores().buffs[0];
    stats->id = "stats";
    stats->duration = 2;
    stun = &levelStores().buffs[1];
    stun->id = "stun";
    stun->duration = 1;
    addState(*stun, 2);
  }
  void putOn(BuffData* buff, Unit* unit) { unit->addBuff(caster, targetsOf({}), buff); }

  BuffData* stats = nullptr;
  BuffData* stun = nullptr;
};

TEST_F(PassiveEffectsOnUnitsTest, StatsArmourAndResistanceFollowTheSet) {
  add<ModifyStatEffect>(*stats, 0, 0, "2", 2);
  add<ModifyStatEffect>(*stats, 0, 0, "3", 2);
  add<ModifyStatEffect>(*stats, 0, 1, "1.5", 2);
  add<ModifyArmorEffect>(*stats, 3, 0, "2.7", 2);
  add<ModifyArmorEffect>(*stats, 4, 1, "5", 2);
  add<ModifyResistanceEffect>(*stats, 5, 0, "1", 2);
  putOn(stats, enemy);
  EXPECT_EQ(67, enemy->getMaxHealth());  // (40 + 5) × 1.5
  // The reduction is a whole number and the fraction is dropped: 2.7 becomes 2, just as 67.5
  // became 67 above.
  EXPECT_EQ(2, enemy->getDamageReductions().at(3));
  // A factor alone leaves a reduction of 0 at 0, whatever its size.
  EXPECT_EQ(0, enemy->getDamageReductions().at(4));
  // Resistance divides damage of its type: 8 becomes 4.
  enemy->setResource(2, 10, nullptr);
  // Resource 2 is mana: 10 less the halved damage of 4 leaves 6.
  enemy->takeDamage(2, 5, 8, caster, targetsOf({}), nullptr, 0);
  EXPECT_EQ(6, enemy->getMana());
}

TEST_F(PassiveEffectsOnUnitsTest, AStunHoldsWhileItsBuffDoesAndIsHeardOncePerNewBuff) {
  putOn(stun, enemy);
  EXPECT_TRUE(enemy->isInState(Unit::kStunned));
  EXPECT_FALSE(enemy->canAct());
  putOn(stun, enemy);  // renewed, not new
  // One entry after two calls: renewing a buff keeps the state but does not announce it again.
  EXPECT_EQ(Log{"stunned enemy by caster"}, effectServices.achievements);
  enemy->removeAllBuffs();
  EXPECT_FALSE(enemy->isInState(Unit::kStunned));
  EXPECT_TRUE(enemy->canAct());
  // A unit whose definition has no passive effects of its own recovers the same way.
  Unit* plane = unitOf("south", "plane", 2);
  putOn(stun, plane);
  EXPECT_TRUE(plane->isInState(Unit::kStunned));
  plane->removeAllBuffs();
  EXPECT_FALSE(plane->isInState(Unit::kStunned));
}

TEST_F(PassiveEffectsOnUnitsTest, AUnitImmuneToEveryEffectOfABuffRefusesIt) {
  // The stun buff has this state as its single effect, so the immunity turns away the whole buff
  // and nothing is announced.
  levelStores().units[2].immuneStates = {2};
  Unit* golem = unitOf("south", "golem", 2);
  putOn(stun, golem);
  EXPECT_TRUE(golem->getBuffs().empty());
  EXPECT_FALSE(golem->isInState(Unit::kStunned));
  EXPECT_TRUE(effectServices.achievements.empty());
}

}  // namespace
}  // namespace vorrak::test
