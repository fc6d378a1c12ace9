#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WorldMapTestSupport.h"
#include "core/RandomGenerator.h"
#include "data/RandomEncounterManager.h"
#include "worldmap/GeneratedMapDataCache.h"
#include "worldmap/RandomEncounterPlacement.h"
#include "worldmap/WorldTerrain.h"

namespace vorrak::test {
namespace random_encounter_placement_test {

// Normal and Forest have encounter levels; Forest rows need player level 30 or more.
constexpr const char* kPlacementEncounters =
    "Normal; ford_of_ash; 0; ; ; ; ; ; T_A; T_A_DESC; 0; 0; -\n"
    "Forest; ford_of_ash; 0; ; ; ; ; ; T_B; T_B_DESC; 30; 0; -\n"
    "Swamp; ford_of_ash; 0; ; ; ; ; ; T_C; T_C_DESC; 0; 0; -\n";

class RandomEncounterPlacementTest : public WorldMapTest {
 protected:
  void SetUp() override {
    WorldMapTest::SetUp();
    RandomEncounterManager::getInstance().clear();
    RandomEncounterManager::getInstance().addEncounter(kTerrainNormal, "ford_of_ash");
    RandomEncounterManager::getInstance().addEncounter(kTerrainForest, "ford_of_ash");
    GeneratedMapDataCache::readTable(kPlacementEncounters, GeneratedMapData::kKindEncounter, "encounter_table.csv");
  }
  void TearDown() override {
    RandomEncounterManager::getInstance().clear();
    WorldMapTest::TearDown();
  }

  // A straight path along x, the destination at x = 0; every node of the terrain unless named.
  static worldmap::Path path(size_t length, int terrain = kTerrainNormal, std::vector<int> terrains = {}) {
    worldmap::Path result;
    for (size_t i = 0; i < length; ++i) {
      worldmap::PathNode node;
      node.x = static_cast<int>(i);
      node.terrain = i < terrains.size() ? terrains[i] : terrain;
      result.getNodes().push_back(node);
    }
    return result;
  }
  // The indices (from the destination) of the nodes that carry an encounter.
  static std::vector<int> carriers(const worldmap::Path& path) {
    std::vector<int> found;
    int index = 0;
    for (const worldmap::PathNode& node : path.getNodes()) {
      if (node.hasEncounter()) found.push_back(index);
      ++index;
    }
    return found;
  }
};

TEST_F(RandomEncounterPlacementTest, TheBudgetIsCutToAnEighthOfTheNodesAndTwo) {
  const struct {
    size_t length;
    int count;
    int placed;
  } cases[] = {{7, 2, 0}, {8, 2, 1}, {15, 2, 1}, {16, 2, 2}, {40, 5, 2}, {40, 1, 1}, {40, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " nodes, count " << c.count);
    worldmap::Path journey = path(c.length);
    EXPECT_EQ(placeRandomEncounters(journey, DifficultyData(10), c.count, {}), c.placed);
    EXPECT_EQ(carriers(journey).size(), static_cast<size_t>(c.placed));
  }
}

TEST_F(RandomEncounterPlacementTest, EncountersStayOffTheDestinationEndAndFourNodesApart) {
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    RandomGenerator::getGlobal() = RandomGenerator(seed);
    worldmap::Path journey = path(21);
    ASSERT_EQ(placeRandomEncounters(journey, DifficultyData(10), 2, {}), 2);
    const std::vector<int> found = carriers(journey);
    ASSERT_EQ(found.size(), 2u);
    // Candidates are nodes 4, 8, 12, 16 and 20: none of the three next to the destination.
    for (int index : found) {
      EXPECT_EQ(index % 4, 0);
      EXPECT_GE(index, 4);
    }
    EXPECT_GE(found[1] - found[0], 4);
    for (const worldmap::PathNode& node : journey.getNodes()) {
      if (node.hasEncounter()) {
        EXPECT_EQ(node.encounter.data->getTerrain(), kTerrainNormal);
        EXPECT_EQ(node.encounter.difficulty, DifficultyData(10));
      }
    }
  }
}

TEST_F(RandomEncounterPlacementTest, TilesNearALocationKeepEncountersAway) {
  // Eight nodes: node 4 is the one candidate. A node kept clear goes on counting, so the next
  // one may be a candidate.
  const struct {
    Coordinate blocker;
    std::vector<int> possible;
  } cases[] = {{{9, 0}, {4}}, {{0, 4}, {5}}, {{5, 3}, {}}, {{8, 0}, {}}, {{4, 5}, {4}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blocker);
    for (uint64_t seed = 1; seed <= 6; ++seed) {
      RandomGenerator::getGlobal() = RandomGenerator(seed);
      worldmap::Path journey = path(8);
      placeRandomEncounters(journey, DifficultyData(10), 2, {c.blocker});
      const std::vector<int> found = carriers(journey);
      ASSERT_EQ(found.size(), c.possible.empty() ? 0u : 1u);
      if (!found.empty()) {
        EXPECT_NE(std::find(c.possible.begin(), c.possible.end(), found[0]), c.possible.end()) << found[0];
      }
    }
  }
}

// Node 4 lies on Forest, whose only row wants a higher level (or on Swamp, which has a row but
// no encounter levels, so is no candidate): it never carries the encounter, two others do.
TEST_F(RandomEncounterPlacementTest, ACandidateWithoutAFittingRowIsUsedUp) {
  for (int blockedTerrain : {kTerrainForest, kTerrainSwamp}) {
    SCOPED_TRACE(terrainName(blockedTerrain));
    for (uint64_t seed = 1; seed <= 6; ++seed) {
      RandomGenerator::getGlobal() = RandomGenerator(seed);
      worldmap::Path journey = path(16, kTerrainNormal, {8, 8, 8, 8, blockedTerrain});
      EXPECT_EQ(placeRandomEncounters(journey, DifficultyData(10), 2, {}), 2);
      const std::vector<int> found = carriers(journey);
      EXPECT_EQ(std::count(found.begin(), found.end(), 4), 0);
    }
  }
  worldmap::Path forest = path(16, kTerrainForest);
  EXPECT_EQ(placeRandomEncounters(forest, DifficultyData(10), 2, {}), 0);
  EXPECT_EQ(placeRandomEncounters(forest, DifficultyData(35), 2, {}), 2);
}

}  // namespace random_encounter_placement_test
}  // namespace vorrak::test
