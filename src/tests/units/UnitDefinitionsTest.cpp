/*
 * Checks the unit definition lookups and the rules by which units regard one another. Tests edit
 * records in place through levelStores() and read them back through the static UnitData functions,
 * so a change shows up without any reload. The second fixture ties players to factions and gives
 * units to those players, because relation, targeting and ability checks all start from two units
 * and work back to their factions. The sprite frame cache, the text table and the random generator
 * are shared by the process, so tests that use them set up what they need first.
 */
#include "UnitTestSupport.h"
#include "core/RandomGenerator.h"
#include "data/PlayerProfile.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "units/UnitDefinitions.h"

namespace vorrak::test {
namespace {

using UnitDefinitionsTest = UnitTest;

TEST_F(UnitDefinitionsTest, BaseNamesAndPortraitsComeFromTheSkeletonPath) {
  UnitData& knight = levelStores().units[0];
  struct Row {
    const char* path;
    const char* base;
  };
  // The name runs from after the last slash to the first dot that follows: units/a.b.json gives a,
  // not a.b. A path with neither slash nor dot comes back whole.
  const Row rows[] = {
      {"units/dark/devourer/devourer.json", "devourer"}, {"devourer", "devourer"}, {"units/a.b.json", "a"}, {"", ""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    knight.skeletonPath = row.path;
    EXPECT_EQ(UnitData::getBaseName(&knight), row.base);
  }

  knight.skeletonPath = "units/human/knight.json";
  // The frame has no texture because the portrait lookup only asks whether a name is in the cache.
  // Red is registered and blue is not, which separates a skin's own portrait from the fallback.
  gx::GxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
      gx::GxSpriteFrame::createWithTexture(nullptr, gx::GxRect(0, 0, 4, 4)), "knight_red_portrait");
  EXPECT_EQ(UnitData::getDefaultPortraitName(&knight), "knight_portrait");
  EXPECT_EQ(UnitData::getSkinPortraitName(&knight, "red"), "knight_red_portrait");
  EXPECT_EQ(UnitData::getSkinPortraitName(&knight, "blue"), "knight_portrait");  // no such frame
  EXPECT_EQ(UnitData::getPortraitName(&knight), "knight_portrait");              // no skins
  // Only red has a frame, so the expected name proves that the record's skins are consulted before
  // the default portrait is used.
  knight.skins = {"red", "blue"};
  EXPECT_EQ(UnitData::getPortraitName(&knight), "knight_red_portrait");
  EXPECT_EQ(UnitData::getPortraitName(nullptr), "");

  // The record now lists red, yet a unit without a skin set on it still shows the default
  // portrait: the unit's method goes by the unit's skin, not by the record's list.
  Unit* unit = makeUnit(0);
  EXPECT_EQ(unit->getPortraitName(), "knight_portrait");  // no skin of its own
  unit->setSkin("red");
  EXPECT_EQ(unit->getPortraitName(), "knight_red_portrait");
  // The cache outlives the test, and a red portrait left in it would change what later lookups
  // find.
  gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
}

TEST_F(UnitDefinitionsTest, LookupsFindRecordsAbilitiesAndResourceNames) {
  const std::vector<UnitData>& table = UnitData::getTable();
  EXPECT_EQ(UnitData::find("tower"), &table[1]);
  EXPECT_EQ(UnitData::find("Tower"), nullptr);
  EXPECT_EQ(UnitData::indexOf(&table[2]), 2);
  // The index is worked out from the record's place in the table, so a record standing outside it
  // has none and gives -1, as null does.
  const UnitData stray;
  EXPECT_EQ(UnitData::indexOf(&stray), -1);
  EXPECT_EQ(UnitData::indexOf(nullptr), -1);

  const UnitData* knight = &table[0];
  // Ordinary and passive abilities are searched separately. P is passive, so findAbility misses it
  // while findAnyAbility finds it; an id in neither list gives null.
  EXPECT_EQ(UnitData::findAbility(knight, "B"), ability(1));
  EXPECT_EQ(UnitData::findAbility(knight, "P"), nullptr);
  EXPECT_EQ(UnitData::findPassiveAbility(knight, "P"), ability(6));
  EXPECT_EQ(UnitData::findAnyAbility(knight, "P"), ability(6));
  EXPECT_EQ(UnitData::findAnyAbility(knight, "E"), nullptr);
  EXPECT_EQ(UnitData::getDisplayName(knight), "Knight");
  EXPECT_EQ(UnitData::getDisplayName(&table[1]), "");  // no key: the key itself

  // The table is shared, so the entry is added for this test and erased again below.
  getTextTable()["T_GAME_RESOURCE_MANA"] = "Mana";
  EXPECT_EQ(getResourceName(2), "Mana");
  EXPECT_EQ(getResourceName(0), getLocalizedText("T_GAME_RESOURCE_HEALTH"));  // as loaded, if a test loaded it
  EXPECT_EQ(getResourceName(3), "");
  EXPECT_EQ(getResourceName(-1), "");
  getTextTable().erase("T_GAME_RESOURCE_MANA");

  // Clearing comes last because table and knight above refer to the records it removes.
  UnitData::clearTable();
  EXPECT_TRUE(UnitData::getTable().empty());
}

TEST_F(UnitDefinitionsTest, SoundsAreChosenByKindAndExactKey) {
  UnitData& knight = levelStores().units[0];
  // Each row holds kind, key, sound name and delay. Kind 1 has one row for red and three others,
  // of which c is delayed; kind 2 has a single row, so there is nothing to choose.
  knight.sounds = {{1, "", "a", 0.0f}, {1, "red", "b", 0.0f}, {1, "", "c", 2.0f},
                   {1, "", "d", 0.0f}, {2, "", "e", 0.0f},    {3, "Red", "f", 0.0f}};
  EXPECT_EQ(UnitData::pickSound(&knight, 1, "red", false)->soundName, "b");
  EXPECT_EQ(UnitData::pickSound(&knight, 3, "red", false), nullptr);  // byte for byte
  EXPECT_EQ(UnitData::pickSound(&knight, 4, "", false), nullptr);
  EXPECT_EQ(UnitData::pickSound(nullptr, 1, "", false), nullptr);

  // A fixed state makes the forty picks below the same on each run.
  RandomGenerator::getGlobal() = RandomGenerator(99);
  const uint64_t before = RandomGenerator::getGlobal().getState();
  EXPECT_EQ(UnitData::pickSound(&knight, 2, "", false)->soundName, "e");  // one match, no draw
  EXPECT_EQ(RandomGenerator::getGlobal().getState(), before);

  std::set<std::string> picked;
  for (int i = 0; i < 40; ++i) {
    // A twin generator starts from the global one's state and foretells the pick: 0 means a, 1
    // means d. Equal states afterwards show that exactly this one draw was made, over two
    // candidates and not three, so the delayed row is dropped before drawing.
    RandomGenerator expected(RandomGenerator::getGlobal().getState());
    const char* names[] = {"a", "d"};
    const std::string name = UnitData::pickSound(&knight, 1, "", true)->soundName;
    EXPECT_EQ(name, names[expected.nextIntInRange(0, 1)]);
    EXPECT_EQ(RandomGenerator::getGlobal().getState(), expected.getState());
    picked.insert(name);
  }
  EXPECT_EQ(picked, (std::set<std::string>{"a", "d"}));  // never the delayed "c"
  // With the last argument false the delayed row joins the pool, so c turns up too.
  for (int i = 0; i < 40; ++i) picked.insert(UnitData::pickSound(&knight, 1, "", false)->soundName);
  EXPECT_EQ(picked, (std::set<std::string>{"a", "c", "d"}));
}

// Holds units built from the same record that differ only in their player, so differing answers
// come from the factions. The unit called nobody gets no player and therefore has no faction.
class UnitRelationTest : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    north.id = "north";
    north.side = "neutral";
    north.relations = {{"beasts", 2}};
    south.id = "south";
    south.side = "evil";
    ally.id = "ally";
    // Only ally stores this entry; north has none for ally. That makes the relation one-sided,
    // which the tests below rely on.
    ally.relations = {{"north", 0}};
    for (FactionData* faction : {&north, &south, &ally}) {
      Player* player = makePlayer(faction->id);
      // A unit finds its faction through its player, and this map joins the two.
      services.factions[player] = faction;
      units[faction->id] = makeUnit(0);
      units[faction->id]->setPlayer(player, 0);
    }
    Player* beasts = makePlayer("beasts");
    wild.id = "beasts";
    services.factions[beasts] = &wild;
    units["beasts"] = makeUnit(0);
    units["beasts"]->setPlayer(beasts, 0);
    units["nobody"] = makeUnit(0);
  }

