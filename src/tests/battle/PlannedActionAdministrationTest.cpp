/*
 * Tests the planner that ranks what a computer player's units could do next. Each test builds a
 * small battle, hands units to a PlannedActionAdministration or calls its helpers directly, and
 * inspects the plan, the sight or the list of units. Casts are valued by a rating function the
 * fixture installs, so the expectations turn on targets, reach and cost, while moves are scored
 * from influence grids. A unit has to be engaged to be planned, which is why many tests call
 * remember first. Planning drops units and keeps notes on them, so a test that needs a fresh start
 * builds a new administration.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "AiTestSupport.h"
#include "core/FlagHandler.h"
#include "core/HexRange.h"
#include "map/Path.h"

namespace vorrak::test {
namespace {

using Maps = PlannedActionAdministration::InfluenceMaps;

class PlannedActionAdministrationTest : public AiTest {
 protected:
  void SetUp() override {
    AiTest::SetUp();
    rateCastsAt(1.0f);
  }
  /// Every cast is worth `value`; the rated casts are noted as "<ability>@x,y".
  void rateCastsAt(float value) {
    // The rating belongs to the planner as a whole, so a later call also changes it for
    // administrations that already exist. Entries pile up in ratedCasts until a test clears it.
    PlannedActionAdministration::setCastRating(
        [this, value](Unit*, const AbilityData& rated, const AbilityProgress&, const Coordinate& target) {
          ratedCasts.push_back(rated.id + "@" + std::to_string(target.x) + "," + std::to_string(target.y));
          return value;
        });
  }
  /// Loads the unit's ally and enemy grids with the cells given.
  void loadGrids(Unit* unit, const std::vector<std::pair<Coordinate, float>>& allies,
                 const std::vector<std::pair<Coordinate, float>>& enemies) {
    // The cells go in through the saved form, where the chunk type tells allies from enemies.
    // Cells not listed stay at 0, and both grids take the size of the current map, so the map has
    // to exist first.
    DataChunk* states = DataChunk::create(kComponentStatesChunk, 0);
    for (const auto& [type, cells] : {std::make_pair(kUnitInfluenceMapChunk, allies),
                                      std::make_pair(kUnitSecondInfluenceMapChunk, enemies)}) {
      InfluenceMap grid(map);
      for (const auto& cell : cells) grid.set(cell.first, cell.second);
      states->addChild(grid.toDataChunk(type));
    }
    UnitInfluenceComponent::getFrom(unit)->readChunks(states);
  }
  static std::vector<Unit*> order(const PlannedActionAdministration& administration) {
    std::vector<Unit*> units;
    for (const auto& entry : administration.getUnitsToPlan()) units.push_back(entry.unit);
    return units;
  }

  std::vector<std::string> ratedCasts;
};

// A tile's front value is the product of its ally and enemy cells: 0.5 × 0.4 = 0.2 for rear and
// 1.0 × 0.9 = 0.9 for front. The corner gives 1 × 1 in both grids, so scaling by the largest cell
// changes neither. Without it, each unit's own tile would be the peak and both would read 1.
TEST_F(PlannedActionAdministrationTest, UnitsNearestTheFrontArePlannedFirstAndLateOnesLast) {
  Unit* rear = addFighter(red, 1, 1, kKnight);
  Unit* front = addFighter(red, 3, 3, kKnight);
  Unit* plain = addUnit(red, 5, 5);
  Unit* late = addFighter(red, 7, 5, kKnight);
  // Each front grid peaks at 1 in a corner, so the units' own tiles read 0.2 and 0.9.
  loadGrids(rear, {{{1, 1}, 0.5f}, {{0, 7}, 1.0f}}, {{{1, 1}, 0.4f}, {{0, 7}, 1.0f}});
  loadGrids(front, {{{3, 3}, 1.0f}, {{0, 7}, 1.0f}}, {{{3, 3}, 0.9f}, {{0, 7}, 1.0f}});
  PlannedActionAdministration administration({plain, rear, front, rear}, map);
  EXPECT_EQ(order(administration), (std::vector<Unit*>{front, rear, plain}));
  // A new unit goes to the end, and one already listed is skipped, so two calls raise the total by
  // one. The constructor likewise lists rear once although it is passed twice.
  administration.addUnit(late);
  administration.addUnit(front);
  EXPECT_EQ(order(administration), (std::vector<Unit*>{front, rear, plain, late})) << "added units are not sorted";
  EXPECT_EQ(administration.getTotalUnits(), 4u);
  administration.removeFirstUnit();
  EXPECT_EQ(order(administration).front(), rear);
}

TEST_F(PlannedActionAdministrationTest, SightIsWhatTheUnitAndItsAlliesInSightSee) {
  Unit* scout = addFighter(red, 1, 1, kKnight);
  Unit* relay = addFighter(red, 3, 1, kKnight);
  Unit* far = addFighter(red, 5, 1, kKnight);
  Unit* enemy = addFighter(blue, 7, 1, kKnight);
  // Stat 6 is how far a unit sees. With 2, scout at column 1 reaches relay at 3, relay reaches far
  // at 5, and far reaches the enemy at 7, so each link needs one more level of shared sight.
  for (Unit* unit : {scout, relay, far, enemy}) unit->setStat(6, 2);
  PlannedActionAdministration administration({}, map);
  administration.gatherSight(scout, 0);
  // One level deep: the relay's sight adds the far ally, whose own sight is not gathered.
  EXPECT_EQ(administration.getUnitsSeen(), (std::vector<Unit*>{scout, relay, far}));
  EXPECT_EQ(administration.getTilesSeen().count(tile(5, 1)), 1u);
  EXPECT_EQ(administration.getTilesSeen().count(tile(6, 1)), 0u);
  administration.gatherSight(relay, 2);
  EXPECT_EQ(administration.getUnitsSeen().size(), 3u) << "nothing beyond depth 1";
  // Scout is listed before far because relay's sight is gathered as soon as relay is found, ahead
  // of the rest of far's own tiles.
  administration.gatherSight(far, 0);
  EXPECT_EQ(administration.getUnitsSeen(), (std::vector<Unit*>{relay, scout, far, enemy})) << "depth 0 starts afresh";
}

TEST_F(PlannedActionAdministrationTest, AUnitEngagesWhenItFirstSeesAnEnemyAndIsDroppedUntilThen) {
  Unit* knight = addFighter(red, 1, 1, kKnight);
  Unit* enemy = addFighter(blue, 9, 6, kKnight);
  // A definition index alone does not make this unit plannable: it comes from addUnit, not
  // addFighter, and has no empathy or influence.
  Unit* bare = addUnit(red, 3, 3);
  bare->setDataIndex(kKnight);
  knight->setStat(6, 2);
  PlannedActionAdministration idle({knight, bare}, map);
  idle.computeNextActions();
  EXPECT_TRUE(idle.getPlannedActions().empty());
  EXPECT_TRUE(idle.getUnitsToPlan().empty()) << "a unit without empathy or influence is dropped too";
  EXPECT_FALSE(empathyOf(knight)->isEngaged());

  moveUnit(enemy, 2, 2);
  // The idle administration has dropped the knight from its list, so a new one is needed once the
  // enemy is in sight.
  PlannedActionAdministration alerted({knight}, map);
  alerted.computeNextActions();
  EXPECT_TRUE(empathyOf(knight)->isEngaged());
  ASSERT_FALSE(alerted.getPlannedActions().empty());
  EXPECT_EQ(alerted.getUnitsToPlan().front().flags, PlannedActionAdministration::UnitEntry::kEngaged);
  EXPECT_EQ(alerted.getPlannedActions().front()->target, tile(2, 2));
}

TEST_F(PlannedActionAdministrationTest, TileRatingsWeighTheChosenGrids) {
  Unit* unit = addFighter(red, 2, 2, kBrute);
  PlannedActionAdministration administration({}, map);
  Maps maps(map);
  // a, e, n, f, t at (2, 2); nothing on (3, 2).
  maps.allies.set({2, 2}, 0.5f);
  maps.enemies.set({2, 2}, 0.4f);
  maps.enemiesNow.set({2, 2}, 0.3f);
  maps.front.set({2, 2}, 0.2f);
  maps.threat.set({2, 2}, 0.8f);
  struct Case {
    float enemyA, enemyB;
    int ally;
    float front;
    int selection;
    float expected;
  };
  // The rating is a weighted sum divided by the largest weight. In the last row the enemy weight
  // is max(1, 2) = 2 and gives 2 × (0.05 + 0.4 + 0.3 - 0.2) = 1.1, the ally weight gives 3 × (0.5
  // - 0.2) = 0.9, and the front part adds 0.792. The sum 2.792 is divided by 3. With all weights
  // at 0 the result is 0, not a division by zero.
  const Case cases[] = {
      {0, 0, 0, 0, 7, 0.0f},
      {2, 1, 0, 0, 1, 0.45f},   // 2 × (0.05 + 0.4) / 2
      {1, 2, 0, 0, 4, 0.3f},    // the larger enemy weight, enemies now only
      {2, 0, 0, 0, 2, -0.2f},   // threat only
      {0, 0, 1, 0, 3, 0.3f},    // allies and threat
      {0, 0, 0, 4, 7, 0.792f},  // 0.075 + 0.3 + 0.225 + 0.2 - 0.008
      {1, 2, 3, 1, 7, 2.792f / 3.0f},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(testing::Message() << "weights " << row.enemyA << "/" << row.enemyB << "/" << row.ally << "/"
                                    << row.front << " selection " << row.selection);
    // The last row's weights of 2, 3 and 1 stay in the definition, and the footprint checks after
    // the loop rely on them.
    definition(kBrute).aiValueC = row.enemyA;
    definition(kBrute).aiValueD = row.enemyB;
    definition(kBrute).aiValueB = row.ally;
    definition(kBrute).aiValueA = row.front;
    EXPECT_NEAR(administration.rateTiles(unit, 2, 2, maps, row.selection), row.expected, 1e-6);
  }
  // A two-tile footprint takes the mean, a tile off the map counting as empty.
  unit->getMapRepresentation()->setFootprint({{0, 0}, {1, 0}});
  const float single = 2.792f / 3.0f;
  EXPECT_NEAR(administration.rateTiles(unit, 2, 2, maps, 7), single / 2.0f, 1e-6);
  // The footprint now covers (11, 2) and a tile off the map. With allies alone the sum is 0.1 +
  // 1.5 + 0.075 = 1.675, divided by 3 for the weight and by 2 for the tiles, about 0.279.
  maps.allies.set({11, 2}, 0.5f);
  EXPECT_NEAR(administration.rateTiles(unit, 11, 2, maps, 1), (2.0f * 0.05f + 3.0f * 0.5f + 0.075f) / 3.0f / 2.0f,
              1e-6);
}

TEST_F(PlannedActionAdministrationTest, AUnitWithoutAbilitiesMovesAwayFromTheThreatPayingForEachMove) {
  Unit* brute = addFighter(red, 5, 4, kBrute);
  addFighter(blue, 9, 4, kArcher);
  definition(kBrute).aiValueB = 1;  // the ally weight: -0.25 × threat
  remember(brute, {}, EmpathyComponent::kEngaged);
  // Resource 5 is the movement left. A walk costing up to 3 would need no action point and is not
  // in the plan; a dearer one is listed with an apCost of at least 1.
  brute->setResource(5, 3, nullptr);
  PlannedActionAdministration administration({brute}, map);
  administration.computeNextActions();
  const auto& plan = administration.getPlannedActions();
  ASSERT_FALSE(plan.empty());
  for (const auto& action : plan) {
    EXPECT_EQ(action->ability, nullptr);
    EXPECT_FALSE(action->target->hasUnits());
    EXPECT_GE(action->apCost, 1);
    EXPECT_GT(action->path->getCost(), 3) << "walks the movement left covers cost no action point";
    EXPECT_FLOAT_EQ(action->priority, action->score / static_cast<float>(action->apCost));
  }
  // The archer stands to the east, so less threat means a smaller column. A score is the gain over
  // the tile the brute stands on, hence above 0 for the best move.
  EXPECT_LT(plan.front()->target->getTileX(), 5);
  EXPECT_GT(plan.front()->score, 0.0f);

  // Resource 1 holds the action points. At 0 no move can be paid for, and without casts the brute
  // leaves the list as well as the plan.
  brute->setResource(1, 0, nullptr);
  PlannedActionAdministration spent({brute}, map);
  spent.computeNextActions();
  EXPECT_TRUE(spent.getPlannedActions().empty());
  EXPECT_TRUE(spent.getUnitsToPlan().empty());
}

TEST_F(PlannedActionAdministrationTest, MovesAreRatedByHistoryOnceTheUnitHadCastsAndByEnemiesNowBefore) {
  Unit* knight = addFighter(red, 2, 4, kKnight);
  Unit* enemy = addFighter(blue, 6, 4, kKnight);
  definition(kKnight).aiValueC = 1.0f;
  remember(knight, {{enemy, 0.0f, 1.0f}}, EmpathyComponent::kEngaged);
  // An old memory of an enemy in the north-west corner, apart from where the enemy is now.
  loadGrids(knight, {{{0, 0}, 0.6f}}, {{{0, 0}, 0.9f}, {{1, 1}, 0.7f}});
  // Works out each score afresh as the rating of the target minus the rating of the knight's own
  // tile, under one selection of grids. It also requires that the plan holds moves and no casts.
  auto expectScoredBy = [&](const PlannedActionAdministration& administration, int selection) {
    const Maps maps = administration.buildInfluenceMaps(knight);
    const float here = administration.rateTiles(knight, 2, 4, maps, selection);
    ASSERT_FALSE(administration.getPlannedActions().empty());
    for (const auto& action : administration.getPlannedActions()) {
      ASSERT_EQ(action->ability, nullptr);
      const Coordinate at = action->target->getTilePosition();
      EXPECT_FLOAT_EQ(action->score, administration.rateTiles(knight, at.x, at.y, maps, selection) - here);
    }
  };
  PlannedActionAdministration administration({knight}, map);
  administration.computeNextActions();
  ASSERT_FALSE(administration.getPlannedActions().empty());
  EXPECT_NE(administration.getPlannedActions().front()->ability, nullptr);
  // The same administration is used again because it remembers that the knight had casts in the
  // earlier run. That is what switches its moves to the history and threat grids.
  rateCastsAt(0.0f);  // no cast is worth anything any more
  administration.computeNextActions();
  expectScoredBy(administration, PlannedActionAdministration::kSelectHistory | PlannedActionAdministration::kSelectThreat);
  // A new administration has no earlier casts on record, so the same knight's moves are rated by
  // where the enemies are now.
  PlannedActionAdministration fresh({knight}, map);
  fresh.computeNextActions();
  expectScoredBy(fresh, PlannedActionAdministration::kSelectEnemiesNow);
}

TEST_F(PlannedActionAdministrationTest, CastsAreAimedByTargetingTypeAtWhatTheUnitSees) {
  // A river at (3, 5) and a tile that blocks ability lines at (1, 3).
  std::vector<int32_t> types(12 * 8, kPlain);
  // Tile types are stored column by column, so on this map of height 8 tile (x, y) has index x × 8
  // + y.
  types[3 * 8 + 5] = kRiver;
  types[1 * 8 + 3] = kHill;
  levelStores().tileTypes[kHill].blocksSightMode1 = true;
  makeMap(12, 8, types);
  Unit* caster = addFighter(red, 2, 3, kArcher);
  Unit* ally = addFighter(red, 2, 5, kKnight);
  Unit* enemy = addFighter(blue, 4, 3, kKnight);
  Unit* dead = addFighter(blue, 3, 2, kKnight);
  addFighter(blue, 10, 3, kKnight);  // out of sight
  // State 0 turns the unit into a body. It stays on (3, 2), where targeting type 5 finds it and
  // type 1 does not.
  dead->changeState(0);
  for (Unit* unit : {caster, ally}) unit->setStat(6, 2);
  remember(caster, {}, EmpathyComponent::kEngaged);
  struct Case {
    int targetingType;
    int relation;
    std::vector<Coordinate> targets;  ///< empty: every tile seen that can be aimed at
  };
  // Types 0, 3 and 6 aim at the caster's own tile. Type 1 picks living units by relation: 1 gives
  // the hostile one, 0 the caster and its ally. Type 5 picks the body, types 2, 4 and 7 take the
  // tiles in sight, and 9 yields no cast.
  const Case cases[] = {
      {1, 1, {{4, 3}}}, {1, 0, {{2, 3}, {2, 5}}}, {5, 1, {{3, 2}}},     {0, 1, {{2, 3}}},
      {3, 1, {{2, 3}}}, {6, 1, {{2, 3}}},         {2, 1, {}},           {4, 1, {}},
      {7, 1, {}},       {9, 1, {}},
  };
  AbilityData& probe = levelStores().abilities[kBolt];
  definition(kArcher).abilities = {&probe};
  // A range of 9 covers everything in sight, so targeting type and sight are what limit the
  // targets. The hostile unit at (10, 3) is 8 tiles away, within range but unseen.
  probe.range.setExpression("9");
  probe.radius.setExpression("9");
  for (const Case& row : cases) {
    SCOPED_TRACE(testing::Message() << "targeting type " << row.targetingType << " relation " << row.relation);
    probe.targetingType = row.targetingType;
    probe.targetRelation = row.relation;
    ratedCasts.clear();
    PlannedActionAdministration administration({caster}, map);
    administration.computeNextActions();
    std::vector<std::string> expected;
    if (row.targetingType == 9) {
      // No targeting of that number.
    } else if (row.targets.empty()) {
      // The expected tiles come from the planner's own sight. The river and the hill are left out,
      // and the two counts below make sure they were seen and then rejected, not simply missed.
      for (HexTile* seen : administration.getTilesSeen()) {
        if (seen == tile(3, 5) || seen == tile(1, 3)) continue;
        expected.push_back("bolt@" + std::to_string(seen->getTileX()) + "," + std::to_string(seen->getTileY()));
      }
      EXPECT_EQ(administration.getTilesSeen().count(tile(3, 5)), 1u);
      EXPECT_EQ(administration.getTilesSeen().count(tile(1, 3)), 1u);
    } else {
      for (const Coordinate& target : row.targets) {
        expected.push_back("bolt@" + std::to_string(target.x) + "," + std::to_string(target.y));
      }
    }
    std::sort(expected.begin(), expected.end());
    std::sort(ratedCasts.begin(), ratedCasts.end());
    EXPECT_EQ(ratedCasts, expected);
  }
  (void)enemy;
}

TEST_F(PlannedActionAdministrationTest, WithoutActionPointsOnlyCastsThatCostNoneAreConsidered) {
  Unit* caster = addFighter(red, 2, 3, kArcher);
  addFighter(blue, 4, 3, kKnight);
  definition(kArcher).abilities = {ability(kBolt), ability(kSummon)};
  caster->setAbilityLevel(ability(kSummon), 1);
  remember(caster, {}, EmpathyComponent::kEngaged);
  // Cuts each logged cast at the '@' to keep the ability id, since the question is which abilities
  // were tried and not where.
  auto abilitiesRated = [&] {
    ratedCasts.clear();
    PlannedActionAdministration administration({caster}, map);
    administration.computeNextActions();
    std::set<std::string> rated;
    for (const std::string& cast : ratedCasts) rated.insert(cast.substr(0, cast.find('@')));
    return rated;
  };
  EXPECT_EQ(abilitiesRated(), (std::set<std::string>{"bolt", "summon"}));
  // The bolt costs action points and the summon none, so an empty pool removes just the bolt.
  caster->setResource(1, 0, nullptr);
  EXPECT_EQ(abilitiesRated(), (std::set<std::string>{"summon"}));
  caster->setAbilityLevel(ability(kSummon), 0);
  EXPECT_TRUE(abilitiesRated().empty()) << "an ability not learnt is never cast";
}

// The computer casts only what the person's ability bar could: the unit's first three entries,
// less a slot the battle's rules lock.
TEST_F(PlannedActionAdministrationTest, OnlyAbilitiesOfTheOpenSlotsAreConsidered) {
  FlagHandler rules;
  // The pointer refers to a local object, so it is reset at the end of the test. The checks in
  // between are EXPECTs, which do not return early, so the reset is reached even after a failure.
  flags = &rules;
  makeMap(12, 8);
  definition(kKnight).abilities = {ability(kStrike), ability(kBolt), ability(kNova), ability(kCone)};
  Unit* knight = addFighter(red, 2, 3, kKnight);
  addFighter(blue, 3, 3, kArcher);
  remember(knight, {}, EmpathyComponent::kEngaged);
  struct Case {
    const char* name;
    std::vector<int> order;  ///< the unit's entries, all learnt
    int lockedSlot;          ///< -1: none
    std::set<std::string> rated;
  };
  // With the second slot locked the bolt drops out, and the cone, as fourth entry, does not move
  // up to replace it.
  const Case cases[] = {
      {"four learnt in the definition's order", {kStrike, kBolt, kNova, kCone}, -1, {"strike", "bolt", "nova"}},
      {"the entries' order, not the definition's", {kCone, kNova, kStrike, kBolt}, -1, {"cone", "nova", "strike"}},
      {"the second slot locked", {kStrike, kBolt, kNova, kCone}, 1, {"strike", "nova"}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    std::vector<AbilityProgress> entries;
    for (int index : row.order) {
      entries.emplace_back(ability(index)->id);
      entries.back().setLevel(1);
    }
    knight->setAbilityProgressList(entries);
    // A set flag locks its slot. Writing all three in each row also clears the lock left by the
    // row before.
    for (int slot = 0; slot < 3; ++slot) rules.setFlag(FlagHandler::kAbilitySlot1 + slot, slot == row.lockedSlot);
    ratedCasts.clear();
    PlannedActionAdministration administration({knight}, map);
    administration.computeNextActions();
    std::set<std::string> rated;
    for (const std::string& cast : ratedCasts) rated.insert(cast.substr(0, cast.find('@')));
    EXPECT_EQ(rated, row.rated);
    for (const auto& action : administration.getPlannedActions()) {
      if (action->ability) EXPECT_EQ(knight->checkAbilityUsable(action->ability), Unit::kUsable) << action->ability->id;
    }
  }
  flags = nullptr;
}

TEST_F(PlannedActionAdministrationTest, ACastOutOfReachGetsTheWalkToItsCastingPosition) {
  Unit* knight = addFighter(red, 2, 4, kKnight);
  Unit* enemy = addFighter(blue, 3, 4, kKnight);
  // Sight of 12 keeps the enemy visible even at column 11, so the rows differ in walking cost
  // alone.
  knight->setStat(6, 12);
  remember(knight, {}, EmpathyComponent::kEngaged);
  struct Case {
    int enemyX;
    bool castableNow;
    bool walks;
    int apCost;
  };
  // Three way cost per action point; the strike costs one of the knight's three. The cheapest
  // tiles beside the enemy cost 3 and 8.
  const Case cases[] = {{3, true, false, 1}, {6, true, true, 2}, {11, false, true, 4}};
  // With the enemy at column 6, a walk of 3 takes one action point and the strike another, 2 of
  // the knight's 3. At column 11, a walk of 8 rounds up to 3 points, and the total of 4 is more
  // than the knight has. That cast is still planned, with its path, but is not castable now.
  for (const Case& row : cases) {
    SCOPED_TRACE(testing::Message() << "enemy at " << row.enemyX);
    moveUnit(enemy, row.enemyX, 4);
    PlannedActionAdministration administration({knight}, map);
    administration.computeNextActions();
    ASSERT_FALSE(administration.getPlannedActions().empty());
    const PlannedActionData& cast = *administration.getPlannedActions().front();
    EXPECT_EQ(cast.ability, ability(kStrike));
    EXPECT_EQ(cast.isCastableNow(), row.castableNow);
    EXPECT_EQ(cast.apCost, row.apCost);
    if (!row.walks) {
      EXPECT_EQ(cast.path, nullptr);
    } else {
      ASSERT_NE(cast.path, nullptr);
      EXPECT_EQ(hexDistance(cast.path->getSteps().back()->getTilePosition(), {row.enemyX, 4}), 1);
    }
  }
  knight->setStat(5, 0);
  PlannedActionAdministration rooted({knight}, map);
  rooted.computeNextActions();
  EXPECT_TRUE(rooted.getPlannedActions().empty()) << "a unit that cannot walk only casts from where it stands";
}

// The computer's own kills leave their bodies on the tiles, and the path finder walks over them:
// the planner must too, or two units facing each other across a ford of bodies wait forever.
TEST_F(PlannedActionAdministrationTest, TheBodiesOfTheFallenTakeNoTileFromWalksOrCastingPositions) {
  Unit* knight = addFighter(red, 2, 4, kKnight);
  addFighter(blue, 6, 4, kKnight);
  knight->setStat(6, 12);
  remember(knight, {}, EmpathyComponent::kEngaged);
  std::set<HexTile*> bodies;
  // The range includes its centre, where the living enemy stands, so that tile is skipped. Bodies
  // then fill every tile beside the enemy, and the strike has no other place to be made from.
  for (const Coordinate& beside : collectTilesInRange({{6, 4}}, 1)) {
    if (beside == Coordinate{6, 4}) continue;
    addFighter(blue, beside.x, beside.y, kKnight)->changeState(0);
    bodies.insert(tile(beside.x, beside.y));
  }
  PlannedActionAdministration administration({knight}, map);
  administration.computeNextActions();
  ASSERT_FALSE(administration.getPlannedActions().empty());
  const PlannedActionData& cast = *administration.getPlannedActions().front();
  EXPECT_EQ(cast.ability, ability(kStrike));
  ASSERT_NE(cast.path, nullptr);
  ASSERT_FALSE(cast.path->getSteps().empty());
  EXPECT_EQ(bodies.count(cast.path->getSteps().back()), 1u) << "the casting position is a body's tile";

  rateCastsAt(0.0f);
  PlannedActionAdministration walks({knight}, map);
  walks.computeNextActions();
  const auto& moves = walks.getPlannedActions();
  EXPECT_TRUE(std::any_of(moves.begin(), moves.end(), [&](const auto& move) { return bodies.count(move->target); }));
  for (const auto& move : moves) EXPECT_NE(move->target, tile(6, 4)) << "a living unit still takes its tile";
}

// Mana does not come back with the turn: a unit planning only a cast it cannot pay for would be
// refused every turn and never walk again.
TEST_F(PlannedActionAdministrationTest, ACastTheUnitCannotPayForIsNotPlannedSoTheUnitWalks) {
  // Index 2 is mana in both the stat formulas and the resource costs. The knight starts with
  // enough to pay the 15.
  definition(kKnight).statFormulas[2].setExpression("20");
  levelStores().abilities[kStrike].resourceCosts[2].setExpression("15");
  Unit* knight = addFighter(red, 2, 4, kKnight);
  addFighter(blue, 6, 4, kKnight);
  remember(knight, {}, EmpathyComponent::kEngaged);
  PlannedActionAdministration paid({knight}, map);
  paid.computeNextActions();
  ASSERT_FALSE(paid.getPlannedActions().empty());
  EXPECT_EQ(paid.getPlannedActions().front()->ability, ability(kStrike));

  // This is one short of the cost. The empty log shows that the strike is ruled out before it is
  // rated, and walks fill the plan instead.
  knight->setResource(2, 14, nullptr);
  ratedCasts.clear();
  PlannedActionAdministration broke({knight}, map);
  broke.computeNextActions();
  EXPECT_TRUE(ratedCasts.empty());
  ASSERT_FALSE(broke.getPlannedActions().empty());
  for (const auto& action : broke.getPlannedActions()) EXPECT_EQ(action->ability, nullptr);
}

TEST_F(PlannedActionAdministrationTest, PrioritiesFavourCastsAtOtherUnitsAndSummonsOnFreeTiles) {
  Unit* caster = addFighter(red, 2, 2, kArcher);
  addFighter(blue, 4, 2, kKnight);
  struct Case {
    const char* name;
    int abilityIndex;  ///< -1: a move
    Coordinate target;
    float priority;
  };
  // The base is 6 / 2 = 3. The factor 0.999 only settles near ties: a cast that hits no other unit
  // drops to 2.997, while a summon on a free tile rises to about 3.003, ahead of one aimed at an
  // occupied tile.
  const Case cases[] = {
      {"move", -1, {5, 5}, 3.0f},
      {"cast at another unit", kBolt, {4, 2}, 3.0f},
      {"cast at an empty tile", kBolt, {5, 5}, 3.0f * 0.999f},
      {"cast at the caster", kBolt, {2, 2}, 3.0f * 0.999f},
      {"summon on an empty tile", kSummon, {5, 5}, 3.0f / 0.999f},
      {"summon at another unit", kSummon, {4, 2}, 3.0f},
      {"summon at the caster", kSummon, {2, 2}, 3.0f * 0.999f},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    PlannedActionData action;
    action.unit = caster;
    action.target = tile(row.target.x, row.target.y);
    action.ability = row.abilityIndex < 0 ? nullptr : ability(row.abilityIndex);
    action.score = 6.0f;
    action.apCost = 2;
    PlannedActionAdministration::computePriority(action);
    EXPECT_FLOAT_EQ(action.priority, row.priority);
  }
  PlannedActionData idle;
  idle.score = 4.0f;
  PlannedActionAdministration::computePriority(idle);
  EXPECT_FLOAT_EQ(idle.priority, 4.0f) << "no action point: divided by 1";
}

TEST_F(PlannedActionAdministrationTest, PlansListCastsFirstThenByPriorityThenByDefinition) {
  Unit* archer = addFighter(red, 2, 2, kArcher);
  Unit* knight = addFighter(red, 4, 4, kKnight);
  auto action = [&](Unit* unit, const AbilityData* ability, float priority) {
    auto made = std::make_shared<PlannedActionData>();
    made->unit = unit;
    made->ability = ability;
    made->priority = priority;
    return made;
  };
  // The move has the highest priority, 9, yet must end last because casts go first. The bolt at 5
  // leads, and the two casts at 1 are split by their units' definitions, the knight's ahead of the
  // archer's.
  PlannedActionAdministration::Plan plan = {action(knight, nullptr, 9.0f), action(archer, ability(kBolt), 1.0f),
                                            action(knight, ability(kStrike), 1.0f),
                                            action(archer, ability(kBolt), 5.0f)};
  // Copied before the sort, while the indices still refer to the places above. The entries are
  // shared pointers, so the comparison is by object.
  const PlannedActionAdministration::Plan expected = {plan[3], plan[2], plan[1], plan[0]};
  std::sort(plan.begin(), plan.end(), PlannedActionAdministration::comparePlannedActions);
  EXPECT_EQ(plan, expected);
}

}  // namespace
}  // namespace vorrak::test
