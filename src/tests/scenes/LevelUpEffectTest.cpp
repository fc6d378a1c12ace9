/*
 * Checks the level-up effect: the text in its window, the fire bursts, the unfolding of the
 * window, the sound, and the call to its target at the end. Effects are shown in the middle of the
 * scene and run by stepping a test clock. A small target object counts the calls and notes whether
 * the effect was still in the scene at that moment. Times in the tests add up from one stepFor()
 * to the next, counted from the effect's creation.
 */
#include "scenes/LevelUpEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GxDirector.h"
#include "base/GxArray.h"
#include "data/Localization.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxScene.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "tests/scenes/UiSoundRecorder.h"
#include "tests/ui/UiTestSupport.h"

namespace vorrak::test {
namespace level_up_effect_test {

// The level-end screen's part: it is called back once the effect has faded out.
class LevelUpCaller : public gx::GxObject {
 public:
  void done() {
    ++calls;
    // Read during the call itself, since that is the one moment that shows the order: the target
    // is called first and the effect removed after it.
    stillShown = effect && effect->getParent() != nullptr;
  }
  LevelUpEffect* effect = nullptr;
  int calls = 0;
  bool stillShown = false;
};

// The effect with the game's art at twice its size in points: the window is 200 × 44 points.
class LevelUpEffectTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    director->setContentScaleFactor(2);
    solvane::loadSpriteSheet("gfx/reward_screen/effects", nullptr, false);
    getTextTable()["T_GAME_LEVELEND_LEVELUP"] = "You have reached level {LEVEL}!";
  }
  void TearDown() override {
    getTextTable().erase("T_GAME_LEVELEND_LEVELUP");
    director->setContentScaleFactor(1);
    UiTest::TearDown();
  }
  /// At the centre of the window. (An effect never shown would keep itself alive through its
  /// actions.)
  LevelUpEffect* show(LevelUpEffect* made) {
    EXPECT_NE(made, nullptr);
    made->setPosition(gx::GxPoint(240, 160));
    scene->addChild(made, 6);
    // Holds the effect shown last; a later show() replaces it.
    caller.effect = made;
    return made;
  }
  LevelUpEffect* showForLevel(int level) {
    // The cast turns a pointer to a LevelUpCaller method into one to a GxObject method, which is
    // valid because LevelUpCaller derives from GxObject.
    return show(LevelUpEffect::createForLevel(level, &caller, static_cast<gx::SEL_CallFunc>(&LevelUpCaller::done)));
  }

  LevelUpCaller caller;
};

TEST_F(LevelUpEffectTest, TheTextNamesTheLevelAndWrapsInsideTheWindow) {
  LevelUpEffect* effect = showForLevel(12);
  ASSERT_NE(effect->getLabel(), nullptr);
  EXPECT_STREQ(effect->getLabel()->getString(), "You have reached level 12!");
  // The window's 200 points less 5 on either side. The label sits at the window's middle, 200 / 2
  // = 100 and 44 / 2 = 22.
  EXPECT_FLOAT_EQ(effect->getLabel()->getDimensions().width, 190);
  EXPECT_FLOAT_EQ(effect->getLabel()->getPositionX(), 100);
  EXPECT_FLOAT_EQ(effect->getLabel()->getPositionY(), 22);
  // The height of a single line, as a measure for the wrapped text below.
  const float oneLine = show(LevelUpEffect::create("Level up", nullptr, nullptr))->getLabel()->getContentSize().height;

  LevelUpEffect* wordy = show(LevelUpEffect::create(
      "You have reached a level so high that its announcement needs more than one line of the window", nullptr,
      nullptr));
  const gx::GxSize wrapped = wordy->getLabel()->getContentSize();
  EXPECT_LE(wrapped.width, 190 + 4) << "the wrapping width and the font's margin";
  // Half a line more than one line can only come from a second one.
  EXPECT_GT(wrapped.height, oneLine * 1.5f);

  getTextTable().erase("T_GAME_LEVELEND_LEVELUP");
  EXPECT_STREQ(show(LevelUpEffect::createForLevel(3, nullptr, nullptr))->getLabel()->getString(),
               "T_GAME_LEVELEND_LEVELUP")
      << "a missing text shows its key";
}

