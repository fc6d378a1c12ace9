/*
 * Checks how the arena's reward draw picks three cards from a table, with rows, lists and roster
 * built in memory. The fixture fills the level stores; table() and drawOf() turn short row
 * literals into a draw, whose random choices come from the global generator, so a test that
 * depends on the choice seeds it first. A draw changes its own row list as it runs: spent rows go
 * and copies are added. Several tests therefore call draw() repeatedly on one object to see what a
 * reroll would find, while others build a fresh table per seed.
 */
#include "shop/ArenaRewardDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../data/ProfileTestSupport.h"
#include "GxTestSupport.h"
#include "battle/RandomRewardListLoader.h"
#include "core/RandomGenerator.h"
#include "data/AbilityData.h"
#include "data/LevelDatabase.h"
#include "data/PlayerProfile.h"
#include "data/UnitData.h"
#include "party/Character.h"
#include "party/Group.h"

namespace vorrak::test {
namespace arena_reward_draw_test {

/// Lists from a map instead of files.
class MapListLoader : public IRandomRewardListLoader {
 public:
  explicit MapListLoader(std::map<std::string, std::vector<std::string>> lists) : m_lists(std::move(lists)) {}
  std::vector<std::string> load(const std::string& listName) override {
    const auto found = m_lists.find(listName);
    return found == m_lists.end() ? std::vector<std::string>() : found->second;
  }

 private:
  std::map<std::string, std::vector<std::string>> m_lists;
};

// Filled by position, as in {kGold, "10", 1, 0}, so the order of the members must not change. The
// text is a bare pointer and has to outlive the row, as a literal does.
struct Row {
  int32_t kind;
  const char* text;
  int32_t weight;
  int32_t wave;
};

// The roster: "hero" (a starting character, unlocked) with "strike" (level 1), "banner" and the
// arena-locked "secret"; "late" (locked) with "banner" and the arena-locked "lost"; "both" is a
// locked character whose id also names an ability. Abilities of level entries: "strike" has
// three levels, the third needing player level 10; "banner" two; "secret" and "lost" one.
class ArenaRewardDrawTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    LevelStores& stores = levelStores();
    // The units point into the ability vector, so it gets its full size before they are filled.
    stores.abilities = std::vector<AbilityData>(5);
    const char* abilityIds[] = {"strike", "banner", "secret", "lost", "both"};
    for (size_t i = 0; i < std::size(abilityIds); ++i) stores.abilities[i].id = abilityIds[i];
    stores.abilities[0].levelEntries = std::vector<AbilityLevelEntry>(3);
    // Entry 2 is the step to level 3, so at the player level of 5 set below, "strike" can reach
    // level 2 and no further.
    stores.abilities[0].levelEntries[2].requiredPlayerLevel = 10;
    stores.abilities[1].levelEntries = std::vector<AbilityLevelEntry>(2);
    stores.abilities[2].levelEntries = std::vector<AbilityLevelEntry>(1);
    stores.abilities[2].unlockKind = 1;
    stores.abilities[3].levelEntries = std::vector<AbilityLevelEntry>(1);
    stores.abilities[3].unlockKind = 1;
    stores.abilities[4].unlockKind = 1;
    stores.units = std::vector<UnitData>(3);
    stores.units[0].id = "hero";
    stores.units[0].role = 1;
    stores.units[0].abilities = {&stores.abilities[0], &stores.abilities[1], &stores.abilities[2]};
    stores.units[1].id = "late";
    stores.units[1].role = 2;
    stores.units[1].abilities = {&stores.abilities[1], &stores.abilities[3]};
    stores.units[2].id = "both";
    stores.units[2].role = 2;
    PlayerProfile::getInstance()->setPlayerLevel(5);
    m_oldRandom = RandomGenerator::getGlobal();
  }
  void TearDown() override {
    RandomGenerator::getGlobal() = m_oldRandom;
    levelStores().units.clear();
    levelStores().abilities.clear();
    ProfileTest::TearDown();
  }

