/*
 * Steps the new-abilities effect through its roughly five seconds and checks what it looks like at
 * chosen moments. The fixture loads the real art at scale factor 2, and `show` puts an effect in
 * the scene with `Caller` as its callback target. Tests then advance the clock with `stepFor` and
 * read the button, banner, clip and glow through getters. One test drives the progress action by
 * hand, and the last one checks rendered pixels.
 */
#include "hud/NewAbilitiesEffect.h"

#include <gtest/gtest.h>

#include <vector>

#include "GxDirector.h"
#include "base/GxArray.h"
#include "data/AbilityProgress.h"
#include "nodes/GxScene.h"
#include "solvane/gx/ScissorNode.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "tests/ui/UiTestSupport.h"

namespace {

using vorrak::NewAbilitiesEffect;

// The level-end scene's part: it is called back once the effect has faded out.
class Caller : public gx::GxObject {
 public:
  void done() {
    ++calls;
    // The parent is read inside the callback, so the flag records whether the effect was still in
    // the scene at that moment, whatever happens to it afterwards.
    stillShown = effect && effect->getParent() != nullptr;
  }
  NewAbilitiesEffect* effect = nullptr;
  int calls = 0;
  bool stillShown = false;
};

// The effect as the level end shows it, with the game's art at twice its size in points.
class NewAbilitiesEffectTest : public vorrak::test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    director->setContentScaleFactor(2);
    solvane::loadSpriteSheet("gfx/reward_screen/effects", nullptr, false);
  }
  void TearDown() override {
    director->setContentScaleFactor(1);
    UiTest::TearDown();
  }
  NewAbilitiesEffect* show(const std::vector<vorrak::AbilityProgress>& abilities) {
    NewAbilitiesEffect* made =
        NewAbilitiesEffect::create(abilities, &caller, static_cast<gx::SEL_CallFunc>(&Caller::done));
    // The capture test's coordinates are worked out from this position.
    made->setPosition(gx::GxPoint(200, 160));
    scene->addChild(made, 6);
    // Set before any time passes; with a null effect `done` would record `stillShown` as false.
    caller.effect = made;
    return made;
  }
  static bool shows(gx::GxSprite* sprite, const char* frame) {
    return sprite->isFrameDisplayed(gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame));
  }

  Caller caller;
};

TEST_F(NewAbilitiesEffectTest, TheCallbackComesOnceAtFiveSecondsBeforeTheEffectLeaves) {
  NewAbilitiesEffect* effect = show({vorrak::AbilityProgress("fireball")});
  // The effect leaves the scene during this test, so it needs a reference of its own for the later
  // `getParent` call.
  effect->retain();
  stepFor(4.9);
  EXPECT_EQ(caller.calls, 0);
  EXPECT_LT(effect->getOpacity(), 255);
  // Reaches 5.05 s, just past the end, while the check at 4.9 s found the fade already under way.
  stepFor(0.15);
  EXPECT_EQ(caller.calls, 1);
  EXPECT_TRUE(caller.stillShown);
  EXPECT_EQ(effect->getParent(), nullptr);
  stepFor(1.0);
  EXPECT_EQ(caller.calls, 1);
  effect->release();
}

