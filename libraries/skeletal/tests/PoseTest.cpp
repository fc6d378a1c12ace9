/*
 * Checks world transforms, skin changes and picture corners of a pose against positions worked out
 * by hand. Bone values set on a pose reach the world positions through updateWorldTransforms, so
 * the tests call it after a change and before they read the results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestRigs.h"
#include "skeletal/Pose.h"
#include "skeletal/RigReader.h"

namespace {

using skeletal::Pose;

// Reads a rig without an atlas. The check is an EXPECT because gtest's ASSERT macros need a
// function that returns void; callers stop on null themselves.
std::unique_ptr<skeletal::Rig> read(const std::string& json) {
  skeletal::RigReader reader(nullptr);
  std::unique_ptr<skeletal::Rig> rig = reader.read(json);
  EXPECT_TRUE(rig) << reader.error();
  return rig;
}

TEST(PoseTest, WorldTransformsFollowTheParents) {
  std::unique_ptr<skeletal::Rig> rig = read(R"({"bones": [
      {"name": "root", "x": 5, "rotation": 90},
      {"name": "child", "parent": "root", "x": 10, "scaleX": 2},
      {"name": "fixed", "parent": "child", "x": 1, "transform": "onlyTranslation"},
      {"name": "sheared", "parent": "root", "shearX": 90}]})");
  ASSERT_TRUE(rig);
  Pose pose(*rig);
  pose.x = 100;
  pose.updateWorldTransforms();
  const Pose::Bone& child = pose.bones()[1];
  // The root turns a quarter anticlockwise: the child's x axis points up.
  EXPECT_NEAR(child.worldX, 105, 1e-4);
  EXPECT_NEAR(child.worldY, 10, 1e-4);
  EXPECT_NEAR(child.a, 0, 1e-4);
  EXPECT_NEAR(child.c, 2, 1e-4);
  EXPECT_NEAR(child.b, -1, 1e-4);
  const Pose::Bone& fixed = pose.bones()[2];
  // One unit along the child's axis, stretched to two by its scale, adds 2 to the child's height
  // of 10.
  EXPECT_NEAR(fixed.worldY, 12, 1e-4);  // placed along the parent's scaled axis...
  EXPECT_NEAR(fixed.a, 1, 1e-4);        // ...but neither turned nor scaled with it
  EXPECT_NEAR(fixed.c, 0, 1e-4);
  const Pose::Bone& sheared = pose.bones()[3];
  EXPECT_NEAR(sheared.a, -1, 1e-4);  // x axis turned by root and shear together
  // Shear turns the x axis by 90 degrees on top of the root's 90, and the y axis points to 180
  // degrees by the root's turn alone. Both axes thus point left.
  EXPECT_NEAR(sheared.b, -1, 1e-4);
}

// The setup names a head that the default skin lacks, so the slot starts empty but keeps the name.
// That is how choosing "gold" fills it, and how "iron" then swaps the picture. The cape comes from
// the default skin.
TEST(PoseTest, SkinsKeepAttachmentNamesAndFallBackToTheDefaultSkin) {
  std::unique_ptr<skeletal::Rig> rig = read(R"({"bones": [{"name": "root"}],
      "slots": [{"name": "head", "bone": "root", "attachment": "head"}, {"name": "cape", "bone": "root", "attachment": "cape"}],
      "skins": {"default": {"cape": {"cape": {}}},
                "gold": {"head": {"head": {"path": "gold"}}},
                "iron": {"head": {"head": {"path": "iron"}}}}})");
  ASSERT_TRUE(rig);
  Pose pose(*rig);
  EXPECT_EQ(pose.slots()[0].attachment, nullptr);  // only skins hold a head
  EXPECT_NE(pose.slots()[1].attachment, nullptr);
  EXPECT_FALSE(pose.setSkin("bronze"));
  ASSERT_TRUE(pose.setSkin("gold"));
  EXPECT_EQ(pose.slots()[0].attachment->path, "gold");
  ASSERT_TRUE(pose.setSkin("iron"));
  EXPECT_EQ(pose.slots()[0].attachment->path, "iron");
  pose.setAttachment(0, -1);
  EXPECT_EQ(pose.slots()[0].attachment, nullptr);
}

TEST(PoseTest, RegionCornersFollowTheBoneAndBoundsCoverThePictures) {
  std::unique_ptr<skeletal::Atlas> atlas = skeletaltest::testAtlas();
  std::unique_ptr<skeletal::Rig> rig = skeletaltest::figureRig(*atlas);
  ASSERT_TRUE(rig);
  Pose pose(*rig);
  pose.bones()[2].rotation = 90;
  // The rotation was written straight to the bone, so the world transforms must be computed again
  // before corners are read.
  pose.updateWorldTransforms();
  float corners[8];
  pose.computeWorldVertices(*pose.slots()[1].attachment, 1, corners);
  // The arm (32 × 16 centred 16 along the bone) now points up from (10, 50).
  EXPECT_NEAR(corners[0], 18, 1e-4);
  // Unturned, the first corner is (0, −8) from the bone. A quarter turn makes it (8, 0), and
  // adding (10, 50) gives (18, 50).
  EXPECT_NEAR(corners[1], 50, 1e-4);
  EXPECT_NEAR(corners[4], 2, 1e-4);
  EXPECT_NEAR(corners[5], 82, 1e-4);
  const skeletal::Box box = pose.pictureBounds();
  // The box joins the body, x −16..16 and y 20..52, with the turned arm, x 2..18 and y 50..82.
  EXPECT_NEAR(box.minX, -16, 1e-4);
  EXPECT_NEAR(box.maxX, 18, 1e-4);
  EXPECT_NEAR(box.minY, 20, 1e-4);
  EXPECT_NEAR(box.maxY, 82, 1e-4);
}

}  // namespace