  static ArenaRewardList table(const std::vector<Row>& rows) {
    ArenaRewardList list;
    for (const Row& row : rows) {
      auto reward = std::make_shared<ArenaRewardData>();
      reward->kind = row.kind;
      reward->text = row.text;
      reward->weight = row.weight;
      reward->wave = row.wave;
      list.push_back(reward);
    }
    return list;
  }
  static std::unique_ptr<ArenaRewardDraw> drawOf(ArenaRewardList rows, bool endless = false, int waves = 0,
                                                 std::map<std::string, std::vector<std::string>> lists = {}) {
    return std::make_unique<ArenaRewardDraw>(std::move(rows), endless, waves,
                                             std::make_unique<MapListLoader>(std::move(lists)));
  }
  /// The ids of one draw, sorted; the generator seeded first.
  static std::multiset<std::string> idsOf(ArenaRewardDraw& draw, uint64_t seed) {
    // Seeding right before the draw makes the result depend on the seed and not on earlier random
    // calls. A multiset keeps repeated ids, which copied rows produce.
    RandomGenerator::getGlobal() = RandomGenerator(seed);
    std::multiset<std::string> ids;
    for (const ArenaCardReward& card : draw.draw()) ids.insert(card.id);
    return ids;
  }
  static Character* hero() { return Group::getInstance()->getCharacter("hero"); }

  RandomGenerator m_oldRandom{1};
};

constexpr int32_t kForce = ArenaRewardData::kForceUnlock;
constexpr int32_t kCharacters = ArenaRewardData::kCharacterList;
constexpr int32_t kAbilities = ArenaRewardData::kAbilityList;
constexpr int32_t kGold = ArenaRewardData::kGold;
constexpr int32_t kUpgrade = ArenaRewardData::kAbilityUpgrade;

TEST_F(ArenaRewardDrawTest, RowsAreChosenByTheWeightWalk) {
  // The walk as the rules give it, replayed on a second generator with the same seed.
  const std::vector<int> weights{1, 2, 3, 4, 0};
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    auto draw = drawOf(table({{kGold, "10", 1, 0}, {kGold, "20", 2, 0}, {kGold, "30", 3, 0}, {kGold, "40", 4, 0},
                              {kGold, "50", 0, 0}}));
    // Starts from the same seed as the draw, so the two agree as long as draw() takes its first
    // three random numbers for these choices, in this order; another random call before or between
    // them would break the match.
    RandomGenerator mirror(seed);
    std::multiset<std::string> expected;
    std::vector<bool> chosen(weights.size(), false);
    int total = 10;
    for (int card = 0; card < 3; ++card) {
      // Example with r = 5: row 0 leaves 4, row 1 leaves 2, and row 2 has weight 3, which is not
      // below 2, so "30" is chosen and the total drops from 10 to 7. With 5 again, rows 0 and 1
      // leave 2, row 2 is skipped and row 3 is chosen, so the total becomes 3.
      int r = mirror.nextInt(total) + 1;
      for (size_t i = 0; i < weights.size(); ++i) {
        if (chosen[i]) continue;
        // As r is at least 1, a weight of 0 is below it and the row is passed over.
        if (weights[i] < r) {
          r -= weights[i];
          continue;
        }
        chosen[i] = true;
        total -= weights[i];
        expected.insert(std::to_string((i + 1) * 10));
        break;
      }
    }
    EXPECT_EQ(idsOf(*draw, seed), expected);
  }
}

TEST_F(ArenaRewardDrawTest, OneGoldRowFillsThreeCardsAndItsCopiesStayForTheReroll) {
  // One drawable row cannot fill three cards, so two copies of it are added, making 2 + 2 = 4
  // rows. The second seed runs on the same draw and finds the three rows it needs, so the list
  // does not grow again.
  auto draw = drawOf(table({{kGold, "750", 4, 0}, {kGold, "9", 0, 0}}));
  for (uint64_t seed : {3u, 4u}) {
    SCOPED_TRACE(seed);
    RandomGenerator::getGlobal() = RandomGenerator(seed);
    std::string log = gxtest::captureStdout([&] {
      for (const ArenaCardReward& card : draw->draw()) {
        EXPECT_EQ(card.kind, kArenaCardGold);
        EXPECT_EQ(card.id, "750");
      }
    });
    EXPECT_EQ(gxtest::countOf(log, "Type: Gold"), 3) << log;
    EXPECT_FALSE(draw->isForcedUnlock());
    // The weight-0 row stays and is never chosen; two copies joined the first row, once.
    EXPECT_EQ(draw->getRewardList().size(), 4u);
  }
}

