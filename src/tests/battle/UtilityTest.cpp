/*
 * Checks the static helpers of Utility, mostly by running tables of inputs against expected
 * answers. Plain TEST cases cover helpers that need no engine, while those that need units, a map
 * or nodes run on fixtures that build and tear down that world. The input block counter and the
 * game's random generator are process-wide state, so their tests put them in a known state first
 * and then follow them call by call. Random anchor points cannot be predicted, so they are sampled
 * and checked against bounds.
 */
#include <gtest/gtest.h>

#include <climits>

#include "../core/BattleTestSupport.h"
#include "GxDirector.h"
#include "battle/Utility.h"
#include "core/RandomGenerator.h"
#include "map/Path.h"
#include "nodes/GxNode.h"
#include "units/Unit.h"

namespace vorrak::test {
namespace {

TEST(UtilityRankTest, RanksAndStarsOfExperience) {
  // The rows sit on both sides of the thresholds: 699 still has three stars and 700 has four,
  // while 999 is the last value of rank 0 and 1000 opens rank 1 with no stars. Rank 6 is reached
  // at 63000 and still holds at 200000 with four stars. Negative experience counts as none.
  struct Case {
    int64_t experience;
    int rank;
    int stars;
  };
  const Case cases[] = {{0, 0, 0},     {99, 0, 0},     {100, 0, 1},  {699, 0, 3},  {700, 0, 4},
                        {999, 0, 4},   {1000, 1, 0},   {1199, 1, 0}, {1200, 1, 1}, {62999, 5, 4},
                        {63000, 6, 0}, {200000, 6, 4}, {-5, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.experience);
    EXPECT_EQ(Utility::getRankForExperience(c.experience), c.rank);
    EXPECT_EQ(Utility::getRankStars(c.experience), c.stars);
  }
  // The frame name changes between 4 and 5, so these two calls pin the boundary.
  EXPECT_EQ(Utility::getRankStarFrame(5), "RanksStar2");
  EXPECT_EQ(Utility::getRankStarFrame(4), "RanksStar1");
}

TEST(UtilityNumberTest, NumbersAreGroupedByThousands) {
  struct Case {
    int64_t value;
    const char* separator;
    const char* text;
  };
  // Zeros inside a group must be kept, as in 1.000.005, and the minus sign must not count as a
  // digit when grouping. INT64_MIN is here because its positive value does not fit in int64_t, so
  // plainly negating it before formatting would overflow.
  const Case cases[] = {{1234567, ",", "1,234,567"}, {0, ",", "0"},
                        {999, ",", "999"},           {1000, ",", "1,000"},
                        {1000005, ".", "1.000.005"}, {100000, "'", "100'000"},
                        {-1234, ",", "-1,234"},      {INT64_MIN, "", "-9223372036854775808"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Utility::formatNumber(c.value, c.separator), c.text);
  }
  EXPECT_EQ(Utility::toString(-42), "-42");
}

TEST(UtilityAngleTest, AnglesRunCounterClockwiseFromTheXAxis) {
  struct Case {
    gx::GxPoint to;
    float degrees;
  };
  // Results lie in 0 to 360 rather than the -180 to 180 of atan2: the direction (-1, -1) is -135
  // there and 225 here. Two equal points have no direction, and the answer fixed for them is 180.
  const Case cases[] = {{{1, 1}, 45}, {{-1, 1}, 135}, {{-1, -1}, 225}, {{1, -1}, 315}, {{0, -5}, 270},
                        {{0, 5}, 90}, {{3, 0}, 0},    {{-3, 0}, 180},  {{0, 0}, 180}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.to.x) + ", " + std::to_string(c.to.y));
    EXPECT_NEAR(Utility::getAngle({0, 0}, c.to), c.degrees, 1e-4);
  }
  // The angle depends on the difference of the points: (3, 4) minus (2, 3) is (1, 1), hence 45.
  EXPECT_NEAR(Utility::getAngle({2, 3}, {3, 4}), 45, 1e-4);
}

TEST(UtilityInputBlockTest, TheCounterNeverGoesBelowZeroAndSurvivesASuspension) {
  // The counter is static and may hold blocks from an earlier test, so it is cleared before the
  // extra pop is tried.
  Utility::resetInputBlock();
  Utility::popInputBlock();
  EXPECT_FALSE(Utility::isInputBlocked());
  Utility::pushInputBlock();
  EXPECT_TRUE(Utility::isInputBlocked());
  Utility::popInputBlock();
  Utility::popInputBlock();
  EXPECT_FALSE(Utility::isInputBlocked());

  // The count goes to 2 and the suspension saves it and reads as unblocked. The push made while
  // suspended is dropped on resume, which restores 2 and not 3; otherwise the two pops below would
  // leave one block behind.
  Utility::pushInputBlock();
  Utility::pushInputBlock();
  Utility::suspendInputBlock();
  EXPECT_FALSE(Utility::isInputBlocked());
  Utility::pushInputBlock();
  Utility::suspendInputBlock();  // a second suspension keeps the first saved count
  Utility::resumeInputBlock();
  Utility::popInputBlock();
  // Had the second suspension saved the 1 pushed in between, one pop after resuming would have
  // unblocked input here.
  EXPECT_TRUE(Utility::isInputBlocked());  // back to 2, one popped
  Utility::resumeInputBlock();             // not suspended: nothing
  Utility::popInputBlock();
  EXPECT_FALSE(Utility::isInputBlocked());
  Utility::pushInputBlock();
  Utility::resetInputBlock();
  EXPECT_FALSE(Utility::isInputBlocked());
}

