/*
 * Follows an AttackAnimation from its creation for a caster to its removal from the map. The
 * fixture writes one skeleton with plain and numbered clips, and place puts a new animation on the
 * caster's tile. Tests start a clip by name and direction, then compare the returned seconds and
 * the clip on track 0, or step the clock to see when the object leaves its parent.
 */
#include <gtest/gtest.h>

#include "UnitEffectTestSupport.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "units/AnimatedSpineNode.h"
#include "units/AttackAnimation.h"

namespace vorrak::test {
namespace {

class AttackAnimationTest : public UnitEffectTest {
 protected:
  void SetUp() override {
    UnitEffectTest::SetUp();
    // The clip set covers each way a direction can resolve: a plain name with a numbered sibling,
    // and "beam", which exists only as "beam_00".
    writeSkeleton("effects/bolt.json", {TestClip("impact", 0.8f), TestClip("impact_03", 0.5f), TestClip("beam_00", 0.4f)},
                  false);
    caster = makeFigure(3, 3);
  }

  /// On the map at the caster's tile.
  AttackAnimation* place(int translucent) {
    AttackAnimation* animation = AttackAnimation::create(caster, 7, "drawable", "effects/bolt.json", "default", translucent);
    if (animation) map->addMapObjectAt(3, 3, animation);
    return animation;
  }
  // Reads the entry without a null check, so it may be called only after a clip has started.
  static std::string current(AttackAnimation* animation) {
    return animation->getNode()->getSkeletonNode()->getCurrent(0)->clip().name();
  }

  Unit* caster = nullptr;
};

// The object's time is the clip plus one second: 0.8 + 1 = 1.8 s. It is still on the map at 1.75 s
// and gone at 1.85 s.
TEST_F(AttackAnimationTest, StartedToBeRemovedItLeavesTheMapOneSecondAfterItsEnd) {
  AttackAnimation* animation = place(0);
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->getMapLayer(), 7);
  EXPECT_EQ(animation->getContext()->getParent(), caster->getContext());
  EXPECT_FLOAT_EQ(animation->startAnimationAndRemove("impact", -1), 0.8f);
  // The extra reference keeps the object alive for the checks made after the map has let go of it;
  // release at the end balances it.
  animation->retain();
  step(1.75);
  EXPECT_EQ(animation->getParent(), map);
  step(0.1);
  EXPECT_EQ(animation->getParent(), nullptr);
  EXPECT_FALSE(map->getDrawList().contains(animation));
  animation->release();
}

TEST_F(AttackAnimationTest, AnAnimationTheSkeletonLacksPlaysNothingAndLeavesAfterOneSecond) {
  AttackAnimation* animation = place(0);
  EXPECT_FLOAT_EQ(animation->startAnimationAndRemove("explode", 2), 0.0f);
  EXPECT_EQ(animation->getNode()->getSkeletonNode()->getCurrent(0), nullptr);
  animation->retain();
  step(0.95);
  EXPECT_EQ(animation->getParent(), map);
  step(0.1);
  EXPECT_EQ(animation->getParent(), nullptr);
  animation->release();

  const std::string log = gxtest::captureStdout([this] {
    // Unlike AnimatedSpineNode, whose create gives null for a missing file, this one yields an
    // object without a node, and its calls must cope with that by answering 0.
    AttackAnimation* missing = AttackAnimation::create(caster, 4, "drawable", "effects/none.json", "default", 1);
    ASSERT_NE(missing, nullptr) << "a missing skeleton leaves an object that plays nothing";
    EXPECT_EQ(missing->getNode(), nullptr);
    EXPECT_FLOAT_EQ(missing->startAnimation("impact", -1), 0.0f);
    EXPECT_FLOAT_EQ(missing->getAnimationDuration("impact", -1), 0.0f);
  });
  EXPECT_NE(log.find("effects/none.json"), std::string::npos);
}

// Direction 3 finds "impact_03"; direction 1 has no clip of its own and falls back to "impact";
// both -1 and 0 reach "beam_00".
TEST_F(AttackAnimationTest, DirectionsPickTheirVariantsAndDurationsAreReadWithoutPlaying) {
  struct Row {
    const char* animation;
    int direction;
    const char* played;
    float seconds;
  };
  const Row rows[] = {
      {"impact", 3, "impact_03", 0.5f}, {"impact", 1, "impact", 0.8f}, {"impact", -1, "impact", 0.8f},
      {"beam", -1, "beam_00", 0.4f},    {"beam", 0, "beam_00", 0.4f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.animation) + " " + std::to_string(row.direction));
    // A fresh object for each row keeps track 0 empty until startAnimation, which is what shows
    // that reading a duration plays nothing.
    AttackAnimation* animation = place(0);
    EXPECT_FLOAT_EQ(animation->getAnimationDuration(row.animation, row.direction), row.seconds);
    EXPECT_EQ(animation->getNode()->getSkeletonNode()->getCurrent(0), nullptr) << "not played";
    EXPECT_FLOAT_EQ(animation->startAnimation(row.animation, row.direction), row.seconds);
    EXPECT_EQ(current(animation), row.played);
  }
}

TEST_F(AttackAnimationTest, APreviewIsDrawnAtOpacity64FromItsFirstFrame) {
  AttackAnimation* preview = place(1);
  AttackAnimation* normal = place(0);
  preview->startAnimation("impact", 3);
  normal->startAnimation("impact", 3);
  // Checked before any step, so the opacity has to reach the skeleton at the start; the check
  // after the step shows that playback does not put it back to 255.
  EXPECT_EQ(preview->getNode()->getDisplayedOpacity(), 64);
  EXPECT_EQ(preview->getNode()->getSkeletonNode()->getDisplayedOpacity(), 64);
  EXPECT_EQ(normal->getNode()->getSkeletonNode()->getDisplayedOpacity(), 255);
  step(0.1);
  EXPECT_EQ(preview->getNode()->getSkeletonNode()->getDisplayedOpacity(), 64);
}

}  // namespace
}  // namespace vorrak::test
