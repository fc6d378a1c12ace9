/*
 * Checks the experience bar of the reward screen: its size, the way progress moves the fill, the
 * sound while it counts, the flash when it stops, and the pixels drawn. The fixture makes a fresh
 * bar in the middle of the scene for each test. Counting can be switched by hand with
 * startCountUp() and stopCountUp(), or by the progress action, which starts it, moves the progress
 * and stops it at the end.
 */
#include "scenes/LevelEndXpBar.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/core/audio/AudioPlayer.h"
#include "nodes/GxScene.h"
#include "solvane/gx/ScissorNode.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/scenes/UiSoundRecorder.h"
#include "tests/ui/UiTestSupport.h"

namespace vorrak::test {
namespace level_end_xp_bar_test {

// The bar with the game's art at twice its size in points: the fill is 180 × 12 points.
class LevelEndXpBarTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Set before the bar is made, because the bar takes its size in points from the fill frame.
    director->setContentScaleFactor(2);
    solvane::loadSpriteSheet("gfx/reward_screen/effects", nullptr, false);
    bar = LevelEndXpBar::create();
    // A fatal failure in SetUp() keeps the test body from running, so the tests can use the bar
    // without checking it.
    ASSERT_NE(bar, nullptr);
    bar->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    bar->setPosition(gx::GxPoint(240, 160));
    scene->addChild(bar);
  }
  void TearDown() override {
    director->setContentScaleFactor(1);
    UiTest::TearDown();
  }
  int countUpPlayers() const {
    int found = 0;
    // Counts by name, so other sounds that happen to play do not matter. The comparison adds 1 for
    // a match and 0 otherwise.
    for (zqutil::AudioPlayer* player : zqutil::SoundEngine::getInstance()->getPlayingPlayers())
      found += player->getSoundName() == "menu/sfx_rewscreen_countup_xp";
    return found;
  }

  LevelEndXpBar* bar = nullptr;
};

TEST_F(LevelEndXpBarTest, TheFillFrameSizesTheBarAndItsClip) {
  EXPECT_EQ(bar->getContentSize().width, 180);
  EXPECT_EQ(bar->getContentSize().height, 12);
  EXPECT_EQ(bar->getClip()->getContentSize().width, 180);
  // Anchored at its right edge, the fill's x is the progress in points, and the part left of the
  // bar is hidden by the clip.
  EXPECT_EQ(bar->getFill()->getAnchorPoint().x, 1);
  EXPECT_EQ(bar->getProgress(), 0);
  EXPECT_FALSE(bar->isCounting());
}