TEST_F(ArenaRewardDrawTest, EndlessArenasOfferRowsFromTheirWave) {
  const auto rows = [] {
    return table({{kGold, "1", 1, 0}, {kGold, "2", 1, 0}, {kGold, "5", 1, 5}, {kGold, "6", 1, 6}});
  };
  std::set<std::string> endless;
  std::set<std::string> ordinary;
  // An ordinary draw takes three of the four rows, so one seed cannot show them all; the results
  // of twenty are gathered into the sets.
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    // With 5 waves the row of wave 5 counts and the row of wave 6 does not, so the limit is
    // inclusive.
    auto inEndless = drawOf(rows(), true, 5);
    for (const std::string& id : idsOf(*inEndless, seed)) endless.insert(id);
    auto inOrdinary = drawOf(rows(), false, 0);
    for (const std::string& id : idsOf(*inOrdinary, seed)) ordinary.insert(id);
  }
  EXPECT_EQ(endless, (std::set<std::string>{"1", "2", "5"}));
  EXPECT_EQ(ordinary, (std::set<std::string>{"1", "2", "5", "6"}));
}

TEST_F(ArenaRewardDrawTest, ForcedUnlocks) {
  struct Case {
    const char* name;
    const char* id;
    bool forced;
    int32_t kind;
    size_t rowsLeft;  ///< after the draw, the forced row and two Gold rows at the start
  };
  const Case cases[] = {
      {"a locked character fills every card", "late", true, kArenaCardCharacter, 3},
      {"an unlocked character is erased and the draw goes on", "hero", false, kArenaCardGold, 3},
      {"a character id that is also an ability is shown as the ability", "both", true, kArenaCardAbility, 3},
      {"a locked ability fills every card", "secret", true, kArenaCardAbility, 3},
      {"an id naming nothing is erased", "nobody", false, kArenaCardGold, 3},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    auto draw = drawOf(table({{kForce, test.id, 1, 0}, {kGold, "100", 1, 0}, {kGold, "200", 1, 0}}));
    EXPECT_TRUE(draw->canDraw());
    std::array<ArenaCardReward, 3> cards;
    const std::string log = gxtest::captureStdout([&] { cards = draw->draw(); });
    EXPECT_EQ(draw->isForcedUnlock(), test.forced);
    for (const ArenaCardReward& card : cards) {
      EXPECT_EQ(card.kind, test.kind);
      if (test.forced) EXPECT_EQ(card.id, test.id);
    }
    // An unlocked character is a normal case and goes without this message; an id naming nothing
    // is logged once.
    EXPECT_EQ(gxtest::countOf(log, "names no character or ability"), std::string(test.id) == "nobody" ? 1 : 0);
    // Forced: the row stays for later draws; otherwise the two Gold rows and their top-up copy.
    EXPECT_EQ(draw->getRewardList().size(), test.rowsLeft);
  }
}

TEST_F(ArenaRewardDrawTest, OnlyTheFirstForcedUnlockCountsAndTheOthersAreNeverDrawn) {
  // With weights of 9 against 1, a forced row would very likely show up among the cards if it took
  // part in the weighted choice.
  auto draw = drawOf(table({{kForce, "hero", 9, 0}, {kForce, "late", 9, 0}, {kGold, "1", 1, 0}, {kGold, "2", 1, 0}}));
  // The first row names an unlocked hero: it goes, and the second takes no part in the choice.
  for (const ArenaCardReward& card : draw->draw()) EXPECT_EQ(card.kind, kArenaCardGold);
  EXPECT_FALSE(draw->isForcedUnlock());
  // The next draw finds the second row first.
  for (const ArenaCardReward& card : draw->draw()) EXPECT_EQ(card.id, "late");
  EXPECT_TRUE(draw->isForcedUnlock());
}