  // The map in services keeps the addresses of these records, so they are fixture members and not
  // locals of SetUp.
  FactionData north;
  FactionData south;
  FactionData ally;
  FactionData wild;
  std::map<std::string, Unit*> units;
};

TEST_F(UnitRelationTest, FactionsStandInTheirStoredRelationElseHostile) {
  // The stored side of north is neutral, yet it is reported as good; evil is reported unchanged.
  EXPECT_EQ(north.getSideName(), "good");
  EXPECT_EQ(south.getSideName(), "evil");
  EXPECT_EQ(north.getRelation("north"), 0);
  EXPECT_EQ(north.getRelation("south"), 1);
  EXPECT_EQ(north.getRelation("beasts"), 2);

  struct Row {
    const char* a;
    const char* b;
    int relation;
  };
  // The order of a pair matters, since the first unit's faction is asked: ally to north is 0,
  // north to ally is 1. If just one of the two has no faction the answer is 1.
  const Row rows[] = {{"north", "north", 0}, {"north", "south", 1},  {"north", "beasts", 2}, {"ally", "north", 0},
                      {"north", "ally", 1},  {"nobody", "south", 1}, {"south", "nobody", 1}, {"nobody", "nobody", 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " to " + row.b);
    EXPECT_EQ(getFactionRelation(units[row.a], units[row.b]), row.relation);
  }
  Unit* otherNobody = makeUnit(0);  // two actors without faction count as one side
  EXPECT_EQ(getFactionRelation(units["nobody"], otherNobody), 0);

  // Kind 0: relation 0; kind 1: relation 1; kind 2: anything but relation 2; others: never.
  const std::pair<const char*, std::vector<bool>> kinds[] = {{"north", {true, false, true, false}},
                                                             {"south", {false, true, true, false}},
                                                             {"beasts", {false, false, false, false}}};
  for (const auto& target : kinds) {
    for (int kind = 0; kind < 4; ++kind) {
      SCOPED_TRACE(std::string(target.first) + " kind " + std::to_string(kind));
      EXPECT_EQ(isFactionRelation(units["north"], units[target.first], kind), target.second[static_cast<size_t>(kind)]);
    }
  }
  // The id falls back to the unit's record, so a filled id does not prove that getFaction()
  // returns anything.
  EXPECT_EQ(units["north"]->getFactionId(), "north");
  EXPECT_EQ(units["nobody"]->getFactionId(), "north");  // the definition's
  EXPECT_EQ(units["nobody"]->getFaction(), nullptr);
}

