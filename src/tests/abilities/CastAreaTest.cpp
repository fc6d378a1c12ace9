/*
 * Checks how a cast turns its targets into covered tiles and affected units, and what is then done
 * with those units. The area tests set up one ability, compute its area on a small map and compare
 * the result in the order of the sets. Cone geometry and map directions are tested as plain
 * functions without a battle. The last tests follow the affected units into the critical rolls and
 * the computer's rating, where the number, order and source of the random draws must not change,
 * or a replay would differ.
 */
#include <cmath>
#include <limits>

#include "CastTestSupport.h"
#include "GxTestSupport.h"
#include "abilities/CastArea.h"
#include "battle/Utility.h"
#include "battle/ai/AiBenefit.h"
#include "core/RandomGenerator.h"

namespace vorrak::test {
namespace {

using AreaTiles = std::vector<Coordinate>;
using Names = std::vector<std::string>;

/// A 9 x 7 map with a wall at (5, 2) (it stops ability lines); the red caster stands at (4, 3),
/// a blue enemy at (5, 3), a red ally at (3, 3), a blue two-tile enemy at (6, 5) and (7, 5),
/// and a dead blue unit at (1, 1).
class CastAreaTest : public CastTest {
 protected:
  // The map must exist before the units are placed on it. Spawn order also matters: actor ids
  // follow it, and the expected unit lists are sorted by id. The corpse is spawned alive and then
  // put into state 0.
  void SetUp() override {
    CastTest::SetUp();
    makeBattleMap(9, 7);
    tile(5, 2)->setTileType(kWall);
    caster = spawn(red, 4, 3, "caster");
    enemy = spawn(blue, 5, 3, "enemy");
    ally = spawn(red, 3, 3, "ally");
    giant = spawn(blue, 6, 5, "giant", {{0, 0}, {1, 0}});
    corpse = spawn(blue, 1, 1, "corpse");
    corpse->changeState(0);
  }

  struct Area {
    AreaTiles tiles;
    Names units;
  };
  // Flattens both sets into lists without sorting them, so a comparison also checks the order of
  // the sets: tiles by row and column, units by actor id.
  Area areaOf(const AbilityData& ability, const AbilityCastingInfo::TileSet& targets, Unit* from = nullptr) {
    CastTileSet tiles;
    CastUnitSet units;
    computeCastAreaForUnit(ability, AbilityProgress(ability.id), from ? from : caster, targets, tiles, units);
    Area area;
    for (HexTile* covered : tiles) area.tiles.push_back(covered->getTilePosition());
    for (Unit* unit : units) area.units.push_back(unit->getName());
    return area;
  }