TEST_F(ArenaRewardDrawTest, PoolsHoldOnlyWhatThePartyCanStillGain) {
  // Puts "lost" among the unlocked abilities, so the skills list has one id for each reason to be
  // left out: no unlock needed, already unlocked, unknown.
  Group::getInstance()->unlockAbility("lost");
  auto draw = drawOf(table({{kCharacters, "heroes", 5, 0}, {kAbilities, "skills", 5, 0}, {kGold, "300", 1, 0}}),
                     false, 0,
                     {{"heroes", {"hero", "late", "stranger", "late"}}, {"skills", {"strike", "secret", "lost", "ghost"}}});
  std::string log;
  // The false asks for characters and the true further down for abilities. "hero" drops out
  // without a message as already unlocked, "stranger" with one, and the repeated "late" stays
  // twice.
  EXPECT_EQ(gxtest::captureStdout([&] { EXPECT_EQ(draw->loadRandomRewardList("heroes", false),
                                                  (std::vector<std::string>{"late", "late"})); }),
            "Gx: Arena rewards: list heroes names no character \"stranger\"; left out\n");
  std::vector<std::string> abilities;
  log = gxtest::captureStdout([&] { abilities = draw->loadRandomRewardList("skills", true); });
  EXPECT_EQ(abilities, (std::vector<std::string>{"secret"}));  // "strike" needs no unlock, "lost" is unlocked
  EXPECT_EQ(gxtest::countOf(log, "names no ability \"ghost\""), 1) << log;

  // "lost" again locked: only "late" could learn it, so it is never offered.
  std::vector<std::string> learnable{"lost", "secret"};
  // Shortens the vector it is given. An ability stays if an unlocked character can learn it:
  // "secret" belongs to "hero".
  gxtest::captureStdout([&] { draw->filterLearnableAbilities(learnable); });
  EXPECT_EQ(learnable, (std::vector<std::string>{"secret"}));

  for (uint64_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    RandomGenerator::getGlobal() = RandomGenerator(seed);
    gxtest::captureStdout([&] {
      for (const ArenaCardReward& card : draw->draw()) {
        if (card.kind == kArenaCardCharacter) EXPECT_EQ(card.id, "late");
        if (card.kind == kArenaCardAbility) EXPECT_EQ(card.id, "secret");
      }
    });
  }
}

TEST_F(ArenaRewardDrawTest, ListsWithNothingLeftDisappear) {
  Group::getInstance()->unlockCharacter("late");
  Group::getInstance()->unlockCharacter("both");
  Group::getInstance()->unlockAbility("secret");
  // The list rows weigh 50 against 1, so a list that stayed although its pool is empty would
  // almost surely be drawn.
  auto draw = drawOf(table({{kCharacters, "heroes", 50, 0}, {kAbilities, "skills", 50, 0}, {kGold, "300", 1, 0}}),
                     false, 0, {{"heroes", {"hero", "late"}}, {"skills", {"secret"}}});
  for (uint64_t seed = 1; seed <= 3; ++seed) {
    EXPECT_EQ(idsOf(*draw, seed), (std::multiset<std::string>{"300", "300", "300"}));
  }
  ASSERT_EQ(draw->getRewardList().size(), 3u);
  for (const auto& row : draw->getRewardList()) EXPECT_EQ(row->kind, kGold);
}

