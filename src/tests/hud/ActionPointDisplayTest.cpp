#include <gtest/gtest.h>

#include "hud/ActionPointDisplay.h"
#include "nodes/GxScene.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "tests/ui/UiTestSupport.h"

namespace vorrak::test {
namespace {

/// Pips of 8 × 6 ("pip") with the alternative frame "skull", in the running scene.
class ActionPointDisplayTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    registerFrame("pip", gx::GxSize(8, 6));
    registerFrame("skull", gx::GxSize(8, 6));
    display = ActionPointDisplay::create("pip", "skull", 0);
    scene->addChild(display);
  }
  std::vector<int> opacities() const {
    std::vector<int> values;
    for (gx::GxSprite* pip : display->getPips()) values.push_back(pip->getOpacity());
    return values;
  }
  static bool shows(gx::GxSprite* pip, const char* frame) {
    return pip->isFrameDisplayed(gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame));
  }

  ActionPointDisplay* display = nullptr;
};

TEST_F(ActionPointDisplayTest, PipsFadeToTheClampedCount) {
  EXPECT_TRUE(display->getContentSize().equals(gx::GxSize(16, 6)));
  EXPECT_EQ(display->getPips()[1]->getPositionX(), 8);
  EXPECT_EQ(opacities(), (std::vector<int>{255, 255}));  // until the first count
  struct Case {
    int count;
    std::vector<int> shown;
  } cases[] = {{-1, {0, 0}}, {1, {255, 0}}, {3, {255, 255}}, {0, {0, 0}}, {2, {255, 255}}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.count);
    display->setCount(row.count);
    stepFor(0.45);
    EXPECT_EQ(opacities(), row.shown);
  }
  // The same count starts no fade on a pip that is already there.
  display->setCount(2);
  EXPECT_EQ(display->getPips()[0]->numberOfRunningActions(), 0u);
}

TEST_F(ActionPointDisplayTest, APreviewBlinksThePipsACostWouldSpendOrGain) {
  display->setCount(2);
  stepFor(0.45);
  display->showPreview(2);
  EXPECT_EQ(display->getPips()[0]->numberOfRunningActions() + display->getPips()[1]->numberOfRunningActions(), 0u);
  display->showPreview(1);
  EXPECT_EQ(display->getPips()[0]->numberOfRunningActions(), 0u);
  EXPECT_EQ(display->getPips()[1]->numberOfRunningActions(), 1u);
  stepFor(1.0);
  EXPECT_EQ(display->getPips()[1]->getOpacity(), 0);  // fading out first
  stepFor(0.5);
  EXPECT_NEAR(display->getPips()[1]->getOpacity(), 127, 30);
  display->clearPreview();  // the blinking stops and the pip goes back to shown
  stepFor(0.45);
  EXPECT_EQ(display->getPips()[1]->getOpacity(), 255);
  EXPECT_EQ(display->getPips()[1]->numberOfRunningActions(), 0u);
}

TEST_F(ActionPointDisplayTest, TheAlternativeModeShowsItsFrameAndIgnoresCounts) {
  display->setCount(0);
  stepFor(0.45);
  display->setAlternativeMode(true);
  EXPECT_EQ(opacities(), (std::vector<int>{255, 255}));
  EXPECT_TRUE(shows(display->getPips()[0], "skull"));
  display->setCount(1);
  display->showPreview(2);
  EXPECT_EQ(display->getPips()[1]->numberOfRunningActions(), 0u);
  display->setAlternativeMode(false);
  EXPECT_TRUE(shows(display->getPips()[1], "pip"));
  EXPECT_EQ(opacities(), (std::vector<int>{255, 255}));

  // Without an alternative frame only the mode changes.
  ActionPointDisplay* plain = ActionPointDisplay::create("pip", "", 0);
  plain->setAlternativeMode(true);
  EXPECT_TRUE(plain->isAlternativeMode());
  EXPECT_TRUE(shows(plain->getPips()[0], "pip"));
}

}  // namespace
}  // namespace vorrak::test