  Unit* caster = nullptr;
  Unit* enemy = nullptr;
  Unit* ally = nullptr;
  Unit* giant = nullptr;
  Unit* corpse = nullptr;
};

TEST_F(CastAreaTest, EachTargetingTypeCoversItsTilesAndAffectsItsUnits) {
  // In targetRelation, 0 stands for the caster's side, 1 for the other side and 2 for both. A
  // target that fails this test still has its tile covered, but is missing from the units.
  struct Case {
    const char* name;
    int type;
    int relation;
    const char* radius;
    bool includeCaster;
    AbilityCastingInfo::TileSet targets;
    AreaTiles tiles;  // by row, then column
    Names units;  // by actor id
  };
  // Odd rows are shifted half a tile to the right. So (4, 4) touches columns 3 and 4 in the rows
  // above and below, while the caster at (4, 3) touches columns 4 and 5 there. One of the caster's
  // six neighbours is the wall at (5, 2), which leaves a nova of radius 1 five tiles. With units
  // in range, one covered tile is enough: the giant is hit through (6, 5) although (7, 5) lies
  // outside.
  const Case cases[] = {
      {"self, friendly", 0, 0, "0", false, {}, {{4, 3}}, {"caster"}},
      {"self, hostile", 0, 1, "0", false, {}, {{4, 3}}, {}},
      {"unit: an enemy", 1, 1, "0", false, {{5, 3}}, {{5, 3}}, {"enemy"}},
      {"unit: an ally fails", 1, 1, "0", false, {{3, 3}}, {{3, 3}}, {}},
      {"unit: both tiles of a giant", 1, 1, "0", false, {{6, 5}}, {{6, 5}, {7, 5}}, {"giant"}},
      {"unit: off the map", 1, 1, "0", false, {{20, 20}}, {}, {}},
      {"tile: radius 1 around (4, 4)",
       2,
       2,
       "1",
       false,
       {{4, 4}},
       {{3, 3}, {4, 3}, {3, 4}, {4, 4}, {5, 4}, {3, 5}, {4, 5}},
       {"caster", "ally"}},
      {"tile: radius 0 on the wall", 2, 2, "0", false, {{5, 2}}, {{5, 2}}, {}},
      {"nova: the wall hides one neighbour",
       3,
       2,
       "1",
       false,
       {},
       {{4, 2}, {3, 3}, {5, 3}, {4, 4}, {5, 4}},
       {"enemy", "ally"}},
      {"nova: with the caster",
       3,
       2,
       "1",
       true,
       {},
       {{4, 2}, {3, 3}, {4, 3}, {5, 3}, {4, 4}, {5, 4}},
       {"caster", "enemy", "ally"}},
      {"nova: radius 0", 3, 2, "0", true, {}, {{4, 3}}, {"caster"}},
      {"nova: radius 0 without the caster", 3, 2, "0", false, {}, {}, {}},
      {"corpse: a living unit", 5, 1, "0", false, {{5, 3}}, {{5, 3}}, {}},
      {"corpse: the dead, whatever the side", 5, 0, "0", false, {{1, 1}}, {{1, 1}}, {"corpse"}},
      {"units in range",
       6,
       1,
       "1",
       false,
       {{6, 4}},
       {{5, 3}, {6, 3}, {5, 4}, {6, 4}, {7, 4}, {5, 5}, {6, 5}},
       {"enemy", "giant"}},
      {"empty tiles", 7, 1, "1", false, {{5, 4}}, {{4, 4}, {5, 4}, {6, 4}, {4, 5}, {5, 5}}, {}},
      {"an unknown type", 9, 2, "3", false, {{4, 3}}, {}, {}},
  };
  // The ability is changed in place, so the loop sets each field that differs between cases;
  // otherwise a value would carry over from the case before.
  AbilityData& spec = ability(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    spec.targetingType = c.type;
    spec.targetRelation = c.relation;
    spec.radius = AbilityFormula(c.radius);
    spec.novaIncludesCasterTiles = c.includeCaster;
    const Area area = areaOf(spec, c.targets);
    EXPECT_EQ(area.tiles, c.tiles);
    EXPECT_EQ(area.units, c.units);
  }
}

TEST_F(CastAreaTest, AConeCoversWhatLiesBetweenItsRaysWithinItsRadius) {
  AbilityData& cone = ability(0);
  cone.targetingType = 4;
  cone.targetRelation = 1;
  cone.radius = AbilityFormula("3");
  cone.coneAngle = AbilityFormula("60");
  // The target only gives the direction: (8, 3) is four tiles away and stays uncovered, as the
  // radius of 3 ends at (7, 3).
  const Area east = areaOf(cone, {{8, 3}});
  for (const Coordinate& ahead : AreaTiles{{5, 3}, {6, 3}, {7, 3}}) {
    EXPECT_NE(std::find(east.tiles.begin(), east.tiles.end(), ahead), east.tiles.end()) << ahead;
  }
  // These lie behind the caster, beyond the radius or far to the side, and the caster's own tile
  // at (4, 3) is not part of the cone either.
  for (const Coordinate& away : AreaTiles{{4, 3}, {3, 3}, {1, 3}, {8, 3}, {4, 0}, {4, 6}}) {
    EXPECT_EQ(std::find(east.tiles.begin(), east.tiles.end(), away), east.tiles.end()) << away;
  }
  // The giant stands two rows below the axis and is still caught, so the cone is wider than the
  // row it is aimed along.
  EXPECT_EQ(east.units, (Names{"enemy", "giant"}));

  const Area west = areaOf(cone, {{0, 3}});
  EXPECT_NE(std::find(west.tiles.begin(), west.tiles.end(), Coordinate{3, 3}), west.tiles.end());
  EXPECT_EQ(std::find(west.tiles.begin(), west.tiles.end(), Coordinate{5, 3}), west.tiles.end());
  EXPECT_EQ(west.units, Names{});  // the ally is no target of a hostile cone

  // Aimed where the map has no tile, a cone covers nothing.
  EXPECT_TRUE(areaOf(cone, {{30, 3}}).tiles.empty());
  // With no target there is no direction to open the cone in.
  EXPECT_TRUE(areaOf(cone, {}).tiles.empty());
}

// The rays stand at 10 and 350 degrees, and the cone is the narrow 20 degrees through zero, not
// the 340 degrees the other way. A plain test for a bearing between the two numbers would turn
// inside and outside around.
TEST(CastConeTest, CornersBetweenRaysThatCrossZeroDegreesAreInside) {
  const gx::GxPoint apex(0, 0);
  auto at = [](float degrees, float length) {
    return gx::GxPoint(length * std::cos(degrees * 0.017453292f), length * std::sin(degrees * 0.017453292f));
  };
  const gx::GxPoint a = at(10, 100);
  const gx::GxPoint b = at(350, 100);
  // All six corners are the same point, so no edge can cross a ray and the result depends on the
  // corner test alone.
  auto hexAt = [&](float degrees) {
    const gx::GxPoint corner = at(degrees, 50);
    gx::GxPoint corners[6];
    for (gx::GxPoint& point : corners) point = corner;
    return isHexInCone(corners, apex, a, b);
  };
  EXPECT_TRUE(hexAt(5));
  EXPECT_TRUE(hexAt(355));
  EXPECT_FALSE(hexAt(180));
  EXPECT_FALSE(hexAt(20));

  // A hexagon whose corners all lie outside the rays, but whose edge crosses both of them.
  const gx::GxPoint wide[6] = {{50, 30}, {50, -30}, {60, -30}, {70, 0}, {60, 30}, {55, 31}};
  EXPECT_TRUE(isHexInCone(wide, apex, a, b));
  // Corners that are all outside, with no edge across a ray.
  const gx::GxPoint above[6] = {{50, 30}, {60, 30}, {70, 40}, {60, 50}, {50, 50}, {45, 40}};
  // The corner nearest to the rays is (60, 30) at about 27 degrees, well past the ray at 10, and
  // so no edge comes near the cone.
  EXPECT_FALSE(isHexInCone(above, apex, a, b));
}

TEST(CastDirectionTest, BearingsFallIntoTheSectorsOfTheTiltedMap) {
  struct Case {
    float bearing;
    int direction;
  };
  // Each sector is 60 degrees wide and starts at 38, 98, 158, 218, 278 or 338. A bearing on a
  // border belongs to the sector that starts there: 97.9 gives 2, but 98 gives 1. Direction 3 runs
  // from 338 through zero to 38, so 0 and 35 both fall into it.
  const Case cases[] = {{35, 3},  {38, 2},     {0, 3},   {7.9f, 3},   {97.9f, 2}, {98, 1},     {157.9f, 1},
                        {158, 0}, {217.9f, 0}, {218, 5}, {277.9f, 5}, {278, 4},   {337.9f, 4}, {338, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bearing);
    EXPECT_EQ(getMapDirectionForBearing(c.bearing), c.direction);
  }
  // NaN compares false with any bound, so no sector can claim it. The result is -1, and the output
  // is captured to check that the odd value is reported.
  const std::string log =
      gxtest::captureStdout([] { EXPECT_EQ(getMapDirectionForBearing(std::numeric_limits<float>::quiet_NaN()), -1); });
  EXPECT_EQ(gxtest::countOf(log, "NaN"), 2);
  EXPECT_EQ(gxtest::countOf(log, "something special"), 1);

  // The opposite is three steps on around the six directions, for example 4 + 3 = 7, which wraps
  // to 1. No direction, -1, stays -1.
  const int opposites[][2] = {{-1, -1}, {0, 3}, {1, 4}, {2, 5}, {3, 0}, {4, 1}, {5, 2}};
  for (const auto& pair : opposites) EXPECT_EQ(getOppositeDirection(pair[0]), pair[1]) << pair[0];
}

TEST_F(CastAreaTest, TheCasterIsSeenFromATileInTheDirectionItStands) {
  EXPECT_EQ(getCasterDirectionFromTile(map, caster, tile(4, 3)), -1);  // its own tile
  // The direction is taken from the tile towards the caster, so a tile to the east sees it in the
  // west, which is 0, and a tile to the west sees it in direction 3.
  EXPECT_EQ(getCasterDirectionFromTile(map, caster, tile(7, 3)), 0);   // far to the east: west
  EXPECT_EQ(getCasterDirectionFromTile(map, caster, tile(1, 3)), 3);
  EXPECT_EQ(getMapDirectionOf(nullptr, tile(1, 3)), -1);
}

TEST_F(CastAreaTest, CriticalRollsDrawOncePerUnitInActorOrderFromTheGivenGenerator) {
  // Listed out of order on purpose: the set sorts by actor id, and the rolls must follow that
  // order.
  CastUnitSet units{giant, ally, enemy, caster};
  AbilityTargetInfo info(AbilityCastingInfo(&ability(0), AbilityProgress("a0")), 1);
  RandomGenerator random(77);
  const std::vector<AbilityTarget> targets = buildTargetListWithCritRolls(caster, info, random, units);
  ASSERT_EQ(targets.size(), 4u);
  // A second generator with the same seed repeats the draws, one per unit against the knights'
  // chance of 0.1. Equal states at the end show that nothing else was drawn.
  RandomGenerator replay(77);
  for (size_t i = 0; i < targets.size(); ++i) {
    if (i > 0) EXPECT_LT(targets[i - 1].unit->getActorId(), targets[i].unit->getActorId());
    EXPECT_EQ(targets[i].isCritical, replay.nextFloat() <= 0.1f ? 1 : 0);
  }
  EXPECT_EQ(random.getState(), replay.getState());

  // No chance, no draw; a caster that is no unit rolls with 0.1.
  caster->setStat(9, 0.0f);
  const uint64_t before = random.getState();
  EXPECT_FALSE(rollCritical(caster, random));
  EXPECT_EQ(random.getState(), before);
  TestActor object;
  RandomGenerator low(1);
  int criticals = 0;
  // About 100 criticals are expected with a deviation of roughly 9.5, so the bounds lie some four
  // deviations away. The seed is fixed, so the count is the same on each run.
  for (int i = 0; i < 1000; ++i) criticals += rollCritical(&object, low) ? 1 : 0;
  EXPECT_GT(criticals, 60);
  EXPECT_LT(criticals, 140);
  // Without rolls the list has the same units, and its first entry is not critical.
  EXPECT_TRUE(buildTargetList(units).size() == 4 && buildTargetList(units).front().isCritical == 0);
}

// The order of the draws, and so a replayed cast, must not depend on where the units live.
TEST_F(CastAreaTest, RespawnedAtOtherAddressesTheUnitsDrawTheSameCriticals) {
  AbilityData& nova = ability(0);
  nova.targetingType = 3;
  nova.targetRelation = 2;
  nova.radius = AbilityFormula("2");
  caster->setStat(9, 0.5f);
  // A seed whose first two draws fall on either side of the chance.
  uint64_t seed = 1;
  // The two draws must give different results. If both units rolled alike, swapping their order
  // would go unnoticed and the test would prove nothing. Which side of the comparison draws first
  // does not matter, as the inequality is symmetric.
  for (;; ++seed) {
    RandomGenerator probe(seed);
    if ((probe.nextFloat() <= 0.5f) != (probe.nextFloat() <= 0.5f)) break;
  }
  // Each call computes the area afresh and starts a new generator from the same seed, so two calls
  // can only differ through the units and their order.
  auto rolls = [&] {
    CastTileSet tiles;
    CastUnitSet affected;
    computeCastAreaForUnit(nova, AbilityProgress("a0"), caster, {}, tiles, affected);
    RandomGenerator random(seed);
    AbilityTargetInfo info(AbilityCastingInfo(&nova, AbilityProgress("a0")), 1);
    std::vector<std::pair<std::string, int>> result;
    for (const AbilityTarget& target : buildTargetListWithCritRolls(caster, info, random, affected)) {
      result.emplace_back(target.unit->getName() + " " + std::to_string(target.unit->getActorId()), target.isCritical);
    }
    return result;
  };
  const auto first = rolls();
  ASSERT_EQ(first.size(), 2u);  // the enemy and the ally
  EXPECT_NE(first[0].second, first[1].second);

  // The two again under their ids, made in the other order until their addresses are ordered
  // the other way round.
  auto leave = [&](Unit* unit) {
    map->vacateTiles(unit);
    unit->getMapRepresentation()->removeFromParentAndCleanup(true);
  };
  leave(enemy);
  leave(ally);
  // std::less gives a total order even for pointers to unrelated objects, which the plain operator
  // does not promise.
  const bool enemyFirst = std::less<Unit*>()(enemy, ally);
  Unit* newAlly = nullptr;
  Unit* newEnemy = nullptr;
  // Where a new unit lands is up to the allocator, so several attempts are made, and the check
  // after the loop fails the test if the order never turned.
  for (int attempt = 0; attempt < 8; ++attempt) {
    if (newAlly) {
      leave(newAlly);
      leave(newEnemy);
    }
    newAlly = spawn(red, 3, 3, "ally");
    newEnemy = spawn(blue, 5, 3, "enemy");
    if (std::less<Unit*>()(newEnemy, newAlly) != enemyFirst) break;
  }
  ASSERT_NE(std::less<Unit*>()(newEnemy, newAlly), enemyFirst) << "the allocator kept the address order";
  // The new units take over the old ids, which leaves their addresses as the difference that
  // matters. They are registered again so that a lookup by id finds them and not the old ones.
  for (auto [unit, id] : {std::make_pair(newAlly, ally->getActorId()), std::make_pair(newEnemy, enemy->getActorId())}) {
    unit->setActorId(id);
    Unit::registerUnit(unit, id);
  }
  EXPECT_EQ(rolls(), first);
}

TEST_F(CastAreaTest, TheComputerRatesACastAtATileWithoutDrawing) {
  // Harm to a friend counts against the cast without the caster's empathy.
  AbilityData& strike = ability(0);
  strike.targetRelation = 2;
  auto damage = Effect::create(Effect::Damage);
  // The effect has a relation of its own, and it must also allow both sides for the harm to reach
  // the ally.
  damage->targetRelation = 2;
  damage->hitChance = AbilityFormula("1");
  static_cast<DamageEffect&>(*damage).amount = AbilityFormula("10");
  strike.effects.push_back(std::move(damage));
  const uint64_t before = Utility::getBattleRandomState();
  const float onAlly = AiBenefit::evaluateCastAtTile(caster, strike, AbilityProgress("a0"), {3, 3});
  // Nobody stands at (0, 6), so the cast is worth exactly nothing there.
  const float onNobody = AiBenefit::evaluateCastAtTile(caster, strike, AbilityProgress("a0"), {0, 6});
  EXPECT_LT(onAlly, 0.0f);
  EXPECT_EQ(onNobody, 0.0f);
  // Rating a cast must leave the battle's generator alone, or the computer's thinking would change
  // the rolls that follow.
  EXPECT_EQ(Utility::getBattleRandomState(), before);
  EXPECT_EQ(AiBenefit::evaluateCast(caster, AbilityCastingInfo(nullptr, AbilityProgress())), 0.0f);
}

}  // namespace
}  // namespace vorrak::test
