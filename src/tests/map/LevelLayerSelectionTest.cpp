/*
 * Checks how selectLevelLayers turns a list of layers into the ones a battle uses. A test fills
 * `layers` through add(), calls select(), and compares the returned names with `tags`, `choices`
 * and the state of the global random generator, which shows whether a draw was made. The generator
 * and the forced choices of CheatMenuManager are shared by the whole program, so TearDown resets
 * both.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/CheatMenuManager.h"
#include "core/RandomGenerator.h"
#include "data/LevelLayer.h"
#include "map/LevelLayerSelection.h"

namespace vorrak::test {
namespace {

class LevelLayerSelectionTest : public testing::Test {
 protected:
  void TearDown() override {
    CheatMenuManager::clearForcedChoices();
    RandomGenerator::seedGlobal();
  }
  /// A layer of the group (the database's requiredTag) that needs the tags.
  void add(const std::string& name, const std::string& group = "", std::vector<std::string> tags = {}) {
    auto layer = std::make_unique<SpriteLayer>();
    layer->name = name;
    layer->requiredTag = group;
    layer->requiredTags = std::move(tags);
    layers.push_back(std::move(layer));
  }
  // The selection works on the fixture's own `tags` and `choices` and changes them, so a second
  // call starts from what the first one left behind.
  std::vector<std::string> select() {
    std::vector<std::string> names;
    for (const LevelLayer* layer : selectLevelLayers(layers, tags, choices)) names.push_back(layer->name);
    return names;
  }

  std::vector<std::unique_ptr<LevelLayer>> layers;
  std::set<std::string> tags;
  std::map<std::string, std::string> choices;
};

TEST_F(LevelLayerSelectionTest, AGroupDrawsOneLayerAtItsFirstPlaceAndRemembersIt) {
  add("ground");
  add("ruins_b", "ruins");
  add("trees");
  add("ruins_c", "ruins");
  add("ruins_a", "ruins");
  RandomGenerator::getGlobal() = RandomGenerator(7);
  RandomGenerator expected(7);
  // The group was added as b, c, a, but the index counts in name order: a draw of 0 means
  // "ruins_a". `expected` makes the same single draw from the same seed, so equal states
  // afterwards prove that exactly one number was taken.
  const std::string drawn = std::vector<std::string>{"ruins_a", "ruins_b", "ruins_c"}[expected.nextIntInRange(0, 2)];

  EXPECT_EQ(select(), (std::vector<std::string>{"ground", drawn, "trees"}));
  EXPECT_EQ(RandomGenerator::getGlobal().getState(), expected.getState()) << "one draw for the group";
  EXPECT_EQ(choices, (std::map<std::string, std::string>{{"ruins", drawn}}));
  EXPECT_EQ(tags, (std::set<std::string>{"ground", "ruins", drawn, "trees"}));

  // A resumed battle takes the remembered layer without a draw.
  tags.clear();
  EXPECT_EQ(select(), (std::vector<std::string>{"ground", drawn, "trees"}));
  EXPECT_EQ(RandomGenerator::getGlobal().getState(), expected.getState());
}

TEST_F(LevelLayerSelectionTest, AStaleRememberedLayerIsForgottenAndTheGroupDrawnAgain) {
  add("ruins_a", "ruins");
  add("ruins_b", "ruins", {"night"});
  // A seed whose first draw between two would take the second entry: the empty one a stale
  // "ruins_b" would add after "ruins_a".
  // Seeds spread over the whole range: small ones all draw 0 first.
  uint64_t seed = 0x9E3779B97F4A7C15ull;
  while (RandomGenerator(seed).nextIntInRange(0, 1) != 1) seed += 0x9E3779B97F4A7C15ull;
  RandomGenerator::getGlobal() = RandomGenerator(seed);
  choices["ruins"] = "ruins_b";  // no longer qualifies: the battle is not at night
  EXPECT_EQ(select(), (std::vector<std::string>{"ruins_a"}));
  EXPECT_EQ(choices["ruins"], "ruins_a");
  EXPECT_EQ(RandomGenerator::getGlobal().getState(), RandomGenerator(seed).getState()) << "one candidate, no draw";
}

TEST_F(LevelLayerSelectionTest, RequiredTagsDecideAndAForcedLayerIsTakenWithoutADraw) {
  add("snow", "", {"winter"});
  // The only layer of its group lacks its tag, so the group "solo" has no candidate and adds
  // nothing to the result.
  add("lonely", "solo", {"winter"});
  add("camp_b", "camp");
  add("camp_a", "camp");
  CheatMenuManager::setForcedLayers({"camp_b"});
  CheatMenuManager::setForcedTheme("ashen_wastes");
  const RandomGenerator before = RandomGenerator::getGlobal();

  EXPECT_EQ(select(), (std::vector<std::string>{"camp_b"}));
  EXPECT_EQ(RandomGenerator::getGlobal().getState(), before.getState());
  // The selection uses up the forced layers and the forced theme; TearDown has not run yet at this
  // point.
  EXPECT_TRUE(CheatMenuManager::getForcedLayers().empty());
  EXPECT_TRUE(CheatMenuManager::getForcedTheme().empty());
}

TEST_F(LevelLayerSelectionTest, AForcedLayerLaterInItsGroupIsTakenAtTheGroupsPlace) {
  add("camp_b", "camp");
  add("trees");
  add("camp_a", "camp");
  // The remembered layer still qualifies and stands first, so only the forced choice can explain
  // "camp_a" below. It also replaces the remembered one.
  choices["camp"] = "camp_b";
  CheatMenuManager::setForcedLayers({"camp_a"});
  const RandomGenerator before = RandomGenerator::getGlobal();

  EXPECT_EQ(select(), (std::vector<std::string>{"camp_a", "trees"}));
  EXPECT_EQ(RandomGenerator::getGlobal().getState(), before.getState());
  EXPECT_EQ(choices["camp"], "camp_a");
}

}  // namespace
}  // namespace vorrak::test
