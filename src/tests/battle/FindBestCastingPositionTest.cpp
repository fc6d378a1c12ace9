/*
 * Checks the visitor that gathers the tiles from which a unit could cast an ability at a target,
 * and the choosers that pick one of them. The path search hands each tile it reaches to visitTile,
 * which records a candidate with its walk cost, action points, distance and whether the target is
 * in reach. The choosers then weigh these candidates against the action points the unit has left.
 * Some tests run the whole search, others call visitTile or fill the list by hand to control order
 * and cost.
 */
#include <gtest/gtest.h>

#include "AiTestSupport.h"
#include "battle/ai/FindBestCastingPosition.h"
#include "core/HexRange.h"
#include "map/Path.h"
#include "map/PathSearch.h"

namespace vorrak::test {
namespace {

class FindBestCastingPositionTest : public AiTest {
 protected:
  /// The search the planner runs for the unit, the ability and the target tile.
  static FindBestCastingPosition search(Unit* unit, int abilityIndex, HexTile* target, int budget = 10) {
    FindBestCastingPosition visitor(unit, ability(abilityIndex), target);
    PathFinderSourceUnit source(unit);
    // The budget is the highest walk cost the search goes to.
    explore(visitor, source, budget, 0);
    return visitor;
  }
  // Returns nullptr for a tile the search left out. The pointer leads into the visitor's own list,
  // so it holds only until that list changes.
  static const CastingCandidate* candidateAt(FindBestCastingPosition& visitor, HexTile* tile) {
    for (const CastingCandidate& candidate : visitor.getCandidates()) {
      if (candidate.tile == tile) return &candidate;
    }
    return nullptr;
  }
};

TEST_F(FindBestCastingPositionTest, TheReachIsTheRangeForAimedCastsAndTheRadiusForSpreadingOnes) {
  // A reference to the stored definition, not a copy, so each case changes the ability in place.
  AbilityData& probe = levelStores().abilities[kBolt];
  struct Case {
    int targetingType;
    int distance;
    bool inRange;
  };
  // Range 4, radius 2.
  probe.radius.setExpression("2");
  // Types 1, 2 and 5 reach as far as the range of 4, while types 3 and 4 stop at the radius: 2 is
  // in, 3 is out. Type 0 still reaches at 9, and types 8 and -1 do not reach even at 0.
  const Case cases[] = {
      {0, 9, true},  {1, 4, true},  {1, 5, false}, {2, 4, true},  {5, 4, true},   {7, 5, false},
      {3, 2, true},  {3, 3, false}, {4, 2, true},  {4, 3, false}, {6, 3, false},  {6, 0, true},
      {8, 0, false}, {-1, 0, false},
  };
  Unit* archer = addFighter(red, 1, 4, kArcher);
  for (const Case& row : cases) {
    SCOPED_TRACE(testing::Message() << "type " << row.targetingType << " at " << row.distance);
    probe.targetingType = row.targetingType;
    // The target lies in the archer's row, where the difference in x is the hex distance; the
    // assertion below makes sure of it.
    const Coordinate target{1 + row.distance, 4};
    ASSERT_EQ(hexDistance({1, 4}, target), row.distance);
    // The static check from the unit's place and the visitor bound to a target have to agree on
    // each case.
    EXPECT_EQ(FindBestCastingPosition::canCastFromCurrentTile(archer, target, &probe), row.inRange);
    const FindBestCastingPosition bound(archer, &probe, tile(target.x, target.y));
    EXPECT_EQ(bound.isTargetInRange({1, 4}, target), row.inRange);
  }
}

TEST_F(FindBestCastingPositionTest, ATwoTileUnitCastsFromAPositionWhenEitherOfItsTilesReaches) {
  // The offsets make the unit cover (2, 4) and (3, 4).
  Unit* wide = addFighter(red, 2, 4, kKnight, {{0, 0}, {1, 0}});
  // Strike reaches one tile: (4, 4) touches the right tile only, (1, 4) the left one only.
  EXPECT_TRUE(FindBestCastingPosition::canCastFromCurrentTile(wide, {4, 4}, ability(kStrike)));
  EXPECT_TRUE(FindBestCastingPosition::canCastFromCurrentTile(wide, {1, 4}, ability(kStrike)));
  EXPECT_FALSE(FindBestCastingPosition::canCastFromCurrentTile(wide, {5, 4}, ability(kStrike)));
  // Here the position is given instead of taken from the unit: standing at (3, 4) it would also
  // cover (4, 4), which touches (5, 4).
  EXPECT_TRUE(FindBestCastingPosition::canCastFrom(wide, ability(kStrike), {3, 4}, {5, 4}));
}

TEST_F(FindBestCastingPositionTest, TheSearchCollectsEveryFreeTileWithItsWalkAndReach) {
  Unit* knight = addFighter(red, 1, 4, kKnight);
  Unit* target = addFighter(blue, 6, 4, kKnight);
  Unit* blocker = addFighter(blue, 2, 4, kKnight);
  FindBestCastingPosition visitor = search(knight, kStrike, tile(6, 4));
  // The caster's own tile comes first with cost 0, out of reach; tiles with other units are left out.
  ASSERT_FALSE(visitor.getCandidates().empty());
  const CastingCandidate& own = visitor.getCandidates().front();
  EXPECT_EQ(own.tile, tile(1, 4));
  EXPECT_EQ(own.cost, 0);
  // Five tiles lie between caster and target, and the strike reaches one.
  EXPECT_FALSE(own.valid);
  EXPECT_EQ(own.apCost, 0);
  EXPECT_EQ(own.distance, 5);
  EXPECT_EQ(candidateAt(visitor, tile(2, 4)), nullptr) << "the blocker's tile";
  EXPECT_EQ(candidateAt(visitor, tile(6, 4)), nullptr) << "the target's tile";
  const CastingCandidate* beside = candidateAt(visitor, tile(5, 4));
  ASSERT_NE(beside, nullptr);
  EXPECT_TRUE(beside->valid);
  EXPECT_EQ(beside->distance, 1);
  EXPECT_EQ(beside->cost, beside->path->getCost());
  // The path ends on the tile to cast from, not on the target.
  EXPECT_EQ(beside->path->getSteps().back(), tile(5, 4));
  // Adding 2 before the integer division rounds up: a walk cost of 3 takes 1 point, a cost of 4
  // takes (4 + 2) / 3 = 2.
  EXPECT_EQ(beside->apCost, (beside->cost + 2) / 3) << "three way cost per action point, rounded up";
  for (const CastingCandidate& candidate : visitor.getCandidates()) EXPECT_LE(candidate.cost, 10);
  (void)target;
  (void)blocker;
}

TEST_F(FindBestCastingPositionTest, ATileReachedAgainMoreCheaplyReplacesItsCandidate) {
  Unit* knight = addFighter(red, 1, 4, kKnight);
  FindBestCastingPosition visitor(knight, ability(kStrike), tile(4, 4));
  // A node grid in which (2, 4) was reached from the start and (3, 4) from (2, 4).
  std::vector<PathFinderNode> nodes(static_cast<size_t>(map->getWidth() * map->getHeight()));
  // The grid is stored column by column, so the tile (x, y) is at x × height + y.
  auto node = [&](int x, int y) -> PathFinderNode& { return nodes[static_cast<size_t>(x * map->getHeight() + y)]; };
  // The parents lead from (3, 4) over (2, 4) back to the knight's tile (1, 4), which gives the
  // visitor a path to trace.
  node(2, 4).parentX = 1;
  node(2, 4).parentY = 4;
  node(3, 4).parentX = 2;
  node(3, 4).parentY = 4;
  const PathFinderContext context(map->getWidth(), map->getHeight(), nodes);
  // Visiting (3, 4) first puts it at the front of the list, so its later move to the back shows
  // that it was replaced.
  visitor.visitTile(tile(3, 4), 5, context);
  visitor.visitTile(tile(2, 4), 1, context);
  visitor.visitTile(tile(3, 4), 5, context);
  ASSERT_EQ(visitor.getCandidates().size(), 2u) << "an equal cost is ignored";
  visitor.visitTile(tile(3, 4), 2, context);
  ASSERT_EQ(visitor.getCandidates().size(), 2u);
  EXPECT_EQ(visitor.getCandidates().back().tile, tile(3, 4)) << "replaced, so now last";
  EXPECT_EQ(visitor.getCandidates().back().cost, 2);
  visitor.visitTile(tile(3, 4), 7, context);
  EXPECT_EQ(visitor.getCandidates().back().cost, 2) << "a higher cost is ignored";
}

TEST_F(FindBestCastingPositionTest, TheChoosersTakeWhatTheUnitCanPayAndNeverARetreat) {
  Unit* knight = addFighter(red, 3, 4, kKnight);
  knight->setResource(1, 2, nullptr);
  FindBestCastingPosition visitor(knight, ability(kStrike), tile(8, 4));
  // Builds a candidate in the target's row; its distance is measured to (8, 4), from which the
  // knight itself is 5 away.
  auto candidate = [&](int x, int cost, bool valid, int apCost, float score = 0.0f) {
    CastingCandidate made;
    made.tile = tile(x, 4);
    made.cost = cost;
    made.valid = valid;
    made.apCost = apCost;
    made.score = score;
    made.distance = hexDistance({x, 4}, {8, 4});
    return made;
  };
  // A reference to the visitor's own list, so what is written here is what the choosers see.
  std::vector<CastingCandidate>& candidates = visitor.getCandidates();
  candidates = {candidate(7, 6, true, 2), candidate(2, 3, false, 1, 9.0f), candidate(6, 3, false, 1, 1.0f),
                candidate(5, 3, false, 1, 2.0f), candidate(4, 3, false, 3, 5.0f)};
  // Sorts by walk cost, which puts the four candidates of cost 3 ahead of (7, 4) with its 6.
  visitor.sortCandidates();
  EXPECT_EQ(candidates[0].tile, tile(2, 4)) << "equal costs keep the order they were found in";
  EXPECT_EQ(candidates[1].tile, tile(6, 4));
  EXPECT_EQ(candidates.back().tile, tile(7, 4));
  // The only candidate from which the strike reaches, although it is the last in the list.
  EXPECT_EQ(visitor.findFirstValidCandidate()->tile, tile(7, 4));
  // Two action points, one for the strike: walking two more is too much this turn.
  EXPECT_EQ(visitor.findReachableCandidate(), nullptr);
  EXPECT_EQ(visitor.findBestCandidate()->tile, tile(7, 4)) << "the walk alone is paid for";
  // With one point left the walk to (7, 4), which takes 2, drops out, and the choice falls back to
  // tiles that only bring the unit nearer.
  knight->setResource(1, 1, nullptr);
  // Nearer than the unit's 5 and paid for: (6, 4) at 2 and (5, 4) at 3; the retreat to (2, 4)
  // and the walk to (4, 4) the unit cannot pay are never taken.
  EXPECT_EQ(visitor.findBestCandidate()->tile, tile(6, 4));
  // Index 1 is (6, 4) since the sort. At distance 3 it ties with (5, 4), whose score of 2 beats
  // its 1.
  candidates[1].distance = 3;
  EXPECT_EQ(visitor.findNearestCandidate()->tile, tile(5, 4)) << "equal distance: the higher score";
  // The tile (2, 4) is 6 away from the target and the unit only 5, so neither its score of 9 nor
  // its free walk helps.
  candidates = {candidate(2, 1, false, 0, 9.0f)};
  EXPECT_EQ(visitor.findNearestCandidate(), nullptr);
  // Three points pay for the walk of 2 and the strike of 1 in the same turn.
  knight->setResource(1, 3, nullptr);
  candidates = {candidate(7, 6, true, 2)};
  EXPECT_EQ(visitor.findReachableCandidate()->tile, tile(7, 4));
}

}  // namespace
}  // namespace vorrak::test
