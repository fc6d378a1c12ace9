/*
 * Tests the markers drawn on map tiles: the pair of rings around a unit and the spinning movement
 * step. The tests place units on a 6 by 6 map, store the selected one in the current map's
 * blackboard and then add a marker to a running scene. Entering the scene makes the marker choose
 * its sprites and start its actions, so units and selection have to be in place first. Scale and
 * rotation are then followed by running single frames.
 */
#include <gtest/gtest.h>

#include "core/Blackboard.h"
#include "data/UnitData.h"
#include "hud/TileSelectionNode.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "nodes/GxScene.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/units/UnitTestSupport.h"
#include "units/UnitMapRepresentation.h"

namespace vorrak {
namespace {

class TileSelectionNodeTest : public test::UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    for (const char* frame : {"selector_inner_good", "selector_outer_good", "selector_inner_evil"})
      test::registerFrame(frame, {40, 40});
    test::registerFrame("movement_step_good", {20, 20});
    // Only the side decides which ring frames are used; units placed without a faction get the
    // good ones.
    evil.id = "north";
    evil.side = "evil";
    makeMap(6, 6);
    scene = gx::GxScene::create();
    scene->retain();
    director->runWithScene(scene);
    frame();
  }
  void TearDown() override {
    select(nullptr);  // the map's blackboard would keep the unit, and the unit its map
    GX_SAFE_RELEASE_NULL(scene);
    UnitTest::TearDown();
  }
  /// A unit of the player on the map at (x, y), covering `tiles` tiles in a row.
  Unit* placed(int x, int y, size_t tiles, const FactionData* faction) {
    // The owner's name comes from x alone, so units in one test should stand in different columns
    // to get distinct names.
    Player* owner = makePlayer("owner" + std::to_string(x));
    if (faction) services.factions[owner] = faction;
    Unit* unit = makeOwnedUnit(0, owner);
    std::vector<Coordinate> footprint;
    // Offsets are relative to the unit's own tile: three tiles at (1, 1) cover (1, 1), (2, 1) and
    // (3, 1).
    for (size_t i = 0; i < tiles; ++i) footprint.push_back({static_cast<int>(i), 0});
    unit->getMapRepresentation()->setFootprint(footprint);
    unit->setTilePosition(x, y);
    // Occupying comes last because it needs both the footprint and the position to know which
    // tiles to claim.
    map->occupyTiles(unit);
    return unit;
  }
  static void select(Unit* unit) { HexMap::getCurrent()->getContext()->setObject(kKeyActiveSelection, unit); }
  TileSelectionUnit* ringAt(int x, int y) {
    TileSelectionUnit* marker = TileSelectionUnit::create("selector_inner_good", "selector_outer_good",
                                                          "selector_inner_evil", "selector_outer_good");
    // The tile must be known before addChild, as the unit standing there decides the ring's size
    // and side.
    marker->setTilePosition(x, y);
    scene->addChild(marker);
    return marker;
  }

  FactionData evil;
  gx::GxScene* scene = nullptr;
};

TEST_F(TileSelectionNodeTest, AUnitOnThreeTilesGetsRingsOfOnePointEightTileWidthsPoppingInAndSpinning) {
  Unit* giant = placed(1, 1, 3, nullptr);
  select(giant);
  TileSelectionUnit* marker = ringAt(1, 1);
  const float tileWidth = map->getTileWidth();
  // Three tiles give a ring 1.8 tile widths across, not 3. The frames are 40 wide, so the final
  // scale is this size divided by 40.
  const float size = 1.8f * tileWidth;
  EXPECT_FLOAT_EQ(TileSelectionUnit::ringSize(tileWidth, 3), size);
  gx::GxSprite* first = marker->getActiveFirst();
  gx::GxSprite* second = marker->getActiveSecond();
  EXPECT_FLOAT_EQ(first->getScale(), 3 * size / 40);  // starts three times too large
  EXPECT_TRUE(second->isVisible());                   // the selected unit's own tile
  for (int i = 0; i < 17; ++i) frame(1.0 / 60);       // 0.25 s after the first step
  EXPECT_NEAR(first->getScale(), size / 40, 1e-4);
  EXPECT_NEAR(second->getScale(), size / 40, 1e-4);
  // Together with the 17 frames above this makes 75, or about 1.23 s of action time since the
  // first one only starts the clock. At 36 degrees a second that is some 44 degrees, within the
  // tolerance of 45.
  for (int i = 0; i < 58; ++i) frame(1.0 / 60);
  // A turn every 10 s, in opposite directions.
  EXPECT_NEAR(first->getRotation(), 45, 1.0f);
  EXPECT_NEAR(second->getRotation(), -45, 1.0f);
  // The tilt and the flattening belong to the marker, so the rings can spin inside it without
  // disturbing the perspective.
  EXPECT_FLOAT_EQ(marker->getRotation(), -8);
  EXPECT_FLOAT_EQ(marker->getScaleY(), 0.7f);

  // Leaving and entering the stage starts the pop-in again.
  marker->retain();
  // Removal ends the parent's hold on the marker, so the extra reference keeps it usable for the
  // second entry.
  marker->removeFromParentAndCleanup(true);
  EXPECT_EQ(marker->getActiveFirst(), nullptr);
  scene->addChild(marker);
  EXPECT_FLOAT_EQ(marker->getActiveFirst()->getScale(), 3 * size / 40);
  marker->release();
}

