/*
 * Runs Path on a map of 8 by 4 tiles, with a recorder in place of the marks that players see.
 * Tests build a path with createTo(), by adding steps or from a search context, then show,
 * advance, hide or drop it and compare the log with the exact marks put on and taken off. As
 * show() fills the log as well, tests clear it before the action they want to observe. The
 * airplane test reads marks kept on the tiles themselves instead.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../core/BattleTestSupport.h"
#include "map/HexTilePassability.h"
#include "map/Path.h"
#include "map/PathFinder.h"
#include "units/AirplaneComponent.h"

namespace vorrak::test {
namespace {

std::string name(HexTile* tile) { return std::to_string(tile->getTileX()) + "," + std::to_string(tile->getTileY()); }

// Notes every mark a path puts on the map or takes off, as "+kind x,y" and "-kind x,y".
class RecordingMarks : public PathMarks {
 public:
  void addHighlight(HexTile* tile, int kind) override { log.push_back("+" + std::to_string(kind) + " " + name(tile)); }
  void removeHighlight(HexTile* tile, int kind) override {
    log.push_back("-" + std::to_string(kind) + " " + name(tile));
  }
  void markDestination(HexMap* map, HexTile* tile, int cost, const std::vector<Coordinate>& footprint) override {
    log.push_back("cost " + std::to_string(cost) + " at " + name(tile) + " over " + std::to_string(footprint.size()));
  }
  Log log;
};

/// An airplane whose nearest landing tile the test chooses.
class TestAirplane : public AirplaneComponent {
 public:
  HexTile* findLandingTile() override { return landing; }
  int getFlightTurns() override { return flightTurns; }
  HexTile* landing = nullptr;
  int flightTurns = 1;
};

class PathTest : public BattleTest {
 protected:
  // The recorder is put in place before the map and the player exist, and TearDown() takes it away
  // before the base class cleans up.
  void SetUp() override {
    BattleTest::SetUp();
    marksScope.emplace(&marks);
    makeMap(8, 4);
    red = addPlayer("red", false);
  }
  void TearDown() override {
    marksScope.reset();
    BattleTest::TearDown();
  }

  // Declared before marksScope, so it is destroyed after it and the scope never refers to a dead
  // recorder.
  RecordingMarks marks;
  std::optional<ServiceScope<PathMarks>> marksScope;
  Player* red = nullptr;
};

// A path without steps can be valid: staying put costs 0 and has no current step. A target off the
// map, here column 30 of 8, also has no steps but is invalid, so callers have to ask isValid() and
// not the step count.
TEST_F(PathTest, ATapOnTheUnitsOwnTileGivesAValidEmptyPath) {
  Unit* unit = addUnit(red, 3, 1);
  const std::shared_ptr<Path> path = Path::createTo(unit, 3, 1, 6);
  EXPECT_TRUE(path->isValid());
  EXPECT_EQ(path->getCost(), 0);
  EXPECT_EQ(path->getRemainingLength(), 0);
  EXPECT_EQ(path->getCurrentStep(), nullptr);
  EXPECT_FALSE(path->endsOnOccupiedTile());
  const std::shared_ptr<Path> nowhere = Path::createTo(unit, 30, 1, 6);
  EXPECT_FALSE(nowhere->isValid());
  EXPECT_EQ(nowhere->getStepCount(), 0);
}

TEST_F(PathTest, TheDestinationOfAFreeTargetIsMarkedApartFromTheWay) {
  Unit* wide = addUnit(red, 0, 0, {{0, 0}, {1, 0}});
  const std::shared_ptr<Path> path = Path::createTo(wide, 2, 0, 6);
  ASSERT_EQ(path->getStepCount(), 2);
  path->show();
  // The unit covers two tiles, so each step marks two. The step to (1, 0) gives (1, 0) and (2, 0)
  // kind 2; at the destination (2, 0) the step's own tile gets kind 4 and the other tile of the
  // footprint, (3, 0), kind 3.
  EXPECT_EQ(marks.log, (Log{"+2 1,0", "+2 2,0", "cost 2 at 2,0 over 2", "+4 2,0", "+3 3,0"}));
  EXPECT_TRUE(path->isShown());

  // A path whose last step was added onto a unit shows that step as a step on the way.
  addUnit(addPlayer("blue", true), 5, 2);
  const std::shared_ptr<Path> attack = Path::create(wide);
  // Steps are taken as given: (4, 2) is accepted although the unit stands at (0, 0). The result is
  // 1 for an added step and 0 for one off the map, which leaves the path as it was.
  attack->addStep(4, 2);
  EXPECT_EQ(attack->addStep(5, 2), 1);
  EXPECT_EQ(attack->addStep(-1, 2), 0) << "off the map";
  EXPECT_TRUE(attack->endsOnOccupiedTile());
  EXPECT_EQ(attack->getCost(), 2);
  marks.log.clear();
  attack->show();
  // With a unit on the last tile there is no cost label and no kind 3 or 4. (5, 2) appears twice
  // because the footprints of both steps cover it.
  EXPECT_EQ(marks.log, (Log{"+2 4,2", "+2 5,2", "+2 5,2", "+2 6,2"}));
}

TEST_F(PathTest, AdvancingTakesTheMarkOffTheStepLeftBehind) {
  Unit* unit = addUnit(red, 0, 1);
  const std::shared_ptr<Path> path = Path::createTo(unit, 3, 1, 6);
  ASSERT_EQ(path->getStepCount(), 3);
  path->show();
  marks.log.clear();
  path->advance();
  EXPECT_EQ(marks.log, (Log{"-2 1,1"}));
  EXPECT_EQ(path->getCurrentStep(), tile(2, 1));
  // The offset counts from the current step, so 0 is the current step itself and an offset past
  // the end gives nullptr.
  EXPECT_EQ(path->getStepAhead(1), tile(3, 1));
  EXPECT_EQ(path->getStepAhead(2), nullptr);
  EXPECT_EQ(path->getRemainingLength(), 2);

  marks.log.clear();
  path->hide();
  // (1, 1) is missing here because advance() already took its mark off. The last step loses kind
  // 4, the kind it was given as destination.
  EXPECT_EQ(marks.log, (Log{"-2 2,1", "-4 3,1"}));
  EXPECT_FALSE(path->isShown());
  marks.log.clear();
  path->hide();
  EXPECT_TRUE(marks.log.empty()) << "hiding twice takes nothing off";

  path->show();
  marks.log.clear();
  // Showing again marks only the two steps that remain, so the third call finds nothing left to
  // take off and the remaining length stays at 0.
  path->advance();
  path->advance();
  path->advance();
  EXPECT_EQ(marks.log, (Log{"-2 2,1", "-4 3,1"}));
  EXPECT_EQ(path->getRemainingLength(), 0);
  EXPECT_EQ(path->getCurrentStepRef(), nullptr);
  EXPECT_EQ(path->getStepAhead(0), nullptr);
}

TEST_F(PathTest, TheLastHolderTakesThePathOffTheMap) {
  Unit* unit = addUnit(red, 0, 1);
  {
    std::shared_ptr<Path> path = Path::createTo(unit, 2, 1, 6);
    path->show();
    unit->getContext()->setObject(kKeyUnitPath, Context::ContextWrapper<std::shared_ptr<Path>>::create(path));
    EXPECT_EQ(getUnitPath(unit), path);
  }
  // The block above has dropped the test's own pointer, which leaves the unit's context as holder.
  // Clearing the log here keeps the marks from show() out of the comparison.
  marks.log.clear();
  unit->getContext()->setObject(kKeyUnitPath, nullptr);
  // The autorelease pool may still hold the wrapper, and with it the path, so it is emptied before
  // the marks are checked.
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
  EXPECT_EQ(marks.log, (Log{"-2 1,1", "-4 2,1"}));
  EXPECT_EQ(getUnitPath(unit), nullptr);
}

TEST_F(PathTest, AnAirplaneOfAHumanPlayerTurnsBackOnAtMostOneStep) {
  Unit* plane = addUnit(red, 0, 1);
  plane->setStat(1, 2);
  plane->storeResource(1, 2);
  auto* held = new TestAirplane();
  held->init(plane);
  plane->addComponent(held);
  held->release();
  TestAirplane& airplane = *held;
  plane->setAirplaneComponent(held);
  // The range mark is a flag on the tile, not on the path, so it has to be read before another
  // path is created over the same tiles. Returns positions within the path, counted from 0.
  auto markedSteps = [&](const std::shared_ptr<Path>& path) {
    std::vector<int> marked;
    for (int i = 0; i < path->getStepCount(); ++i) {
      if (path->getSteps()[static_cast<size_t>(i)]->isRangeLimitMark()) marked.push_back(i);
    }
    return marked;
  };
  // Nowhere to land: nothing is marked.
  EXPECT_TRUE(markedSteps(Path::createTo(plane, 6, 1, 6)).empty());

  // Landing at (0, 1): the range of 2 x 1 + 2 runs out where a step lies 2 or more from it.
  airplane.landing = tile(0, 1);
  // The steps run along row 1 from (1, 1). The first lies 1 from the landing tile and the second,
  // (2, 1), lies 2 from it, so index 1 is marked and the later steps are not.
  EXPECT_EQ(markedSteps(Path::createTo(plane, 6, 1, 6)), (std::vector<int>{1}));
  // A dead unit on that step, which a path that passes the dead crosses, moves the mark back, here
  // to the first step; a new path clears old marks.
  addUnit(addPlayer("blue", true), 2, 1)->setState(0);
  EXPECT_EQ(markedSteps(Path::createTo(plane, 6, 1, 6 | kPassDeadUnits)), (std::vector<int>{0}));

  // A computer player's airplane has no turn-back rule.
  plane->setPlayer(addPlayer("red", true), 0);
  EXPECT_TRUE(markedSteps(Path::createTo(plane, 6, 1, 6)).empty());
  plane->setAirplaneComponent(nullptr);
}

TEST_F(PathTest, ASearchContextBuildsAPathStepByStep) {
  Unit* unit = addUnit(red, 0, 0);
  std::shared_ptr<Path> built = Path::create(unit);
  EXPECT_FALSE(built->isValid());
  PathFinderSourceUnit source(unit);
  // The visitor fills built by reference, and only when the search reaches (3, 2). Until then the
  // path stays invalid, so a search that missed the tile would fail the checks below.
  PathFinderVisitor_Callback visitor([&](HexTile* reached, int cost, const PathFinderContext& context) {
    if (reached == tile(3, 2)) context.buildPath({3, 2}, built);
  });
  explore(visitor, source, 10, 0);
  const std::shared_ptr<Path> found = Path::createTo(unit, 3, 2, 0);
  EXPECT_TRUE(built->isValid());
  // Cost, length and last tile are compared, not each step, so the two paths may differ on the
  // way.
  EXPECT_EQ(built->getCost(), found->getCost());
  EXPECT_EQ(built->getStepCount(), found->getStepCount());
  EXPECT_EQ(built->getSteps().back(), tile(3, 2));
}

}  // namespace
}  // namespace vorrak::test
