/*
 * Checks the arrow marker shown over the battle map: its size, its visibility, and its ties to a
 * unit or a tile's crosshair. The marker is a child of a map node, and tests move or scale that
 * node as scrolling and zooming would. The marker adapts in update, so each test calls it after a
 * change and before reading the result. The lifetime tests destroy the unit or the marker and
 * check that the other side is let go.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../units/UnitVisualTestSupport.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "map/BattleMapMarker.h"
#include "quests/MapMarker.h"
#include "solvane/gx/DefaultRGBAProtocol.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "tests/ui/UiTestSupport.h"
#include "units/AnimatedSpineNode.h"
#include "units/SpineNodeComponent.h"

namespace vorrak::test {
namespace map_marker_test {

constexpr char kFigure[] = "units/marked.json";

/// A map object with colour and opacity: a tile's crosshair.
class ShadedObject : public MapObject, public solvane::DefaultRGBAProtocol {
 public:
  static ShadedObject* create() {
    auto* object = new ShadedObject();
    // The cast gives the null pointer a type, which selects the init overload that takes a
    // Context.
    object->init(static_cast<Context*>(nullptr));
    return gx::gxAutorelease(object);
  }
};

/// A map node on the running scene with a marker (20 × 32 arrow, on-screen factor 0.6) at
/// (100, 100) of it, seen through the rectangle (0, 0, 480, 320).
class MapMarkerTest : public UnitVisualTest {
 protected:
  void SetUp() override {
    UnitVisualTest::SetUp();
    registerFrame("HUD_ingame_quest_arrow", {20, 32});
    registerFrame("HUD_ingame_quest_icon", {12, 12});
    world = gx::GxNode::create();
    scene->addChild(world);
    marker = BattleMapMarker::create(gx::GxRect(0, 0, 480, 320));
    // The fixture keeps its own reference, so the marker outlives its removal from the map node.
    marker->retain();
    marker->setScale(0.6f);
    marker->setPosition({100, 100});
    world->addChild(marker);
  }
  void TearDown() override {
    // The pointer is null when a test has already destroyed the marker.
    if (marker) {
      marker->removeFromParentAndCleanup(true);
      marker->release();
    }
    world->removeFromParentAndCleanup(true);
    // The frame cache is shared, so the frames registered in SetUp are dropped here.
    gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
    UnitVisualTest::TearDown();
  }
  /// The arrow's width in screen points.
  float arrowWidthOnScreen() const {
    gx::GxSprite* arrow = marker->getArrowSprite();
    // Both lower corners are converted to world space, so the distance includes the scale of all
    // parent nodes; hypot keeps it right for a rotated arrow too.
    const gx::GxPoint left = arrow->convertToWorldSpace({0, 0});
    const gx::GxPoint right = arrow->convertToWorldSpace({arrow->getContentSize().width, 0});
    return std::hypot(right.x - left.x, right.y - left.y);
  }

  gx::GxNode* world = nullptr;
  BattleMapMarker* marker = nullptr;  ///< retained
};

// The expected width is 0.6 * 20 = 12 points at each zoom. At zoom 0.5 the scale below the map
// node must therefore grow to 0.6 / 0.5 = 1.2.
TEST_F(MapMarkerTest, ZoomingTheMapKeepsTheArrowsSizeOnScreen) {
  for (float zoom : {1.0f, 0.5f, 2.5f}) {
    SCOPED_TRACE(zoom);
    world->setScale(zoom);
    marker->update(0);
    EXPECT_NEAR(arrowWidthOnScreen(), 0.6f * 20, 0.01f);
  }
}

TEST_F(MapMarkerTest, AMarkerOutsideTheVisibleAreaHidesWithoutAFadeAndComesBack) {
  marker->update(0);
  EXPECT_TRUE(marker->isShownOnMap());
  world->setPosition({-120, 0});  // the arrow's left edge leaves the screen
  marker->update(0);
  EXPECT_FALSE(marker->getContainer()->isVisible());
  // Full opacity and no running action show that the container was switched off at once and not
  // faded.
  EXPECT_EQ(marker->getContainer()->getOpacity(), 255);
  EXPECT_EQ(marker->getContainer()->numberOfRunningActions(), 0u);
  world->setPosition({0, 0});
  marker->update(0);
  EXPECT_TRUE(marker->isShownOnMap());
  // The map's view area replaces the rectangle.
  marker->setViewArea(gx::GxRect(200, 0, 280, 320));
  marker->update(0);
  EXPECT_FALSE(marker->isShownOnMap());
}

TEST_F(MapMarkerTest, AUnitsMarkerHangsAtItsHudBoneAndForgetsTheUnitWhenItGoes) {
  std::string json = skeletonJson({TestClip("stand_idle", 1.0f)}, false);
  // The 11 is the length of "ATTACH_HEAD"; the bone is renamed so that the marker finds a HUD
  // bone.
  json.replace(json.find("ATTACH_HEAD"), 11, "ATTACH_HUD");
  root.write(std::string("gfx/") + kFigure, json);
  root.write("gfx/units/marked.atlas",
             "\nmissing.png\nsize: 2,2\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n");
  auto* figure = new MapObject();
  figure->init(static_cast<Context*>(nullptr));
  SpineNodeComponent* visual = SpineNodeComponent::create(figure, 0, "drawable", kFigure, "default");
  ASSERT_NE(visual, nullptr);
  figure->addComponent(visual);
  figure->setVisualComponent(visual);
  world->addChild(figure);
  spine::GxSpineSkeletonNode* skeleton = visual->getVisual()->getSkeletonNode();
  // A scale other than 1 shows that the marker applies the skeleton's scale to the bone position.
  skeleton->setScale(0.5f);

  marker->setTarget(figure);
  figure->setAttachedObject(marker);
  marker->update(0);
  const gx::GxAffineTransform bone = skeleton->getBoneTransform("ATTACH_HUD");
  // With a bone at height 0 the offset check below would pass without any scaling.
  ASSERT_GT(bone.ty, 0.0f);
  EXPECT_FLOAT_EQ(marker->getAttachOffset().y, bone.ty * 0.5f);
  EXPECT_FLOAT_EQ(marker->getAttachTransform().tx, bone.tx * 0.5f);
  EXPECT_EQ(marker->getTarget(), figure);

  figure->removeFromParentAndCleanup(true);
  figure->release();  // the figure is destroyed
  EXPECT_EQ(marker->getAttachedMapObject(), nullptr);
  // The marker must run without its unit here; a kept pointer would lead to freed memory.
  marker->update(0);
}

TEST_F(MapMarkerTest, ATileMarkersCrosshairFollowsItsOpacityAndGoesWithIt) {
  marker->setTarget(marker);
  EXPECT_EQ(marker->getTarget(), marker) << "a marker on a tile is its own target";
  ShadedObject* crosshair = ShadedObject::create();
  // Retained so that its parent can still be read after the marker has removed it from the map.
  crosshair->retain();
  world->addChild(crosshair);
  marker->setCrosshair(crosshair);
  marker->setOpacity(90);
  EXPECT_EQ(crosshair->getOpacity(), 90);
  marker->removeFromParentAndCleanup(true);
  marker->release();
  // Tells TearDown that the marker is gone, so it is not released twice.
  marker = nullptr;
  frame();  // the marker's last reference was an autoreleased one
  EXPECT_EQ(crosshair->getParent(), nullptr);
  crosshair->release();
}

}  // namespace map_marker_test
}  // namespace vorrak::test