TEST_F(ArenaRewardDrawTest, NothingToDraw) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
  };
  const Case cases[] = {
      {"an empty table", {}},
      {"weights of 0 and below", {{kGold, "1", 0, 0}, {kGold, "2", -4, 0}}},
      {"a forced unlock already taken", {{kForce, "hero", 5, 0}}},
      {"a character list of unlocked heroes", {{kCharacters, "heroes", 5, 0}}},
      {"a row only later waves offer", {{kGold, "1", 5, 9}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    auto draw = drawOf(table(test.rows), true, 3, {{"heroes", {"hero"}}});
    // canDraw() must reach the same answer as draw() without a message, and for the character list
    // that means looking at the ids in the list, not just at the row's weight.
    const std::string quiet = gxtest::captureStdout([&] { EXPECT_FALSE(draw->canDraw()); });
    EXPECT_EQ(quiet, "");
    std::array<ArenaCardReward, 3> cards;
    const std::string log = gxtest::captureStdout([&] { cards = draw->draw(); });
    EXPECT_EQ(gxtest::countOf(log, "offers nothing to draw"), 1) << log;
    // A failed draw hands back three cards of the none kind, so callers have to check the kind
    // before using a card.
    for (const ArenaCardReward& card : cards) EXPECT_EQ(card.kind, kArenaCardNone);
  }
}

TEST_F(ArenaRewardDrawTest, UpgradeCandidatesAndTheirWeights) {
  // "strike" at 1 (level 2 open), "banner" at 0 (level 1 teaches it), "secret" locked.
  auto draw = drawOf(table({{kUpgrade, "", 1, 0}}));
  std::array<ArenaCardReward, 3> cards;
  std::string log = gxtest::captureStdout([&] { cards = draw->draw(); });
  // The pools are built before the top-up: one row, two candidates.
  EXPECT_EQ(gxtest::countOf(log, "Adding not max upgraded ability"), 2) << log;
  // Three cards come from two candidates, so at least one ability appears twice; repeats among
  // upgrades are allowed.
  for (const ArenaCardReward& card : cards) {
    ASSERT_EQ(card.kind, kArenaCardAbilityUpgrade);
    EXPECT_EQ(card.upgradeCharacter, hero());
    EXPECT_TRUE(card.upgrade->getAbilityId() == "strike" || card.upgrade->getAbilityId() == "banner");
  }

  // At its top level, or with a next level above the player's, an ability is no candidate.
  for (AbilityProgress& progress : hero()->getAbilityProgressList()) {
    if (progress.getAbilityId() == "strike") progress.setLevel(2);  // level 3 needs player level 10
    if (progress.getAbilityId() == "banner") progress.setLevel(2);  // its top
  }
  auto none = drawOf(table({{kUpgrade, "", 1, 0}, {kGold, "5", 1, 0}}));
  log = gxtest::captureStdout([&] { EXPECT_EQ(idsOf(*none, 2), (std::multiset<std::string>{"5", "5", "5"})); });
  EXPECT_EQ(gxtest::countOf(log, "Adding not max upgraded ability"), 0) << log;
  // Level 3 of "strike" is now within reach, while "banner" stays at its top, which leaves a
  // single candidate.
  PlayerProfile::getInstance()->setPlayerLevel(10);
  auto open = drawOf(table({{kUpgrade, "", 1, 0}}));
  gxtest::captureStdout([&] {
    for (const ArenaCardReward& card : open->draw()) EXPECT_EQ(card.upgrade->getAbilityId(), "strike");
  });

  struct Weight {
    int64_t top;
    int64_t price;
    int weight;
  };
  // The expected values are whole divisions of top by price: 12000 / 5000 = 2 and 1000 / 4000 = 0,
  // so cheaper upgrades weigh more. A price of 0 or below gives 0 and must not reach the division.
  for (const Weight& w : {Weight{12000, 5000, 2}, Weight{12000, 12000, 1}, Weight{16000, 1000, 16},
                          Weight{1000, 4000, 0}, Weight{12000, 0, 0}, Weight{12000, -5, 0}}) {
    SCOPED_TRACE(w.price);
    EXPECT_EQ(ArenaRewardDraw::upgradeWeight(w.top, w.price), w.weight);
  }
}

TEST_F(ArenaRewardDrawTest, UpgradesWithoutPricesFallToTheFirstCandidate) {
  // A price of 0 or below weighs nothing; when nothing weighs anything the first candidate wins.
  Character* character = hero();
  std::vector<ArenaUpgradeCandidate> pool;
  // The pool points into the character's own list, which must not grow while the pool is in use.
  for (AbilityProgress& progress : character->getAbilityProgressList()) pool.push_back({&progress, character});
  ASSERT_GE(pool.size(), 2u);
  // The six lines cover the three, two and one levels of the hero's abilities, so no price is left
  // whichever level comes next.
  levelStores().abilities[0].levelEntries[0].price = -1;
  levelStores().abilities[0].levelEntries[1].price = -1;
  levelStores().abilities[0].levelEntries[2].price = -1;
  levelStores().abilities[1].levelEntries[0].price = -1;
  levelStores().abilities[1].levelEntries[1].price = -1;
  levelStores().abilities[2].levelEntries[0].price = -1;
  gxtest::captureStdout([&] { EXPECT_EQ(ArenaRewardDraw::chooseAbilityUpgrade(pool).progress, pool[0].progress); });
  // An empty pool gives a null progress, which the caller has to check for.
  EXPECT_EQ(ArenaRewardDraw::chooseAbilityUpgrade({}).progress, nullptr);
}

}  // namespace arena_reward_draw_test
}  // namespace vorrak::test
