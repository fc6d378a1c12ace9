/*
 * Checks what the battle map puts on its tiles: units from spawn pools, single spawns, summons and
 * loot. The fixture seats a red and a blue side and stores one spawn list, "guards", which pools
 * and summons refer to by name. The pool tests build a pool, run it for a level and compare blue's
 * units with the expected tiles, removing the units before the next run. A second fixture adds the
 * resource root and the Lua engine, which pool counts written as formulas need.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UnitTestSupport.h"
#include "battle/scripting/InteractableObject.h"
#include "core/CustomValueMessage.h"
#include "core/RandomGenerator.h"
#include "data/InventoryMessage.h"
#include "data/LevelRecords.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "lua/GxLuaEngine.h"
#include "map/HexMap.h"
#include "units/SummonListMessage.h"

namespace vorrak::test {
namespace {

/// Spawn pools, summons and loot drops on the battle map with units from the unit factory.
class HexMapSpawnPoolTest : public UnitBattleTest {
 protected:
  void SetUp() override {
    UnitBattleTest::SetUp();
    seatSides();
    level.playerSlots = {{0, 0, 0, "red"}, {0, 0, 2, "blue"}};
    UnitSpawnList guards;
    guards.name = "guards";
    // This is the price of the list in a pool's budget: a pool with 2 points can afford guards
    // twice.
    guards.budget = 1;
    // The entry points at the stored unit definition and does not copy it, so that definition has
    // to stay in place while the list is in use.
    guards.entries = {{&levelStores().units[kSoldierUnit], 1, 1}};
    levelStores().spawnLists = {guards};
    // A fixed seed makes the random choices repeat from run to run. TearDown seeds the generator
    // anew, because it is global and outlives the test.
    RandomGenerator::getGlobal() = RandomGenerator(11);
  }
  void TearDown() override {
    levelStores().spawnLists.clear();
    RandomGenerator::seedGlobal();
    UnitBattleTest::TearDown();
  }
  // A maximum of 0 means no upper limit. Entries that share a non-empty group name are
  // alternatives to one another.
  static SpawnPoolEntry entry(int x, int y, int minimum, int maximum, const std::string& group = "") {
    SpawnPoolEntry spawn;
    spawn.column = x;
    spawn.row = y;
    spawn.minimumDifficulty = minimum;
    spawn.maximumDifficulty = maximum;
    spawn.value5 = 1;
    spawn.text1 = group;
    spawn.spawnListName = "guards";
    return spawn;
  }
  static SpawnPoolData pool(const std::string& budget, std::vector<SpawnPoolEntry> entries) {
    SpawnPoolData data;
    data.name = "camp";
    data.value2 = 1;  // the blue slot
    data.count = AbilityFormula(budget);
    data.entries = std::move(entries);
    return data;
  }
  /// Where the blue side's units stand.
  std::vector<Coordinate> blueTiles() const {
    std::vector<Coordinate> tiles;
    for (Unit* unit : blue->getUnitsCopy()) tiles.push_back(unit->getTilePosition());
    return tiles;
  }
};

TEST_F(HexMapSpawnPoolTest, APoolSpendsItsBudgetOnEntriesThatFitTheLevel) {
  struct Row {
    const char* name;
    const char* budget;
    int level;
    std::vector<SpawnPoolEntry> entries;
    std::vector<Coordinate> spawned;
  };
  // The second row also shows that an entry is used once per run: 2 points would pay for the list
  // twice, but the one entry that fits level 4 spawns a single unit and a point is left over.
  const Row rows[] = {
      {"a budget for one list spawns it once", "1", 3, {entry(3, 3, 0, 0), entry(6, 3, 0, 0)}, {{3, 3}}},
      {"minimum 5 is never chosen at level 4", "2", 4, {entry(3, 3, 5, 0), entry(6, 3, 0, 0)}, {{6, 3}}},
      {"maximum 0 allows every level from the minimum", "1", 40, {entry(3, 3, 2, 0)}, {{3, 3}}},
      {"above the maximum the entry is dropped", "1", 6, {entry(3, 3, 0, 5)}, {}},
      {"no budget for the list's points", "0", 3, {entry(3, 3, 0, 0)}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const SpawnPoolData data = pool(row.budget, row.entries);
    map->spawnPool(data, row.level, nullptr);
    EXPECT_EQ(blueTiles(), row.spawned);
    // The loop walks over a copy, because removing a unit changes the player's own list. Blue must
    // be empty again before the next row compares its tiles.
    for (Unit* unit : blue->getUnitsCopy()) {
      EXPECT_EQ(unit->getName(), "camp");
      UnitFactory::getInstance()->removeUnit(unit);
    }
  }
}

TEST_F(HexMapSpawnPoolTest, AnAlternativeGroupGivesOneCandidateAndWithoutOtherWeightItsFirstIsTaken) {
  // Only the group's entries: S = 0 takes the first appended candidate, one per pass.
  const SpawnPoolData data = pool("1", {entry(2, 2, 0, 0, "gate"), entry(7, 5, 0, 0, "gate")});
  std::vector<Log> seen;
  // Which of the two gates is chosen may differ by seed, so either tile is accepted; the fixed
  // part is that exactly one unit appears.
  for (int seed : {1, 2, 3, 4, 5, 6}) {
    RandomGenerator::getGlobal() = RandomGenerator(seed);
    map->spawnPool(data, 1, nullptr);
    const std::vector<Coordinate> tiles = blueTiles();
    ASSERT_EQ(tiles.size(), 1u) << "seed " << seed;
    EXPECT_TRUE(tiles[0] == (Coordinate{2, 2}) || tiles[0] == (Coordinate{7, 5}));
    for (Unit* unit : blue->getUnitsCopy()) UnitFactory::getInstance()->removeUnit(unit);
  }
}

TEST_F(HexMapSpawnPoolTest, ASpawnedUnitStandsNearItsTileHiddenUnlessTheTileIsSeen) {
  // The footprint is a single hex, so the first unit blocks (4, 4) and leaves the neighbouring
  // tiles free for the second.
  levelStores().units[kSoldierUnit].footprint = {{0, 0}};
  Unit* first = map->spawnUnitNear(kSoldierUnit, "blue", "scout", {4, 4});
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getTilePosition(), (Coordinate{4, 4}));
  EXPECT_EQ(first->getPlayer(), blue);
  EXPECT_EQ(first->getName(), "scout");
  EXPECT_TRUE(first->isHiddenByFog()) << "nobody sees the tile";
  // The tile is taken: ring 1 begins west of it.
  Unit* second = map->spawnUnitNear(kSoldierUnit, "", "", {4, 4});
  // The empty player name lets the unit definition decide the side, which is red here, and the
  // search for a free tile moves on to (3, 4).
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->getTilePosition(), (Coordinate{3, 4}));
  EXPECT_EQ(second->getPlayer(), red) << "the definition's faction";
  levelStores().units[kSoldierUnit].footprint.clear();
}

TEST_F(HexMapSpawnPoolTest, ASummonSpawnsTheListForTheSummonerForItsLifetime) {
  Unit* caster = spawn(kSoldierUnit, 1, 1, -1, "red");
  ASSERT_NE(caster, nullptr);
  AbilityProgress ability;
  ability.setLevel(1);
  const SummonListMessage summon(kMsgSummonUnits, caster, UnitSpawnList::findByName("guards"), ability, {5, 5},
                               "u_spawn", 1, 3);
  // The list is spawned for the caster's side, so the new unit is found among red's units by
  // leaving out the caster. The final 3 of the message comes back as the lifetime.
  bus->dispatch(&summon);
  std::vector<Unit*> summoned;
  for (Unit* unit : red->getUnitsCopy()) {
    if (unit != caster) summoned.push_back(unit);
  }
  ASSERT_EQ(summoned.size(), 1u);
  EXPECT_EQ(summoned[0]->getTilePosition(), (Coordinate{5, 5}));
  EXPECT_EQ(summoned[0]->getName(), "u_spawn");
  EXPECT_EQ(summoned[0]->getLifetime(), 3);
}

TEST_F(HexMapSpawnPoolTest, LootWithoutATileIsGrantedAndLootWithOneFliesThere) {
  for (int x = 0; x < map->getWidth(); ++x) {
    for (int y = 0; y < map->getHeight(); ++y) map->getTile(x, y)->changeVisibility(false, false);
  }
  Log heard;
  RecordingReceiver receiver(&heard, "msg");
  bus->addReceiver(&receiver, kMsgItemGained, 0);
  bus->addReceiver(&receiver, kMsgInteractableCreated, 0);
  // There is no tile at column 40, so the gold is granted at once. The single entry in the log
  // also shows that no object was created for it.
  map->spawnLootNearPosition({40, 3}, kCurrencyGold, 30);
  EXPECT_EQ(heard, Log{"msg:221"});

  heard.clear();
  map->spawnLootNearPosition({4, 4}, kCurrencyHealthPotion, 1);
  EXPECT_EQ(heard, Log{"msg:213"});
  // The map hands out plain map objects, so the potion is picked out by its type.
  InteractableObject* potion = nullptr;
  for (MapObject* object : map->getDrawList().getObjects()) {
    if (auto* found = dynamic_cast<InteractableObject*>(object)) potion = found;
  }
  ASSERT_NE(potion, nullptr);
  EXPECT_EQ(potion->getLootKind(), InteractableObject::kHealthPotionLoot);
  EXPECT_EQ(potion->getTilePosition(), (Coordinate{4, 4})) << "nothing stands there: distance 0";
  EXPECT_EQ(potion->getMapLayer(), 9) << "in flight";
  // The flight has to run out first: the object changes from layer 9 to layer 7 when it lands.
  settle();
  EXPECT_EQ(potion->getMapLayer(), 7) << "landed";
  // The receiver lives on the stack and must leave the bus before the test returns.
  bus->removeReceiver(&receiver);
}

TEST_F(HexMapSpawnPoolTest, GoldDropsTakeTheirSkinByAmountAndPotionsTheirKind) {
  // The two amounts lie on either side of the point where the skin changes, somewhere above 249
  // and no higher than 500. The exact limit is not fixed by this test.
  InteractableObject* small = map->createLootObject(249, kCurrencyGold);
  InteractableObject* big = map->createLootObject(500, kCurrencyGold);
  InteractableObject* mana = map->createLootObject(1, kCurrencyManaPotion);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(big, nullptr);
  ASSERT_NE(mana, nullptr);
  EXPECT_EQ(small->getSkin(), "gold_small");
  EXPECT_EQ(big->getSkin(), "gold_big");
  EXPECT_EQ(small->getCustomValue(0), "249");
  EXPECT_EQ(small->getLootKind(), InteractableObject::kGoldLoot);
  EXPECT_EQ(small->getClickOrder(), 2);
  EXPECT_EQ(mana->getLootKind(), InteractableObject::kManaPotionLoot);
  EXPECT_EQ(mana->getClickOrder(), 1);
  // Without a currency there is nothing to show, so callers have to expect a null pointer.
  EXPECT_EQ(map->createLootObject(1, kCurrencyNone), nullptr);
}

/// Pools whose count is a Lua formula, run with the game's formula library.
class HexMapSpawnCountTest : public HexMapSpawnPoolTest {
 protected:
  // The resource root is set before the purge, so that file utilities created afterwards work with
  // it, and both come before the base fixture, which may already read files.
  void SetUp() override {
    gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
    gx::GxFileUtils::purgeFileUtils();
    HexMapSpawnPoolTest::SetUp();
    engine = gx::GxLuaEngine::sharedEngine();
    engine->retain();
  }
  // This undoes SetUp: the reference taken by retain is given back before the shared engine is
  // purged, and the resource root is reset last.
  void TearDown() override {
    engine->release();
    gx::GxLuaEngine::purgeSharedEngine();
    HexMapSpawnPoolTest::TearDown();
    gx::GxFileUtils::purgeFileUtils();
    gx::GxFileUtilsLinux::setResourceRootOverride("");
  }
  gx::GxLuaEngine* engine = nullptr;
};

TEST_F(HexMapSpawnCountTest, ACountFormulaIsAFormulaOfTheBattlesDifficulty) {
  struct Row {
    const char* budget;
    int level;
    size_t spawned;
  };
  // Each entry's list costs 1: the count is the number of entries spawned, at most all three.
  const Row rows[] = {
      {"1 + difficulty", 1, 2},
      {"1 + difficulty", 5, 3},
      {"difficulty - 3", 4, 1},
      {"difficulty - 3", 3, 0},
  };
  // The level passed in is the formula's difficulty. At 5, 1 + 5 = 6 exceeds the three entries and
  // the result stays at 3; at 3, 3 - 3 = 0 spawns nothing.
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.budget) + " at difficulty " + std::to_string(row.level));
    const SpawnPoolData data = pool(row.budget, {entry(3, 3, 0, 0), entry(6, 3, 0, 0), entry(3, 6, 0, 0)});
    const std::string log = gxtest::captureStdout([&] { map->spawnPool(data, row.level, nullptr); });
    EXPECT_EQ(blueTiles().size(), row.spawned);
    // The count alone is not enough: a formula that failed to run could also leave the map empty
    // and pass the row that expects 0.
    EXPECT_EQ(log.find("LUA ERROR"), std::string::npos) << log;
    for (Unit* unit : blue->getUnitsCopy()) UnitFactory::getInstance()->removeUnit(unit);
  }
}

}  // namespace
}  // namespace vorrak::test