TEST(UtilityRandomTest, EveryAccessToTheGameGeneratorIsCounted) {
  // Setting the state also puts the access count back to zero, so the counts below start from this
  // call.
  Utility::setBattleRandomState(12345);
  EXPECT_EQ(Utility::getRandomGeneratorAccessCount(), 0u);
  EXPECT_EQ(Utility::getBattleRandomState(), 12345u);
  // A separate generator with the same seed predicts the draws. Equal seeds must give equal
  // sequences, so even the floats are compared exactly.
  RandomGenerator expected(12345);
  const int first = Utility::getRandomGenerator().nextIntInRange(0, 1000);
  Utility::getRandomGenerator();  // asking alone counts too
  const float second = Utility::getRandomGenerator().nextFloat();
  EXPECT_EQ(first, expected.nextIntInRange(0, 1000));
  EXPECT_EQ(second, expected.nextFloat());
  // Three accesses but two draws: the count follows calls to getRandomGenerator(), while the state
  // moves only when a number is drawn, which is why it matches a generator that drew twice.
  EXPECT_EQ(Utility::getRandomGeneratorAccessCount(), 3u);
  EXPECT_EQ(Utility::getBattleRandomState(), expected.getState());
  // Clearing the count must leave the state alone, or the sequence of later draws would change.
  Utility::resetDrawCount();
  EXPECT_EQ(Utility::getRandomGeneratorAccessCount(), 0u);
  EXPECT_EQ(Utility::getBattleRandomState(), expected.getState());
}

TEST(UtilityMiscTest, SmallAnswers) {
  const std::map<std::string, std::string> values{{"a", "1"}};
  EXPECT_EQ(Utility::findOrDefault("a", values, "none"), "1");
  EXPECT_EQ(Utility::findOrDefault("b", values, "none"), "none");
  EXPECT_FALSE(Utility::isVibraSupported());
  // Missing units are accepted and give no damage instead of being dereferenced.
  EXPECT_EQ(Utility::estimateDamage(nullptr, nullptr, false, true), 0);
}

// A unit whose movement points and movement stat the test sets.
class WalkingUnit : public Unit {
 public:
  // Fills slot 5 of both arrays directly. The resource is the movement in hand, and the stat is
  // how much path cost one action point pays for.
  WalkingUnit(int movementPoints, float perActionPoint) {
    m_resources[5] = movementPoints;
    m_stats[5] = perActionPoint;
  }
};

using UtilityPathTest = CoreTest;

TEST_F(UtilityPathTest, ActionPointsOfAPath) {
  struct Case {
    int movementPoints;
    float perActionPoint;
    int cost;
    bool valid;
    int actionPoints;
  };
  // The order of the checks shows in the rows. Movement points that cover the cost give 0 even for
  // an invalid path or a zero stat. After that an invalid path, or a stat of 0 that could not be
  // divided by, gives INT_MAX. Otherwise the whole cost is divided by the stat and rounded up: 7 /
  // 3 gives 3.
  const Case cases[] = {
      {3, 2, 3, true, 0},         // the movement points cover it
      {2, 2, 3, true, 2},         // 3 / 2 rounded up
      {0, 3, 6, true, 2},         //
      {0, 3, 7, true, 3},         //
      {2, 2, 3, false, INT_MAX},  // an invalid path
      {0, 0, 1, true, INT_MAX},   // no movement stat
      {5, 0, 4, false, 0},        // covered, valid or not
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.movementPoints) + " " + std::to_string(c.cost));
    const WalkingUnit unit(c.movementPoints, c.perActionPoint);
    EXPECT_EQ(Utility::getPathActionPointCost(c.cost, c.valid, unit), c.actionPoints);
  }
}

using UtilityBattleTest = BattleTest;

TEST_F(UtilityBattleTest, AWalkedPathCostsTheActionPointsItsCostNeeds) {
  // The start tile is not paid for. The three steps cost 2 for forest, 3 for swamp and 1 for
  // plain, 6 in total, and at 2 per action point that makes 3.
  makeMap(6, 1, {kPlain, kForest, kSwamp, kPlain, kPlain, kPlain});
  Unit* walker = addUnit(nullptr, 0, 0);
  walker->setStat(5, 2.0f);
  std::shared_ptr<Path> path = Path::create(walker);
  EXPECT_EQ(Utility::getPathActionPointCost(*path, *walker), 0) << "nothing to pay for nothing";
  for (int x = 1; x <= 3; ++x) path->addStep(x, 0);
  ASSERT_EQ(path->getCost(), 6);
  EXPECT_EQ(Utility::getPathActionPointCost(*path, *walker), 3);
  // Movement points that fall short are not subtracted first: (6 - 2) / 2 would give 2, but the
  // answer stays 3. Only when they reach the full cost, as with 6 below, does the price drop to 0.
  walker->storeResource(5, 2);
  EXPECT_EQ(Utility::getPathActionPointCost(*path, *walker), 3) << "the whole cost over stat 5, rounded up";
  walker->storeResource(5, 6);
  EXPECT_EQ(Utility::getPathActionPointCost(*path, *walker), 0);
}

