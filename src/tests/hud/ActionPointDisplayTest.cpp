/*
 * Checks the two action point pips through their opacity, their running actions and the frame they
 * show. A count sets which pips are lit, a preview blinks the pips that differ from that count,
 * and the alternative mode overrides both until it is left. Changes of count fade over time, so a
 * test steps past the fade before it reads an opacity.
 */
#include <gtest/gtest.h>

#include "hud/ActionPointDisplay.h"
#include "nodes/GxScene.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "tests/ui/UiTestSupport.h"

namespace vorrak {
namespace {

class ActionPointDisplayTest : public test::UiTest {
 protected:
  // The frames are registered before the display is created from their names. Two pips of 6 by 4
  // side by side give the content size 12 by 4, with the second pip at x = 6.
  void SetUp() override {
    UiTest::SetUp();
    test::registerFrame("ingame_ap", {6, 4});
    test::registerFrame("death_font_01", {8, 8});
    display = ActionPointDisplay::create("ingame_ap", "death_font_01", 0);
    ASSERT_NE(display, nullptr);
    scene->addChild(display);
  }
  std::pair<int, int> opacities() const { return {display->getPip(0)->getOpacity(), display->getPip(1)->getOpacity()}; }

  ActionPointDisplay* display = nullptr;
};

TEST_F(ActionPointDisplayTest, PipsFadeToTheClampedCount) {
  EXPECT_TRUE(display->getContentSize().equals(gx::GxSize(12, 4)));
  EXPECT_FLOAT_EQ(display->getPip(1)->getPositionX(), 6);
  // Counts below 0 light no pip and counts above 2 light both. The rows share one display, so each
  // fade starts from the state the row before left, which covers fading in both directions.
  const struct {
    int count;
    std::pair<int, int> shown;
  } cases[] = {{-1, {0, 0}}, {1, {255, 0}}, {2, {255, 255}}, {5, {255, 255}}, {0, {0, 0}}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.count);
    display->setCount(row.count);
    stepFor(0.45);
    EXPECT_EQ(opacities(), row.shown);
  }
  // The same count again starts no fade on pips already at their target.
  display->setCount(0);
  EXPECT_EQ(display->getPip(0)->numberOfRunningActions(), 0u);
  EXPECT_EQ(display->getPip(1)->numberOfRunningActions(), 0u);
}

TEST_F(ActionPointDisplayTest, APreviewBlinksOnlyThePointsItWouldChange) {
  display->setCount(1);
  stepFor(0.45);
  // Previewing the count already shown changes no pip, so nothing blinks.
  display->showPreview(1);
  EXPECT_EQ(display->getPip(0)->numberOfRunningActions(), 0u);
  EXPECT_EQ(display->getPip(1)->numberOfRunningActions(), 0u);
  display->showPreview(0);  // the first point would be spent: it fades out first
  stepFor(0.5);
  // The blink is caught somewhere in its cycle, so only a departure from full opacity is certain
  // here, not an exact value.
  EXPECT_LT(display->getPip(0)->getOpacity(), 255);
  EXPECT_EQ(display->getPip(1)->getOpacity(), 0);
  display->clearPreview();
  stepFor(0.45);
  EXPECT_EQ(opacities(), (std::pair<int, int>{255, 0}));
  display->showPreview(2);  // the second point would be gained: it fades in first
  stepFor(0.5);
  EXPECT_GT(display->getPip(1)->getOpacity(), 0);
}

TEST_F(ActionPointDisplayTest, AlternativeModeShowsItsFrameAndIgnoresTheCount) {
  gx::GxSpriteFrameCache* frames = gx::GxSpriteFrameCache::sharedSpriteFrameCache();
  display->setCount(0);
  stepFor(0.45);
  display->setAlternativeMode(true);
  // Read without a step in between: the mode lights both pips at once instead of fading them.
  EXPECT_EQ(opacities(), (std::pair<int, int>{255, 255}));
  EXPECT_TRUE(display->getPip(0)->isFrameDisplayed(frames->spriteFrameByName("death_font_01")));
  display->setCount(0);
  display->showPreview(2);
  stepFor(0.45);
  EXPECT_EQ(opacities(), (std::pair<int, int>{255, 255}));
  display->setAlternativeMode(false);
  EXPECT_TRUE(display->getPip(1)->isFrameDisplayed(frames->spriteFrameByName("ingame_ap")));
  // Leaving the mode swaps the frames back but does not itself darken the pips, even though the
  // count was set to 0 meanwhile.
  EXPECT_EQ(opacities(), (std::pair<int, int>{255, 255}));

  ActionPointDisplay* plain = ActionPointDisplay::create("ingame_ap", "", 0);
  plain->setAlternativeMode(true);
  EXPECT_TRUE(plain->isAlternativeMode());
  EXPECT_TRUE(plain->getPip(0)->isFrameDisplayed(frames->spriteFrameByName("ingame_ap")));
}

TEST_F(ActionPointDisplayTest, TheWholeDisplayFadesOutAndIn) {
  display->fadeOut();
  stepFor(0.55);
  EXPECT_EQ(display->getOpacity(), 0);
  display->fadeIn();
  stepFor(0.55);
  EXPECT_EQ(display->getOpacity(), 255);
}

}  // namespace
}  // namespace vorrak