TEST_F(UnitRelationTest, ATargetOutsideTheRelationPassesOnlyByFriendlyFireAndIsMarked) {
  Unit* north = units["north"];
  int flags = 0;
  // The number is the same relation kind as in isFactionRelation: 2 takes relations 0 and 1 and
  // refuses 2. The flags stay 0 as long as the relation itself allows or refuses the target.
  EXPECT_TRUE(isValidTarget(north, units["south"], 2, &flags, false));
  EXPECT_TRUE(isValidTarget(north, units["ally"], 2, &flags, false));
  EXPECT_FALSE(isValidTarget(north, units["beasts"], 2, &flags, false));
  EXPECT_FALSE(isValidTarget(north, units["ally"], 0, &flags, false));  // allied only the other way round
  EXPECT_EQ(flags, 0);

  // No health means dead, and only a true last argument lets a dead target through.
  units["south"]->setHealth(0);
  EXPECT_FALSE(isValidTarget(north, units["south"], 1, &flags, false));
  EXPECT_TRUE(isValidTarget(north, units["south"], 1, &flags, true));

  // Friendly fire lets through a target the relation refuses and reports it in the flags, which
  // may be null. It does not lift the demand that the target be alive.
  PlayerProfile::getInstance()->setFriendlyFire(true);
  EXPECT_TRUE(isValidTarget(north, units["beasts"], 2, &flags, false));
  EXPECT_EQ(flags, kFriendlyFireFlag);
  EXPECT_TRUE(isValidTarget(north, units["ally"], 0, nullptr, false));
  EXPECT_FALSE(isValidTarget(north, units["south"], 1, &flags, false));  // still dead
}

TEST_F(UnitRelationTest, AnAbilityAffectsALivingUnitOfItsRelationThatMeetsItsCondition) {
  AbilityData& heal = levelStores().abilities[0];
  heal.targetRelation = 0;
  heal.targetCondition = AbilityFormula("1");
  // The progress object is made once, and later edits to the condition still change the result, so
  // the stored record is read at each check.
  const AbilityProgress progress("A");
  EXPECT_TRUE(canAbilityAffect(units["ally"], units["north"], progress));
  EXPECT_FALSE(canAbilityAffect(units["north"], units["south"], progress));
  // A condition written as 0.0 refuses the target, while the missing one below lets it pass.
  heal.targetCondition = AbilityFormula("0.0");
  EXPECT_FALSE(canAbilityAffect(units["ally"], units["north"], progress));
  // The database keeps a missing condition as "0": it holds for everyone.
  heal.targetCondition = AbilityFormula("");
  EXPECT_TRUE(canAbilityAffect(units["ally"], units["north"], progress));
  heal.targetCondition = AbilityFormula("1");
  units["north"]->setHealth(0);
  EXPECT_FALSE(canAbilityAffect(units["ally"], units["north"], progress));
  // A unit stands at relation 0 to itself, so the refusal here comes from the unknown ability id.
  EXPECT_FALSE(canAbilityAffect(units["ally"], units["ally"], AbilityProgress("unknown")));

  // The health of north was set to 0 above, so it drops out; the others keep their order.
  const std::vector<Unit*> all{units["north"], units["ally"], units["south"]};
  EXPECT_EQ(UnitUtils::filterUnitsAlive(all), (std::vector<Unit*>{units["ally"], units["south"]}));
}

}  // namespace
}  // namespace vorrak::test