TEST_F(UtilityBattleTest, TheFactionNameIsTheStoredSideOfThePlayersFaction) {
  // The sides differ from the faction ids on purpose, so an answer that returned the id would
  // fail.
  levelStores().factions["red"].side = "neutral";
  levelStores().factions["blue"].side = "evil";
  EXPECT_EQ(Utility::getFactionName(addPlayer("red", false)), "neutral");
  EXPECT_EQ(Utility::getFactionName(addPlayer("blue", true)), "evil");
  EXPECT_EQ(Utility::getFactionName(addPlayer("green", true)), "") << "no record";
  EXPECT_EQ(Utility::getFactionName(nullptr), "");
}

class UtilityNodeTest : public gxtest::GxEngineTest {};

TEST_F(UtilityNodeTest, NodesAndTheVisibleScreen) {
  gx::GxNode* wide = gx::GxNode::create();
  wide->setContentSize(gx::GxSize(400, 10));
  Utility::scaleToMaxWidth(wide, 100);
  EXPECT_FLOAT_EQ(wide->getScale(), 0.25f);
  gx::GxNode* narrow = gx::GxNode::create();
  // A width of zero must not become a divisor; the node keeps its scale of 1.
  narrow->setContentSize(gx::GxSize(0, 10));
  Utility::scaleToMaxWidth(narrow, 100);
  EXPECT_FLOAT_EQ(narrow->getScale(), 1.0f);

  gx::GxNode* from = gx::GxNode::create();
  gx::GxNode* to = gx::GxNode::create();
  // The other node stays at the origin, so the offset is (10, 10) and the angle 45.
  to->setPosition(gx::GxPoint(10, 10));
  EXPECT_NEAR(Utility::getAngleBetweenNodes(from, to), 45, 1e-4);

  const gx::GxSize window = gx::GxDirector::sharedDirector()->getWinSize();
  const gx::GxRect visible = Utility::getVisibleRect();
  EXPECT_EQ(visible.size.width, window.width);
  EXPECT_EQ(visible.size.height, window.height);
  EXPECT_EQ(Utility::getVisibleRectWithoutBanner().size.height, window.height);  // no banner shown
  EXPECT_EQ(Utility::getVisibleRectForAds().size.height, window.height);

  // Without the frame in the cache the button stays as it was.
  gx::GxNode* button = gx::GxNode::create();
  Utility::setRandomButtonFrame(button);
  EXPECT_EQ(button->getChildrenCount(), 0u);
}

TEST(UtilityAnchorTest, AnchorPointsStayInTheirPartOfTheBounds) {
  // The rect's x is the middle and not the left edge: with width 40 around 100 points range from
  // 80 to 120, and with height 80 from a foot at 50 they range from 50 to 130.
  const gx::GxRect bounds(100, 50, 40, 80);  // centred at x 100, foot at y 50
  struct Case {
    int mode;
    float minX, maxX, minY, maxY;
  };
  const Case cases[] = {
      {0x44, 80, 120, 50, 130}, {0x12, 80, 120, 50, 130}, {0x21, 80, 120, 50, 130}, {0x00, 80, 120, 50, 130}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The points are random, so each mode is sampled 50 times and checked against its limits, not
    // against exact positions.
    for (int i = 0; i < 50; ++i) {
      const gx::GxPoint point = Utility::getEffectAnchorPosition(bounds, c.mode);
      EXPECT_GE(point.x, c.minX);
      EXPECT_LE(point.x, c.maxX);
      EXPECT_GE(point.y, c.minY);
      EXPECT_LE(point.y, c.maxY);
    }
  }
  // The point test decides, and after ten refusals the last point is taken.
  int asked = 0;
  // The test refuses three points and accepts the fourth, so the search must stop after exactly
  // four questions.
  Utility::getEffectAnchorPosition(bounds, 0x44, [&asked](const gx::GxPoint&) { return ++asked > 3; });
  EXPECT_EQ(asked, 4);
  asked = 0;
  Utility::getEffectAnchorPosition(bounds, 0x44, [&asked](const gx::GxPoint&) { return ++asked > 100; });
  EXPECT_EQ(asked, 10);
  // A visual without size gives its origin corner.
  const gx::GxPoint flat = Utility::getEffectAnchorPosition(gx::GxRect(5, 6, 0, 0), 0x44);
  EXPECT_EQ(flat.x, 5);
  EXPECT_EQ(flat.y, 6);
}

}  // namespace
}  // namespace vorrak::test
