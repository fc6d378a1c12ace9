#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/ResourceHeadlessTest.h"
#include "GxCaptureSupport.h"
#include "gxextensions/GxSpineSkeletonData.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "nodes/GxScene.h"

namespace {

// The sample swordsman, as the content tool builds it from content/skeletons, drawn headless.
class SampleSkeletonTest : public vorrak::test::ResourceHeadlessTest {};

constexpr float kX = 240, kY = 80, kScale = 1.5f;

/// The captured pixel showing a point given in a bone's space: the node stands at (kX, kY) at
/// scale kScale, and design units are two pixels, rows counted from the top.
const unsigned char* pixelOf(const gxtest::CapturedImage& image, const gx::GxAffineTransform& bone, float x, float y) {
  const float sx = bone.a * x + bone.c * y + bone.tx;
  const float sy = bone.b * x + bone.d * y + bone.ty;
  return image.at(static_cast<int>((kX + sx * kScale) * 2), image.height - static_cast<int>((kY + sy * kScale) * 2));
}

bool isBackground(const unsigned char* rgba) { return rgba[0] < 16 && rgba[1] < 16 && rgba[2] < 16; }

TEST_F(SampleSkeletonTest, SwordsmanStrikesMidAttack) {
  spine::GxSpineSkeletonData* data =
      vorrak::ResourceManager::getInstance()->getSkeletonData("units/sample/swordsman.json");
  ASSERT_NE(data, nullptr);
  spine::GxSpineSkeletonNode* swordsman = spine::GxSpineSkeletonNode::create(data);
  ASSERT_NE(swordsman, nullptr);
  swordsman->setPosition(gx::GxPoint(kX, kY));
  swordsman->setScale(kScale);
  gx::GxScene* scene = gx::GxScene::create();
  scene->addChild(swordsman);
  director->runWithScene(scene);
  swordsman->setAnimation("stand_idle", true);
  const gxtest::CapturedImage idle = captureFrames(10);
  const gx::GxAffineTransform idleSword = swordsman->getBoneTransform("sword");
  std::vector<std::string> events;
  skeletal::Animator::Entry* entry = swordsman->setAnimation("stand_attack", false);
  ASSERT_NE(entry, nullptr);
  entry->setEventListener([&events](int, const skeletal::Event& event) {
    events.push_back(event.name() + ":" + (event.stringValue() ? event.stringValue() : ""));
  });
  // 22 frames of 1/60 s: just past the strike at 0.35 s.
  const gxtest::CapturedImage attack = captureFrames(22);
  EXPECT_EQ(events, std::vector<std::string>{"strike:sword"});
  const gx::GxAffineTransform sword = swordsman->getBoneTransform("sword");
  const gx::GxAffineTransform torso = swordsman->getBoneTransform("torso");

  // The blade, light steel, has swung forward and down, where the idle frame showed nothing.
  const unsigned char* blade = pixelOf(attack, sword, 50, 0);
  EXPECT_GT(blade[0], 150);
  EXPECT_GT(blade[2], 150);
  EXPECT_TRUE(isBackground(pixelOf(idle, sword, 50, 0)));
  EXPECT_FALSE(isBackground(pixelOf(idle, idleSword, 50, 0)));
  EXPECT_TRUE(isBackground(pixelOf(attack, idleSword, 50, 0)));
  // The slash glows warm in front of the body, past the reach of the arm.
  const unsigned char* slash = pixelOf(attack, torso, 14, -70);
  EXPECT_GT(slash[0], 100);
  EXPECT_LT(slash[2], slash[0]);
  EXPECT_TRUE(isBackground(pixelOf(idle, torso, 14, -70)));
  // The hit box stands around the body whatever the sword does.
  EXPECT_TRUE(swordsman->containsPoint(gx::GxPoint(kX, kY + 50 * kScale)));
  EXPECT_FALSE(swordsman->containsPoint(gx::GxPoint(kX + 40 * kScale, kY + 50 * kScale)));
}

}  // namespace
