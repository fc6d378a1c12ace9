/*
 * Drives a unit's range overlay the way the game does, by tasks sent to the unit, and checks what
 * appears on the map. Tiles are published as arrays in the unit's context under a key; a show task
 * makes the overlay build an outline and a background from them and mark the tiles. A rebuild flag
 * ties the tests together: while it is off, a show reuses the nodes built last, even if another
 * key was asked for. Tiles must therefore be published before the task that reads them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "../core/BattleTestSupport.h"
#include "base/GxArray.h"
#include "battle/InteractionRange.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/Path.h"
#include "map/RangeBorder.h"
#include "map/RangeBorderBackground.h"
#include "nodes/GxScene.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitTaskData.h"

namespace vorrak::test {
namespace {

/// Keeps the tiles that carry the range mark (28).
class RangeMarks : public PathMarks {
 public:
  void addHighlight(HexTile* tile, int kind) override {
    // Other kinds are ignored, and a tile marked twice is kept once, so one removal clears it.
    if (kind == 28) marked.insert(tile);
  }
  void removeHighlight(HexTile* tile, int kind) override {
    if (kind == 28) marked.erase(tile);
  }
  std::set<HexTile*> marked;
};

/// A unit with its range overlay on a 6 x 6 map.
class InteractionRangeTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    makeMap(6, 6);
    // On a running scene, so that the fades run.
    gx::GxScene* scene = gx::GxScene::create();
    director->runWithScene(scene);
    scene->addChild(map);
    unit = addUnit(addPlayer("red", false), 2, 2);
    range = InteractionRange::create(unit, 1, nullptr);
    unit->addComponent(range);
    // Makes marks the PathMarks service until the scope ends. The optional lets SetUp start the
    // scope and TearDown end it before the base fixture goes.
    marksScope.emplace(&marks);
  }
  void TearDown() override {
    marksScope.reset();
    BattleTest::TearDown();
  }
  /// Publishes the tiles as the unit's range under the key.
  gx::GxArray* publish(const char* key, std::vector<Coordinate> positions) {
    gx::GxArray* tiles = gx::GxArray::create();
    for (const Coordinate& position : positions) tiles->addObject(tile(position.x, position.y));
    unit->getContext()->setObject(key, tiles);
    return tiles;
  }
  // In these tests 1 shows and 0 hides, while 2 outdates the nodes for some tasks and does nothing
  // to them for others.
  void send(int type, int a) { unit->executeTask(TaskData(type, a)); }
  /// How often the node is among the map's children.
  int onMap(gx::GxNode* node) const {
    int count = 0;
    for (gx::GxObject* child : *map->getChildren()) count += child == node ? 1 : 0;
    return count;
  }
  std::set<HexTile*> tilesAt(std::vector<Coordinate> positions) {
    std::set<HexTile*> tiles;
    for (const Coordinate& position : positions) tiles.insert(tile(position.x, position.y));
    return tiles;
  }

  Unit* unit = nullptr;
  InteractionRange* range = nullptr;
  RangeMarks marks;
  std::optional<ServiceScope<PathMarks>> marksScope;
};

TEST_F(InteractionRangeTest, TheReachShowsOnlyOnceItIsPublishedFadingInWithItsTilesMarked) {
  EXPECT_TRUE(range->needsRebuild());
  send(OBJECT_TASK_IMPACT_PREVIEW, 1);
  EXPECT_EQ(range->getOutline(), nullptr);
  EXPECT_EQ(range->getBackground(), nullptr);
  // A show without published tiles builds nothing yet clears the flag. The next show must build
  // all the same, since there are no nodes to reuse.
  EXPECT_FALSE(range->needsRebuild());

  publish(kKeyAbilityRange, {{2, 2}, {3, 2}});
  send(OBJECT_TASK_IMPACT_PREVIEW, 1);
  ASSERT_NE(range->getOutline(), nullptr);
  ASSERT_NE(range->getBackground(), nullptr);
  EXPECT_EQ(range->getKey(), kKeyAbilityRange);
  EXPECT_EQ(range->getOutline()->getParent(), map);
  EXPECT_EQ(range->getBackground()->getParent(), map);
  EXPECT_EQ(range->getBackground()->getMode(), RangeBorderBackground::kModeSprites);
  EXPECT_EQ(range->getOutline()->getOpacity(), 0) << "fading in";
  EXPECT_EQ(marks.marked, tilesAt({{2, 2}, {3, 2}}));

  // A second show takes the nodes off first.
  send(OBJECT_TASK_UNSENT_24, 1);
  EXPECT_EQ(onMap(range->getOutline()), 1);
  EXPECT_EQ(onMap(range->getBackground()), 1);
}

TEST_F(InteractionRangeTest, TheFireRangeShowsTheNodesBuiltLastUntilTheyAreOutdated) {
  publish(kKeyAbilityRange, {{2, 2}});
  publish(kKeyFireRange, {{1, 1}, {1, 2}, {1, 3}});
  send(OBJECT_TASK_IMPACT_PREVIEW, 1);
  RangeBorder* reach = range->getOutline();
  send(OBJECT_TASK_UNSENT_24, 1);
  EXPECT_EQ(range->getOutline(), reach) << "nothing outdated the reach";
  EXPECT_EQ(range->getKey(), kKeyAbilityRange);

  struct Case {
    int task;
    int a;
    bool outdates;
  };
  const Case cases[] = {{OBJECT_TASK_UNSENT_24, 0, false},       {OBJECT_TASK_UNSENT_24, 2, false},
                        {OBJECT_TASK_MOVEMENT_STARTED, 0, true}, {OBJECT_TASK_UNSENT_69, 0, true},
                        {OBJECT_TASK_IMPACT_PREVIEW, 2, true},   {OBJECT_TASK_ABILITY_RANGE, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.task);
    // This show rebuilds whatever the previous row outdated, so each row starts with the flag off.
    send(OBJECT_TASK_UNSENT_24, 1);
    send(c.task, c.a);
    EXPECT_EQ(range->needsRebuild(), c.outdates);
  }
  send(OBJECT_TASK_UNSENT_24, 1);
  EXPECT_EQ(range->getKey(), kKeyFireRange);
  EXPECT_NE(range->getOutline(), reach);
  for (HexTile* fire : tilesAt({{1, 1}, {1, 2}, {1, 3}})) EXPECT_EQ(marks.marked.count(fire), 1u);
}

TEST_F(InteractionRangeTest, TheImpactPreviewIsSolidAndAHideFadesOutAndUnmarksTheTilesNowPublished) {
  publish(kKeyAbilityImpactPreview, {{2, 2}, {2, 3}});
  // The task and key names cross over: this task shows the tiles under kKeyAbilityImpactPreview,
  // while OBJECT_TASK_IMPACT_PREVIEW shows those under kKeyAbilityRange.
  send(OBJECT_TASK_ABILITY_RANGE, 1);
  ASSERT_NE(range->getBackground(), nullptr);
  EXPECT_EQ(range->getBackground()->getMode(), RangeBorderBackground::kModeSolid);

  // Replacing the array before the hide is the point: 2,2 was marked by the show but is no longer
  // listed, so the hide clears 2,3 only.
  publish(kKeyAbilityImpactPreview, {{2, 3}});
  send(OBJECT_TASK_ABILITY_RANGE, 0);
  EXPECT_EQ(marks.marked, tilesAt({{2, 2}})) << "only the tiles of the array now under the key lose the mark";
  // Thirty frames make half a second, enough for the fade to end and take both nodes off the map.
  for (int i = 0; i < 30; ++i) frame(1.0f / 60);
  EXPECT_EQ(range->getOutline()->getParent(), nullptr);
  EXPECT_EQ(range->getBackground()->getParent(), nullptr);
  EXPECT_NE(range->getOutline(), nullptr) << "kept for the next show";
}

}  // namespace
}  // namespace vorrak::test