TEST_F(NewAbilitiesEffectTest, WithoutATargetTheEffectStillEndsAndLeaves) {
  NewAbilitiesEffect* effect = NewAbilitiesEffect::create({}, nullptr, nullptr);
  scene->addChild(effect);
  stepFor(5.1);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(NewAbilitiesEffectTest, TheButtonAppearsTurnsToTheUpgradeLookAndTheBannerUnrolls) {
  // The three stops are at 0.9, 1.6 and 2.5 seconds.
  NewAbilitiesEffect* effect = show({});  // the look does not depend on the list
  gx::GxSprite* button = effect->getButton();
  EXPECT_EQ(button->getContentSize().width, 64);
  stepFor(0.9);
  EXPECT_FALSE(button->isVisible());
  stepFor(0.7);
  EXPECT_TRUE(button->isVisible());
  EXPECT_EQ(button->getOpacity(), 255);
  EXPECT_TRUE(shows(button, "new_ability_upgrade_button"));
  EXPECT_NE(effect->getClip(), nullptr);
  EXPECT_EQ(effect->getBanner()->getParent(), effect->getClip());

  stepFor(0.9);  // 2.5 s: unrolled
  EXPECT_EQ(effect->getClip(), nullptr);
  EXPECT_EQ(effect->getBanner()->getParent(), effect);
  // A quarter of half the button's width of 64: 32 × 0.25 = 8. The content lies 100 further left,
  // at 8 − 100 = −92.
  EXPECT_FLOAT_EQ(effect->getBanner()->getPositionX(), 32 * 0.25f);
  EXPECT_FLOAT_EQ(effect->getContent()->getPositionX(), 32 * 0.25f - 100);
  EXPECT_EQ(effect->getBanner()->getOpacity(), 255);
  EXPECT_GT(effect->getGlow()->getOpacity(), 0);
}

TEST_F(NewAbilitiesEffectTest, WithoutTheUpgradeFrameTheButtonStaysGreen) {
  // Removed before the effect is made, so the upgrade look cannot be found at any point of its
  // run.
  gx::GxSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrameByName("new_ability_upgrade_button");
  NewAbilitiesEffect* effect = show({});
  stepFor(2.0);
  EXPECT_TRUE(shows(effect->getButton(), "new_ability_green_button"));
}

TEST_F(NewAbilitiesEffectTest, TheRoundGlowPopsInAtSixTenths) {
  NewAbilitiesEffect* effect = show({});
  gx::GxNode* glow = nullptr;
  // The glow is found by the frame it displays among the content's children; the cast skips
  // children that are not sprites.
  for (unsigned int i = 0; i < effect->getContent()->getChildrenCount(); ++i) {
    auto* sprite = dynamic_cast<gx::GxSprite*>(effect->getContent()->getChildren()->objectAtIndex(i));
    if (sprite && shows(sprite, "new_char_round_glow")) glow = sprite;
  }
  ASSERT_NE(glow, nullptr);
  stepFor(0.75);
  EXPECT_TRUE(glow->isVisible());
  EXPECT_GT(glow->getScale(), 0.2f);
}

TEST_F(NewAbilitiesEffectTest, TheProgressActionStartsOverAndStopsOnceFinished) {
  NewAbilitiesEffect* effect = show({});
  // Stops the effect's own timeline, so that only the hand-driven action moves the content.
  effect->stopAllActions();
  vorrak::ActionNewAbilitiesEffectProgress* progress = vorrak::ActionNewAbilitiesEffectProgress::create(0.7f);
  progress->startWithTarget(effect);
  progress->update(0.5f);
  // Both offsets scale with progress: 4 − 50 = −46 at one half.
  EXPECT_FLOAT_EQ(effect->getContent()->getPositionX(), 0.5f * 8 - 0.5f * 100);
  progress->update(1.0f);
  EXPECT_EQ(effect->getClip(), nullptr);
  progress->update(0.25f);  // finished: nothing moves
  EXPECT_FLOAT_EQ(effect->getContent()->getPositionX(), 8 - 100);
  // Starting again clears the finished state, so 0.25 now counts and gives 2 − 25 = −23, even
  // though the clip has already been removed.
  progress->startWithTarget(effect);
  progress->update(0.25f);
  EXPECT_FLOAT_EQ(effect->getContent()->getPositionX(), 0.25f * 8 - 0.25f * 100);
}

TEST_F(NewAbilitiesEffectTest, ACaptureAtTwoAndAHalfSecondsShowsTheButtonBesideTheUnrolledBanner) {
  show({vorrak::AbilityProgress("fireball")});
  // Holds back a sixtieth of a second for the one frame that the capture draws.
  stepFor(2.5 - 1.0 / 60);
  const gxtest::CapturedImage image = captureFrames(1);
  ASSERT_EQ(image.width, 960);
  // Design points to pixel rows (top first): two pixels a point.
  auto at = [&image](float x, float y) { return image.at(static_cast<int>(x * 2), image.height - 1 - static_cast<int>(y * 2)); };
  // The button, now in its gold upgrade look, centred at x = 200 − 92 = 108: gold left of its arrow.
  const unsigned char* gold = at(108 - 18, 160);
  EXPECT_GT(gold[0], 120);
  EXPECT_GT(gold[0], gold[2] + 50);
  // The banner spans x 108 to 308 and y 138 to 182: mostly cream with the title's dark text.
  int cream = 0, dark = 0, samples = 0;
  // Starts right of the button, which ends at 108 + 32 = 140. The grid has 50 columns and 13 rows,
  // so 650 samples, of which more than 325 must be cream.
  for (float x = 150; x < 300; x += 3) {
    for (float y = 141; y < 180; y += 3) {
      const unsigned char* pixel = at(x, y);
      ++samples;
      if (pixel[0] > 200 && pixel[1] > 185 && pixel[2] > 140) ++cream;
      if (pixel[0] < 90 && pixel[1] < 90 && pixel[2] < 90) ++dark;
    }
  }
  EXPECT_GT(cream, samples / 2);
  EXPECT_GT(dark, 0);
  // Right of the banner and above it nothing is drawn.
  const unsigned char* beyond = at(330, 160);
  // The sum of the three channels leaves a little room above pure black.
  EXPECT_LT(beyond[0] + beyond[1] + beyond[2], 30);
  const unsigned char* above = at(208, 230);
  EXPECT_LT(above[0] + above[1] + above[2], 30);
}

}  // namespace
