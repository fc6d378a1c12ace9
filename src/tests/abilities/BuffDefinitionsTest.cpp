/*
 * Checks buff and aura definitions as data, first by a round trip of the level database and then
 * by asking bundles of effects about immunity and descriptions. The round trip writes a fixture,
 * loads it and writes the result again, so equal bytes stand for equal fields, and some fields are
 * then read one by one. The other tests run against the level stores and units of the effect
 * fixture, changing the stores before they ask.
 */
#include <gtest/gtest.h>

#include "../data/LevelDatabaseTestSupport.h"
#include "EffectFixtureDatabase.h"
#include "EffectTestSupport.h"

namespace vorrak::test {
namespace {

// Both writes take this same list, as the byte comparison only means something if the same
// sections are written in the same order.
const std::vector<LevelSection> kRuleSections = {LevelSection::Auras, LevelSection::Buffs, LevelSection::Abilities};

TEST(EffectFixtureDatabaseTest, EveryRecordReadsBackFieldByField) {
  const LevelDatabaseContent written = effectFixtureDatabase();
  const std::vector<uint8_t> bytes = writeLevelDatabase(written, kRuleSections);
  LoadedDatabase db;
  db.load(bytes);
  ASSERT_EQ("", db.failure);
  // Writing what was read gives the same bytes: every field came back where it was written.
  LevelDatabaseContent reread;
  // The sections are optional, so each must exist before the swap below can reach into it.
  reread.auras.emplace();
  reread.buffs.emplace();
  reread.abilities.emplace();
  // Swapping hands over the vectors' storage without moving their elements, so pointers from one
  // record to another, such as a buff's auras or a proc's owner, stay valid.
  reread.auras->swap(db.stores.auras);
  reread.buffs->swap(db.stores.buffs);
  reread.abilities->swap(db.stores.abilities);
  EXPECT_EQ(bytes, writeLevelDatabase(reread, kRuleSections));

  const AbilityData& everything = (*reread.abilities)[0];
  ASSERT_EQ(size_t(Effect::TypeCount), everything.effects.size());
  // The fixture's first ability holds one effect of each type in type order, which lets the casts
  // below use the type as an index.
  for (int type = 0; type < Effect::TypeCount; ++type) EXPECT_EQ(type, everything.effects[size_t(type)]->getType());
  ASSERT_EQ(4u, everything.channelEffects.size());
  EXPECT_EQ(Effect::Suicide, everything.channelEffects[3]->getType());
  EXPECT_EQ("0.9", everything.hitChance.getExpression());
  EXPECT_EQ(2500, everything.getUpgradePrice(2));
  const auto& drain = static_cast<const DrainEffect&>(*everything.effects[Effect::Drain]);
  EXPECT_EQ("0.5", drain.coefficient.getExpression());
  EXPECT_TRUE(drain.quiet);
  EXPECT_EQ("howl_1, howl_2",
            static_cast<const AudioEffectEffect&>(*everything.effects[Effect::AudioEffect]).soundName);

  const std::vector<AuraData>& auras = *reread.auras;
  const std::vector<BuffData>& buffs = *reread.buffs;
  EXPECT_EQ(2, static_cast<const ApplyUnitStateEffect&>(*buffs[0].effects[0]).unitState);
  EXPECT_EQ(3, buffs[1].duration);
  ASSERT_EQ(2u, buffs[1].auras.size());
  EXPECT_EQ(&auras[0], buffs[1].auras[0]);
  EXPECT_EQ(&auras[1], buffs[1].auras[1]);
  EXPECT_EQ(255, auras[0].ringRed);
  EXPECT_EQ(7, auras[0].reservedByte);
  ASSERT_EQ(1u, buffs[2].procs.size());
  const Proc& proc = buffs[2].procs[0];
  EXPECT_EQ(&buffs[2], proc.owner);
  EXPECT_EQ(0, proc.executedCount);
  EXPECT_EQ("riposte", proc.data.abilityId);
  EXPECT_EQ("0.5", proc.data.chance.getExpression());
  EXPECT_TRUE(proc.data.onEnemy);
  EXPECT_TRUE(proc.data.keepAlive);
}

// Makes unit definition 0 immune to unit state 2, so state(2) builds an effect the enemy resists
// and state(1) one that gets through.
class BuffDefinitionsTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    levelStores().units[0].immuneStates = {2};
  }
  static std::unique_ptr<Effect> state(int unitState) {
    auto effect = makeEffect<ApplyUnitStateEffect>(2);
    effect->unitState = unitState;
    return effect;
  }
};

TEST_F(BuffDefinitionsTest, ABundleIsImmuneOnlyWhenEveryGameStateEffectIs) {
  BuffData empty;
  EXPECT_FALSE(empty.isImmune(enemy));
  BuffData cosmetic;
  cosmetic.effects.push_back(makeEffect<VisualEffectEffect>(2));
  cosmetic.effects.push_back(makeEffect<AudioEffectEffect>(2));
  // Visual and sound effects don't count for immunity, and with nothing else in the bundle there
  // is nothing to be immune to.
  EXPECT_FALSE(cosmetic.isImmune(enemy));
  cosmetic.effects.push_back(state(2));
  EXPECT_TRUE(cosmetic.isImmune(enemy));
  // One effect that still works is enough to make the whole bundle worth applying.
  cosmetic.effects.push_back(state(1));
  EXPECT_FALSE(cosmetic.isImmune(enemy));
}

TEST_F(BuffDefinitionsTest, APassiveWrapperLendsItsAbilitysEffects) {
  AbilityData& ability = levelStores().abilities[6];
  ability.effects.push_back(state(2));
  {
    // The inner scope destroys the wrapper before the last checks, which show that it borrowed the
    // effects and did not take or free them.
    PassiveAbilityWrapper wrapper(ability);
    EXPECT_EQ(&ability.effects, &wrapper.getEffects());
    EXPECT_TRUE(wrapper.isImmune(enemy));
  }
  ASSERT_EQ(1u, ability.effects.size());
  EXPECT_EQ(Effect::ApplyUnitState, ability.effects[0]->getType());
}

TEST_F(BuffDefinitionsTest, TheDescriptionFillsItsValuesOrFallsBackToTheName) {
  getTextTable()["T_BUFF"] = "Blessed";
  getTextTable()["T_BUFF_DESC"] = "Heals {ability_level * 5|regeneration} each turn";
  BuffData buff;
  buff.nameKey = "T_BUFF";
  AbilityProgress progress("A");
  // At level 2 the formula gives 2 * 5 = 10, which the regeneration format shows as the range 9 -
  // 11.
  progress.setLevel(2);
  EXPECT_EQ("Blessed", buff.getDescription(caster, progress));
  EXPECT_EQ("Blessed", buff.getName());
  buff.descriptionKey = "T_BUFF_DESC";
  EXPECT_EQ("Heals 9 - 11 each turn", buff.getDescription(caster, progress));
  // The text table outlives the test, so its entries are taken out again.
  getTextTable().erase("T_BUFF");
  getTextTable().erase("T_BUFF_DESC");
}

}  // namespace
}  // namespace vorrak::test
