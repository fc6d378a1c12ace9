/*
 * Renders a knight from the built resources without a window and checks the captured pixels. The
 * fixture fills the level store with a single unit entry and points the file utilities at the
 * resource directory. The test first captures the walking figure and compares lit pixels inside
 * its skeleton box with those of the whole scene, then plays the death and does the same for the
 * remains. Bounding boxes are shifted by the position at which the representation stands in the
 * scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "GxCaptureSupport.h"
#include "GxHeadlessTest.h"
#include "data/LevelDatabase.h"
#include "data/NotificationManager.h"
#include "data/ResourceManager.h"
#include "data/UnitData.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "nodes/GxScene.h"
#include "textures/GxTextureCache.h"
#include "units/AnimatedSpineNode.h"
#include "units/SpineNodeComponent.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"

namespace vorrak {
namespace {

constexpr float kX = 240, kY = 100;

// A knight of the battle's art on the built resources, drawn headless: mid-walk, then its
// remains after its death.
class UnitVisualCaptureTest : public gxtest::GxHeadlessTest {
 protected:
  // The resource root is switched and the old file utilities are dropped before the base SetUp, so
  // whatever that sets up already finds the built resources.
  void SetUp() override {
    gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
    gx::GxFileUtils::purgeFileUtils();
    gxtest::GxHeadlessTest::SetUp();
    levelStores().units = std::vector<UnitData>(1);
    UnitData& knight = levelStores().units[0];
    knight.id = "greymarch_knight";
    knight.skeletonPath = "units/greymarch/knight/knight.json";
    knight.unitClass = 6;
    knight.keepsBody = true;
  }
  void TearDown() override {
    // The test retains the unit, so it is released here, before the managers are purged. The
    // pointer is still null if creation failed.
    if (unit) {
      unit->teardown();
      unit->release();
    }
    Unit::clearRegistry();
    NotificationManager::purgeInstance();
    ResourceManager::purgeInstance();
    gxtest::GxHeadlessTest::TearDown();
    levelStores().units.clear();
    gx::GxTextureCache::purgeSharedTextureCache();
    gx::GxFileUtils::purgeFileUtils();
    gx::GxFileUtilsLinux::setResourceRootOverride("");
  }

  /// Pixels of the capture inside a rectangle of the scene (design units), and how many of
  /// them are not the black of the clear colour.
  static int litPixels(const gxtest::CapturedImage& image, const gx::GxRect& area) {
    int lit = 0;
    // The capture has two pixels per design unit, so an area of 480 by 320 scans 960 by 640
    // pixels. Parts of the area beyond the image are skipped.
    for (int y = static_cast<int>(area.getMinY() * 2); y < static_cast<int>(area.getMaxY() * 2); ++y) {
      for (int x = static_cast<int>(area.getMinX() * 2); x < static_cast<int>(area.getMaxX() * 2); ++x) {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
        // Scene y grows upwards while image rows run from the top, so scene row 0 is read from the
        // last image row.
        const unsigned char* pixel = image.at(x, image.height - 1 - y);
        // One channel above 24 is enough to count a pixel, which leaves out nearly black ones.
        lit += pixel[0] > 24 || pixel[1] > 24 || pixel[2] > 24;
      }
    }
    return lit;
  }
  static gx::GxRect offset(const gx::GxRect& box) {
    return gx::GxRect(box.origin.x + kX, box.origin.y + kY, box.size.width, box.size.height);
  }

  Unit* unit = nullptr;
};

TEST_F(UnitVisualCaptureTest, AWalkingKnightAndItsRemainsAreDrawnInTheirBounds) {
  unit = Unit::create(false);
  ASSERT_NE(unit, nullptr);
  unit->retain();
  unit->setDataIndex(0);
  SpineNodeComponent* visual =
      SpineNodeComponent::create(unit, 0, "drawable", "units/greymarch/knight/knight.json", "standard");
  ASSERT_NE(visual, nullptr);
  unit->addComponent(visual);
  UnitMapRepresentation* representation = unit->getMapRepresentation();
  representation->setVisualComponent(visual);
  representation->setPosition(gx::GxPoint(kX, kY));
  ASSERT_NE(representation->getRemainsEffect(), nullptr);
  gx::GxScene* scene = gx::GxScene::create();
  scene->addChild(representation);
  director->runWithScene(scene);

  // The variant is set to 3 before the moving flag, and the clip on track 0 is then "move_03".
  unit->executeTask(TaskData(OBJECT_TASK_VARIANT_CHANGED, 3, -1));
  visual->setStateFlag(BaseVisualComponent::kMoving);
  EXPECT_EQ(visual->getVisual()->getSkeletonNode()->getCurrent(0)->clip().name(), "move_03");
  const gxtest::CapturedImage walking = captureFrames(20);
  const gx::GxRect figure = offset(visual->getVisual()->getSkeletonBoundingBox());
  ASSERT_GT(figure.size.width, 10);
  const int inside = litPixels(walking, figure);
  const int whole = litPixels(walking, gx::GxRect(0, 0, 480, 320));
  // The 4 turns square design units into pixels, and 0.1 asks for a tenth of the box. A box of 40
  // by 60 has 9600 pixels, so more than 960 must be lit.
  EXPECT_GT(inside, figure.size.width * figure.size.height * 4 * 0.1) << "the figure covers its box";
  EXPECT_EQ(inside, whole) << "nothing is drawn outside the figure's box";

  visual->clearStateFlag(BaseVisualComponent::kMoving);
  representation->playDeathAnimation();
  const float die = representation->getRemainsEffect()->getAnimationDuration("die", nullptr);
  ASSERT_GT(die, 0);
  // Runs the whole death clip at 60 frames per second plus 30 more, so the remains have moved on
  // to "idle". A clip of 1.5 seconds gives 120 frames.
  const gxtest::CapturedImage remains = captureFrames(static_cast<int>(die * 60) + 30);
  EXPECT_FALSE(representation->getLivingNode()->isVisible());
  EXPECT_EQ(representation->getRemainsEffect()->getSkeletonNode()->getCurrent(0)->clip().name(), "idle");
  EXPECT_EQ(representation->getParent(), scene);
  const gx::GxRect body = offset(representation->getRemainsBoundingBox());
  EXPECT_GT(litPixels(remains, body), 50) << "the remains lie where the knight stood";
  // The box is part of the scene, so equal counts mean that no lit pixel lies outside it.
  EXPECT_EQ(litPixels(remains, body), litPixels(remains, gx::GxRect(0, 0, 480, 320))) << "the figure is gone";
}

}  // namespace
}  // namespace vorrak
