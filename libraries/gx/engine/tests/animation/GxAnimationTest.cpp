/*
 * Tests the animation data object and its frames apart from any action: totals, copying and the
 * element check. A copied animation shares its frame objects with the original, whereas a copied
 * frame gets its own sprite frame and user info. The sprite frames carry names that change on
 * copying, which makes the difference visible.
 */
#include <gtest/gtest.h>

#include "GxAnimationTestSupport.h"
#include "GxEngineTest.h"
#include "animation/GxAnimation.h"
#include "base/GxDictionary.h"

using namespace gx;
using namespace gxtest;

namespace {

class GxAnimationTest : public GxPoolTest {};

TEST_F(GxAnimationTest, TotalsAndDuration) {
  GxAnimation* animation = makeAnimation({{"a", 1}, {"b", 2.5f}}, 0.1f, 3);
  EXPECT_FLOAT_EQ(3.5f, animation->getTotalDelayUnits());
  // 3.5 units * 0.1 s; the three loops are not counted in, unlike in the duration of an animate
  // action.
  EXPECT_FLOAT_EQ(0.35f, animation->getDuration());
  EXPECT_EQ(3u, animation->getLoops());
  EXPECT_EQ(2u, animation->getFrames()->count());
  GxAnimation* empty = GxAnimation::create();
  EXPECT_EQ(1u, empty->getLoops());
  EXPECT_EQ(0u, empty->getFrames()->count());
}

TEST_F(GxAnimationTest, CopySharesTheFramesAndSumsAtCopyTime) {
  GxAnimation* animation = makeAnimation({{"a", 1}, {"b", 2}}, 0.5f, 2);
  animation->setRestoreOriginalFrame(true);
  auto* copy = gxAutorelease(static_cast<GxAnimation*>(animation->copy()));
  EXPECT_TRUE(copy->getRestoreOriginalFrame());
  EXPECT_EQ(2u, copy->getLoops());
  EXPECT_FLOAT_EQ(0.5f, copy->getDelayPerUnit());
  // Alters a frame that both animations hold, so the original reads 4 as well.
  static_cast<GxAnimationFrame*>(copy->getFrames()->objectAtIndex(0))->setDelayUnits(4);
  EXPECT_FLOAT_EQ(4, static_cast<GxAnimationFrame*>(animation->getFrames()->objectAtIndex(0))->getDelayUnits());
  // Still 1 + 2 from the moment of copying; the later change to 4 does not raise it to 6.
  EXPECT_FLOAT_EQ(3, copy->getTotalDelayUnits());
}

TEST_F(GxAnimationTest, OtherElementsAreRefused) {
  GxArray* frames = GxArray::create();
  frames->addObject(TrackedObject::create());
  GxAnimation* animation = nullptr;
  // The animation is created in spite of the failed check, but the wrong element is left out.
  std::string out = captureStdout([&] { animation = GxAnimation::create(frames, 1, 1); });
  EXPECT_NE(std::string::npos, out.find("Assert failed: element type is wrong!"));
  EXPECT_EQ(0u, animation->getFrames()->count());
}

TEST_F(GxAnimationTest, FrameCopyCopiesTheSpriteFrameAndUserInfo) {
  auto* frame = gxAutorelease(new GxAnimationFrame());
  GxDictionary* info = GxDictionary::create();
  frame->initWithSpriteFrame(makeFrame("a"), 2, info);
  auto* copy = gxAutorelease(static_cast<GxAnimationFrame*>(frame->copy()));
  EXPECT_EQ("a'", nameOf(copy->getSpriteFrame()));
  EXPECT_FLOAT_EQ(2, copy->getDelayUnits());
  EXPECT_NE(nullptr, copy->getUserInfo());
  EXPECT_NE(info, copy->getUserInfo());
}

}  // namespace