TEST_F(TileSelectionNodeTest, TheSecondRingShowsOnlyOnTheSelectedUnitsOriginTile) {
  Unit* giant = placed(1, 1, 2, nullptr);
  Unit* other = placed(4, 4, 1, nullptr);
  select(giant);
  // The two-tile unit covers (1, 1) and (2, 1), but only (1, 1) is its origin.
  EXPECT_FALSE(ringAt(2, 1)->getActiveSecond()->isVisible());  // another tile the unit covers
  EXPECT_FALSE(ringAt(4, 4)->getActiveSecond()->isVisible());  // another unit's tile
  EXPECT_TRUE(ringAt(1, 1)->getActiveSecond()->isVisible());
  EXPECT_NE(other, nullptr);
}

TEST_F(TileSelectionNodeTest, TheSideComesFromTheUnitHereElseTheSelectedOneElseIsGood) {
  Unit* demon = placed(3, 3, 1, &evil);
  TileSelectionUnit* here = ringAt(3, 3);
  EXPECT_TRUE(here->getActiveFirst()->isFrameDisplayed(
      gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("selector_inner_evil")));
  // The selected unit is also on the evil side, so the empty tile below can get its evil ring only
  // from the selection.
  select(demon);
  TileSelectionUnit* empty = ringAt(0, 5);  // no unit here: the selected unit decides
  EXPECT_TRUE(empty->getActiveFirst()->isFrameDisplayed(
      gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("selector_inner_evil")));
  EXPECT_FALSE(empty->getActiveSecond()->isVisible());
  select(nullptr);
  // Neither a unit here nor a selected one: the good side, one tile wide.
  TileSelectionUnit* nothing = ringAt(0, 4);
  EXPECT_TRUE(nothing->getActiveFirst()->isFrameDisplayed(
      gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("selector_inner_good")));
  // One tile gives a ring exactly one tile width across; the factor 3 is the start of the pop-in,
  // as no frame has run yet.
  EXPECT_FLOAT_EQ(nothing->getActiveFirst()->getScale(), 3 * map->getTileWidth() / 40);
}

TEST_F(TileSelectionNodeTest, AMovementStepSpinsInTheSelectedUnitsColours) {
  TileSelectionMovement* step = TileSelectionMovement::create("movement_step_good", "movement_step_good");
  step->retain();
  scene->addChild(step);
  // With nothing selected the step falls back to the good sprite. Both names are the same frame,
  // so the sprites are compared by pointer.
  EXPECT_EQ(step->getActiveSprite(), step->getGoodSprite());
  for (int i = 0; i < 60; ++i) frame(1.0 / 60);
  // Sixty frames are just under a second of action time, so the turn is about 35.4 degrees and the
  // tolerance of 1 covers the difference.
  EXPECT_NEAR(step->getActiveSprite()->getRotation(), 36, 1.0f);
  step->removeFromParentAndCleanup(true);
  EXPECT_EQ(step->getActiveSprite(), nullptr);
  step->release();
}

}  // namespace
}  // namespace vorrak
