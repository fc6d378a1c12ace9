/*
 * Writes rule records to the level database's binary form, loads them again and compares the
 * result, for effects, formulas, units, auras and spawn lists. A test fills a
 * LevelDatabaseContent, turns it into bytes with sectionBytes or writeLevelDatabase, and reads
 * these through a LoadedDatabase, whose failure text stays empty on success. Some tests measure or
 * patch the bytes in between to pin down the layout. Loaded records point into the loaded stores,
 * not back into the content they were written from.
 */
#include <gtest/gtest.h>

#include "LevelDatabaseTestSupport.h"

namespace vorrak {
namespace {

using test::LoadedDatabase;

// The bytes of one effect after its type code, by type, with every text empty: the common part
// (three texts, two ints; formulas as "0") and the class's own fields.
TEST(RuleRecordsTest, EveryEffectTypeReadsItsOwnFields) {
  // An empty text takes 4 bytes and a formula stored as "0" takes 5, its length and one character.
  // The common part therefore comes to 26 bytes.
  const size_t common = 4 + 4 + 4 + 5 + 5 + 4;
  // Indexed by effect type, so an entry must stay at its type's position. Types with 0 add nothing
  // beyond the common part.
  const size_t own[Effect::TypeCount] = {4 + 4 + 5 + 4, 4 + 4 + 5 + 4 + 5, 4 + 5 + 4, 4, 4 + 5, 4, 4 + 4 + 5,
                                         4 + 4 + 5,     4 + 4 + 5,         4,         4 + 4 + 5, 4, 4 + 5, 0,
                                         5 * 4,         0,                 0};
  for (int type = 0; type < Effect::TypeCount; ++type) {
    SCOPED_TRACE(type);
    LevelDatabaseContent content;
    auto& ability = content.abilities.emplace(1)[0];
    ability.id = "a";
    ability.effects.push_back(Effect::create(type));
    const std::vector<uint8_t> bytes = test::sectionBytes(content, LevelSection::Abilities);
    // Writing the same ability without its effect lets the rest of the record cancel out. For type
    // 0 the difference must be 4 for the type code, 26 common and 17 own bytes, 47 in all.
    ability.effects.clear();
    EXPECT_EQ(test::sectionBytes(content, LevelSection::Abilities).size() + 4 + common + own[type], bytes.size());

    LoadedDatabase db;
    db.load(bytes);
    // The sizes above test the writer; an empty failure and the right type show that the reader
    // agrees with it.
    ASSERT_EQ("", db.failure);
    ASSERT_EQ(1u, db.stores.abilities[0].effects.size());
    EXPECT_EQ(type, db.stores.abilities[0].effects[0]->getType());
  }
}

TEST(RuleRecordsTest, EffectFieldsSurviveTheRoundTrip) {
  LevelDatabaseContent content;
  auto& ability = content.abilities.emplace(1)[0];
  auto drain = std::make_unique<DrainEffect>();
  drain->resourceKind = 2;
  drain->damageType = 7;
  drain->amount.setExpression("3 * level");
  drain->coefficient.setExpression("0.5");
  drain->quiet = true;
  drain->groupKey = "T_GROUP";
  ability.effects.push_back(std::move(drain));
  auto summon = std::make_unique<SummonObjectEffect>();
  summon->scriptFile = "trap.lua";
  summon->abilityId = "spark";
  // Channel effects are a list of their own, so this also checks that the two lists are not mixed
  // up.
  ability.channelEffects.push_back(std::move(summon));
  LoadedDatabase db;
  db.load(test::sectionBytes(content, LevelSection::Abilities));
  const AbilityData& loaded = db.stores.abilities[0];
  // The cast relies on the order of writing: the loaded effect has the concrete type that was
  // stored at this position.
  const auto& readDrain = static_cast<const DrainEffect&>(*loaded.effects[0]);
  EXPECT_EQ(2, readDrain.resourceKind);
  EXPECT_EQ(7, readDrain.damageType);
  EXPECT_EQ("3 * level", readDrain.amount.getExpression());
  EXPECT_FALSE(readDrain.amount.isConstant());
  EXPECT_TRUE(readDrain.coefficient.isConstant());
  EXPECT_TRUE(readDrain.quiet);
  EXPECT_EQ("T_GROUP", readDrain.groupKey);
  EXPECT_EQ("spark", static_cast<const SummonObjectEffect&>(*loaded.channelEffects[0]).abilityId);
}

TEST(RuleRecordsTest, FormulasKeepTheirTextAndKnowConstants) {
  struct Case {
    const char* text;
    const char* stored;
    bool constant;
    float value;
  };
  // A constant consists of digits with at most one point. "1.2.3" has two points and "-1" has a
  // sign, so both stay expressions to evaluate. getConstant gives 0 for those, so isConstant has
  // to be asked first.
  for (const Case& c : {Case{"", "0", true, 0.0f}, Case{"1.5", "1.5", true, 1.5f}, Case{"1.2.3", "1.2.3", false, 0.0f},
                        Case{"-1", "-1", false, 0.0f}, Case{"level * 2", "level * 2", false, 0.0f}}) {
    SCOPED_TRACE(c.text);
    AbilityFormula formula(c.text);
    EXPECT_EQ(c.stored, formula.getExpression());
    EXPECT_EQ(c.constant, formula.isConstant());
    EXPECT_FLOAT_EQ(c.value, formula.getConstant());
  }
}

TEST(RuleRecordsTest, UnitDefinitionsStartFromDefaultStatsAndFamilyGrades) {
  LevelDatabaseContent content;
  auto& family = content.families.emplace(1)[0];
  family.name = "beast";
  family.resistances = {{1, 5}, {2, 4}};
  auto& units = content.units.emplace(2);
  units[0].id = "plain";
  units[0].statFormulas.clear();  // an empty stat list in the file
  units[1].id = "wolf";
  units[1].family = &family;
  // Stat 9 replaces a default and stat 0 is added beside the defaults.
  units[1].statFormulas = {{0, AbilityFormula("40")}, {9, AbilityFormula("0.3")}};
  // Damage type 1 gets grade 7 and factor 2; the grade ends up in the resistances and the factor
  // in damageTypeFactors.
  units[1].damageTypes = {{1, 7, 2}};
  units[1].capturable = true;
  LoadedDatabase db;
  // The families are written along with the units, because the unit's family is resolved against
  // the loaded ones.
  db.load(writeLevelDatabase(content, {LevelSection::Families, LevelSection::Units}));
  ASSERT_EQ("", db.failure);
  const UnitData& plain = db.stores.units[0];
  // Even a unit stored with an empty stat list has stats 7, 8 and 9 after loading, at 1.0, 1.0 and
  // 0.1.
  EXPECT_EQ("1.0", plain.statFormulas.at(7).getExpression());
  EXPECT_EQ("1.0", plain.statFormulas.at(8).getExpression());
  EXPECT_EQ("0.1", plain.statFormulas.at(9).getExpression());
  EXPECT_EQ(nullptr, plain.family);
  const UnitData& wolf = db.stores.units[1];
  EXPECT_EQ("0.3", wolf.statFormulas.at(9).getExpression());
  EXPECT_EQ("40", wolf.statFormulas.at(0).getExpression());
  EXPECT_EQ(&db.stores.families[0], wolf.family);
  EXPECT_EQ(7, wolf.resistances.at(1));  // the entry over the family's 5
  EXPECT_EQ(4, wolf.resistances.at(2));  // the family's
  EXPECT_EQ(2, wolf.damageTypeFactors.at(1));
  EXPECT_TRUE(wolf.capturable);
}

TEST(RuleRecordsTest, FlagRulesAndLowBytesFollowTheirFields) {
  // Group 19 flags are set only by 1, flag 21 by anything but 0; aura values keep their low byte.
  LevelDatabaseContent content;
  auto& unit = content.units.emplace(1)[0];
  unit.id = "u";
  std::vector<uint8_t> bytes = test::sectionBytes(content, LevelSection::Units);
  // Fields after the footprint: hud and ai values (6), keepsBody, abilities, passive abilities,
  // passive effects; before it: the gold fields (5) and the flags.
  const size_t tail = 4 * 4 /*footprint .. passive*/ + 6 * 4 + 4;
  // The offsets are counted back from the end, since the fields there have a known size while the
  // unit has empty lists. The tail is 44 bytes, so flagM starts 68 bytes before the end and
  // usesMana 36 bytes before that. A new field in this stretch shifts both.
  const size_t flagM = bytes.size() - tail - 4 * 5 - 4;  // transport, drop chance, min and max, gold
  const size_t usesMana = flagM - 4 - 4 - 7 * 4;        // flagL, supply, six flags after usesMana
  // Ints are stored with the high byte first, so index 3 is the low byte and the field becomes 2.
  // That value tells the two rules apart: it is not 1, so usesMana is false, and it is not 0, so
  // flagM is true.
  bytes[usesMana + 3] = 2;
  bytes[flagM + 3] = 2;
  LoadedDatabase db;
  db.load(bytes);
  ASSERT_EQ("", db.failure);
  EXPECT_FALSE(db.stores.units[0].usesMana);
  EXPECT_TRUE(db.stores.units[0].flagM);

  LevelDatabaseContent auras;
  auras.auras.emplace(1)[0].id = "a";
  std::vector<uint8_t> auraBytes = test::sectionBytes(auras, LevelSection::Auras);
  // The aura ends with four ints, and ringRed is the first of them. A 1 in its third byte makes
  // 256, whose low byte is 0, so the loaded value is 0.
  auraBytes[auraBytes.size() - 4 * 4 + 2] = 1;  // ringRed = 256
  auraBytes[auraBytes.size() - 1] = 9;           // reservedByte = 9
  LoadedDatabase auraDb;
  auraDb.load(auraBytes);
  EXPECT_EQ(0, auraDb.stores.auras[0].ringRed);
  EXPECT_EQ(9, auraDb.stores.auras[0].reservedByte);
}

TEST(RuleRecordsTest, ReferencesResolveOrDropAsTheRecordsSay) {
  LevelDatabaseContent content;
  auto& abilities = content.abilities.emplace(1);
  abilities[0].id = "strike";
  auto& units = content.units.emplace(1);
  units[0].id = "knight";
  units[0].abilities = {&abilities[0]};
  units[0].passiveAbilityData = {&abilities[0]};
  auto& lists = content.spawnLists.emplace(1);
  lists[0].name = "wave";
  lists[0].entries = {{&units[0], 1, 2}};
  std::vector<uint8_t> bytes =
      writeLevelDatabase(content, {LevelSection::Abilities, LevelSection::Units, LevelSection::SpawnLists});
  LoadedDatabase db;
  db.load(bytes);
  ASSERT_EQ("", db.failure);
  // The address is compared, not just the id: the unit must refer to the loaded ability itself.
  EXPECT_EQ(&db.stores.abilities[0], db.stores.units[0].abilities[0]);
  ASSERT_EQ(1u, db.stores.units[0].passiveAbilities.size());
  // A passive ability shares the effect list of the ability it was made from instead of holding a
  // copy.
  EXPECT_EQ(&db.stores.abilities[0].effects, &db.stores.units[0].passiveAbilities[0]->getEffects());
  EXPECT_EQ(&db.stores.units[0], db.stores.spawnLists[0].entries[0].unit);
  // No maximum was set above, so 6 is what an ability has by default.
  EXPECT_EQ(6, db.stores.abilities[0].getMaxLevel());

  // Without the abilities, the units drop them and spawn lists drop unknown units.
  LoadedDatabase without;
  without.load(writeLevelDatabase(content, {LevelSection::SpawnLists}));
  // The spawn list itself survives and loses just the entry whose unit is unknown.
  EXPECT_TRUE(without.stores.spawnLists[0].entries.empty());
  // The same database object is loaded a second time, now with the units alone, and unit 0 is
  // there without its ability.
  without.load(writeLevelDatabase(content, {LevelSection::Units}));
  EXPECT_TRUE(without.stores.units[0].abilities.empty());
}

}  // namespace
}  // namespace vorrak