TEST_F(LevelEndXpBarTest, ProgressIsClampedAndMovesTheFillsRightEdge) {
  struct Case {
    float asked, progress, x, scaleX;
  };
  // x is the clamped progress × 180, as in 0.25 × 180 = 45. The stretch fits max(1, progress +
  // 0.5): it stays 1 up to one half and reaches 0.8 + 0.5 = 1.3 and 1 + 0.5 = 1.5.
  const Case cases[] = {
      {-0.2f, 0, 0, 1}, {0.25f, 0.25f, 45, 1}, {0.5f, 0.5f, 90, 1}, {0.8f, 0.8f, 144, 1.3f}, {1.7f, 1, 180, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    bar->setProgress(c.asked);
    EXPECT_FLOAT_EQ(bar->getProgress(), c.progress);
    EXPECT_FLOAT_EQ(bar->getFill()->getPositionX(), c.x);
    EXPECT_FLOAT_EQ(bar->getFill()->getPositionY(), 6);
    EXPECT_FLOAT_EQ(bar->getFill()->getScaleX(), c.scaleX);
  }
}

TEST_F(LevelEndXpBarTest, CountingUpPlaysOneSoundAndStoppingFlashesTheFillOnce) {
  UiSoundRecorder sounds;
  bar->startCountUp();
  bar->startCountUp();  // already counting: no second sound
  EXPECT_TRUE(bar->isCounting());
  EXPECT_EQ(countUpPlayers(), 1);
  ASSERT_NE(bar->getCountUpSound(), nullptr);

  bar->stopCountUp();
  EXPECT_FALSE(bar->isCounting());
  EXPECT_EQ(bar->getCountUpSound(), nullptr);
  EXPECT_EQ(countUpPlayers(), 0) << "stopped";
  EXPECT_EQ(bar->getFill()->getOpacity(), 0);
  stepFor(0.5);  // a fade starts a frame late
  // The fade to 255 takes 1 s and loses one frame at the start: (0.5 - 1 / 60) × 255 = 123.
  EXPECT_NEAR(bar->getFill()->getOpacity(), 123, 3);
  bar->stopCountUp();  // not counting: the flash goes on undisturbed
  // In all 1.02 s, just past the 1 s fade and its late frame.
  stepFor(0.52);
  EXPECT_EQ(bar->getFill()->getOpacity(), 255);
  EXPECT_EQ(bar->getFill()->numberOfRunningActions(), 0u);

  // Counting again stops a flash where it is and plays the sound anew.
  bar->startCountUp();
  bar->stopCountUp();
  stepFor(0.25);
  bar->startCountUp();
  // Read right after the restart. The same value a quarter of a second later shows that the fade
  // was stopped and not merely slowed.
  const unsigned char held = bar->getFill()->getOpacity();
  stepFor(0.25);
  EXPECT_EQ(bar->getFill()->getOpacity(), held);
  EXPECT_EQ(countUpPlayers(), 1);

  bar->removeFromParent();  // the screen goes while the bar counts
  // The scene held the bar, so the fixture's pointer must not be used after the removal.
  bar = nullptr;
  EXPECT_EQ(countUpPlayers(), 0) << "its sound goes with it";
}

TEST_F(LevelEndXpBarTest, WithoutTheSoundLoadedTheBarCountsSilently) {
  zqutil::SoundEngine::purgeInstance();  // whatever an earlier test left
  bar->startCountUp();
  // Counting is a state of its own: it goes on, and the stop still flashes, when there is no sound
  // to play.
  EXPECT_TRUE(bar->isCounting());
  EXPECT_EQ(bar->getCountUpSound(), nullptr);
  bar->stopCountUp();
  EXPECT_EQ(bar->getFill()->getOpacity(), 0);
}

TEST_F(LevelEndXpBarTest, TheProgressActionRunsFromTheBarsProgressAndStopsTheCountAtTheEnd) {
  UiSoundRecorder sounds;
  bar->setProgress(0.25f);
  bar->runAction(LevelEndXpBarSetProgress::create(1.0f, 0.75f));
  // A step of no length lets the action start, which already switches counting on before any
  // progress is made.
  step(0);
  EXPECT_TRUE(bar->isCounting());
  EXPECT_EQ(countUpPlayers(), 1);
  stepFor(0.5);
  // Halfway from 0.25 to 0.75.
  EXPECT_NEAR(bar->getProgress(), 0.5f, 0.01f);
  EXPECT_TRUE(bar->isCounting());
  stepFor(0.55);
  EXPECT_FLOAT_EQ(bar->getProgress(), 0.75f);
  EXPECT_FALSE(bar->isCounting());
  EXPECT_EQ(countUpPlayers(), 0);
  EXPECT_LT(bar->getFill()->getOpacity(), 255) << "flashing";

  // Any other target is left alone.
  gx::GxNode* other = gx::GxNode::create();
  scene->addChild(other);
  // The action must check the type of its target, because a plain node has no progress to set.
  other->runAction(LevelEndXpBarSetProgress::create(0.2f, 1.0f));
  stepFor(0.3);
  EXPECT_FLOAT_EQ(bar->getProgress(), 0.75f);
}

TEST_F(LevelEndXpBarTest, ACaptureShowsTheFillUpToItsProgressOverTheDarkBed) {
  bar->setProgress(0.5f);
  const gxtest::CapturedImage image = captureFrames(1);
  // The bar spans x 150 to 330 and y 154 to 166; the bed reaches 4 points further.
  auto blue = [](const unsigned char* pixel) { return pixel[2] > 120 && pixel[2] > pixel[0] + 60; };
  auto dark = [](const unsigned char* pixel) {
    // The lower bound of 20 tells the dark bed from the plain black background.
    return pixel[0] < 90 && pixel[1] < 90 && pixel[2] < 90 && pixel[0] + pixel[1] + pixel[2] > 20;
  };
  // At one half the fill ends at x 150 + 90 = 240. Both areas stay 5 points away from that edge,
  // so its soft pixels do not count.
  const gx::GxRect filled(155, 157, 80, 6);
  const gx::GxRect empty(245, 157, 80, 6);
  EXPECT_EQ(countPixels(image, filled, blue), 80 * 6 * 4);
  EXPECT_EQ(countPixels(image, empty, blue), 0);
  EXPECT_EQ(countPixels(image, empty, dark), 80 * 6 * 4);
  // The fill is 180 points wide and ends at 240, so unclipped it would reach back to x 60 and
  // cover this area.
  EXPECT_EQ(countPixels(image, gx::GxRect(100, 157, 40, 6), blue), 0) << "the clip hides the fill's left part";
}

}  // namespace level_end_xp_bar_test
}  // namespace vorrak::test