TEST_F(LevelUpEffectTest, ThreeFireBurstsBurnOnceAndTheWindowUnfoldsAfterThem) {
  LevelUpEffect* effect = showForLevel(2);
  std::vector<gx::GxSprite*> fire;
  gx::GxArray* children = effect->getChildren();
  for (unsigned int i = 0; i < children->count(); ++i) {
    // The cast is unchecked and relies on the effect's direct children being sprites: the three
    // bursts and the window.
    auto* sprite = static_cast<gx::GxSprite*>(children->objectAtIndex(i));
    if (sprite->getZOrder() == 2) fire.push_back(sprite);
  }
  ASSERT_EQ(fire.size(), 3u);
  const float anchors[3] = {1, 0, 0.5f};  // left, right, centre
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(fire[i]->getAnchorPoint().x, anchors[i]);
  gx::GxSprite* window = effect->getWindow();
  // With its anchor at the bottom edge, 44 / 2 = 22 points below the centre, the window unfolds
  // upwards and ends up centred.
  EXPECT_EQ(window->getAnchorPoint().y, 0);
  EXPECT_FLOAT_EQ(window->getPositionY(), -22);

  stepFor(0.75);
  // Three bursts and the window. Eight pictures of 0.1 s last until 0.8 s, so nothing may be gone
  // at 0.75 s.
  EXPECT_EQ(effect->getChildrenCount(), 4u) << "the fire still burns";
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->getScaleY(), 0);
  stepFor(0.2);  // 0.95 s
  EXPECT_EQ(effect->getChildrenCount(), 1u) << "eight frames of 0.1 s, then the fire is gone";
  EXPECT_TRUE(window->isVisible());
  // Caught in the middle of unfolding. The wide bounds leave room for the late start of the
  // actions.
  EXPECT_GT(window->getScaleY(), 0.2f);
  EXPECT_LT(window->getScaleY(), 0.8f);
  stepFor(0.2);  // 1.15 s
  EXPECT_EQ(window->getScaleY(), 1);
}

TEST_F(LevelUpEffectTest, TheTargetIsCalledOnceAfterFourPointOneSecondsAsTheEffectLeaves) {
  LevelUpEffect* effect = showForLevel(5);
  // Keeps the effect alive after the scene lets go of it, so that its parent can still be asked
  // for.
  effect->retain();
  stepFor(3.45);
  EXPECT_EQ(effect->getOpacity(), 255);
  stepFor(0.62);  // 4.07 s
  EXPECT_LT(effect->getOpacity(), 40);
  // Nearly transparent, but the target must wait until the fade is complete.
  EXPECT_EQ(caller.calls, 0);
  stepFor(0.08);  // 4.15 s
  EXPECT_EQ(caller.calls, 1);
  EXPECT_TRUE(caller.stillShown) << "called, then removed";
  EXPECT_EQ(effect->getParent(), nullptr);
  stepFor(1.0);
  EXPECT_EQ(caller.calls, 1);
  effect->release();

  // Without a target it ends all the same.
  show(LevelUpEffect::create("Level up", nullptr, nullptr));
  // Past the end at about 4.1 s. The target and the selector are both null, so the effect has to
  // skip the call and still remove itself.
  stepFor(4.2);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(LevelUpEffectTest, ItPlaysTheLevelUpSoundAtOnce) {
  UiSoundRecorder sounds;
  showForLevel(7);
  double now = 0;
  // Runs beyond the effect's end, so the single sound expected below holds for its whole life.
  while (now < 4.5) {
    step();
    now += 1.0 / 60;
    sounds.poll(now);
  }
  ASSERT_EQ(sounds.started.size(), 1u);
  EXPECT_EQ(sounds.started[0].second, "ui:menu/sfx_rewscreen_animation_levelup");
  EXPECT_LT(sounds.started[0].first, 0.05);
}

TEST_F(LevelUpEffectTest, ACaptureShowsTheFireFirstAndThenTheWrittenWindow) {
  showForLevel(12);
  // Well within the 0.8 s for which the fire burns.
  stepFor(0.3);
  const gxtest::CapturedImage burning = captureFrames(1);
  auto fiery = [](const unsigned char* pixel) { return pixel[0] > 150 && pixel[0] > pixel[2] + 80; };
  // The two areas leave out the 20 points around the centre at x 240, so the side bursts are
  // looked for on their own sides. A hundred pixels are few out of 70 × 40 × 4 = 11200, as flames
  // have gaps.
  EXPECT_GT(countPixels(burning, gx::GxRect(160, 140, 70, 40), fiery), 100) << "left of the centre";
  EXPECT_GT(countPixels(burning, gx::GxRect(250, 140, 70, 40), fiery), 100) << "right of the centre";

  // By now the window has been fully open since 1.15 s, and the fade has not begun: the effect is
  // still opaque at 3.45 s.
  stepFor(1.7);  // 2.0 s
  const gxtest::CapturedImage written = captureFrames(1);
  auto cream = [](const unsigned char* pixel) { return pixel[0] > 200 && pixel[1] > 185 && pixel[2] > 140; };
  auto ink = [](const unsigned char* pixel) { return pixel[0] < 90 && pixel[1] < 90 && pixel[2] < 90; };
  // The window spans x 140 to 340 and y 138 to 182.
  const gx::GxRect inside(150, 141, 180, 38);
  // At scale 2 a point is 4 pixels, so more than half of 180 × 38 × 4 = 27360 must be paper.
  EXPECT_GT(countPixels(written, inside, cream), 180 * 38 * 4 / 2);
  EXPECT_GT(countPixels(written, inside, ink), 20) << "the text";
}

}  // namespace level_up_effect_test
}  // namespace vorrak::test
