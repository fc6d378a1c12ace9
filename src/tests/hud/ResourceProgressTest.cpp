/*
 * Checks how ResourceProgress turns a value into the fill of its two bars and how a pending gain
 * or loss is split between them. The fixture puts one node on the scene with a margin of 0.035 and
 * immediate animation, so fills can be read right after a call. Only the preview's opacity needs
 * time to pass, which the second test supplies with stepFor.
 */
#include <gtest/gtest.h>

#include "../ui/UiTestSupport.h"
#include "gxextensions/GxProgressSprite.h"
#include "hud/ResourceProgress.h"
#include "nodes/GxScene.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace vorrak::test {
namespace {

class ResourceProgressTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    registerFrame("bar", gx::GxSize(40, 76));
    lower = registerFrame("lower", gx::GxSize(40, 76));
    higher = registerFrame("higher", gx::GxSize(40, 76));
    progress = ResourceProgress::create("bar", "lower", "higher");
    progress->setMargin(0.035f);
    progress->setAnimation(GxProgressSprite::kImmediate);
    scene->addChild(progress);
  }

  ResourceProgress* progress = nullptr;
  gx::GxSpriteFrame* lower = nullptr;
  gx::GxSpriteFrame* higher = nullptr;
};

TEST_F(ResourceProgressTest, TheFillLeavesTheMarginsToTheFrame) {
  // The expected fill is margin + value * (1 - 2 * margin), so 0.25 gives 0.035 + 0.25 * 0.93 =
  // 0.2675. From 1 - margin upwards the bar counts as full, and at zero or below it is empty,
  // without the margin.
  struct Row {
    float value, fill;
  } rows[] = {{1, 1}, {0.965f, 1}, {0.97f, 1}, {0.5f, 0.5f}, {0.25f, 0.2675f}, {0.01f, 0.0443f}, {0, 0}, {-1, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_NEAR(ResourceProgress::displayedFill(row.value, 0.035f), row.fill, 1e-5f);
  }
  progress->setValue(0.25f);
  EXPECT_NEAR(progress->getBar()->getProgress(), 0.2675f, 1e-5f);
  EXPECT_NEAR(progress->getPreviewBar()->getProgress(), 0.2675f, 1e-5f);
  EXPECT_FLOAT_EQ(progress->getValue(), 0.25f);
}

TEST_F(ResourceProgressTest, AGainFillsThePreviewAndALossLowersTheBar) {
  progress->setValue(0.5f);
  progress->showPreview(0.75f);
  EXPECT_NEAR(progress->getBar()->getProgress(), 0.5f, 1e-5f);
  EXPECT_NEAR(progress->getPreviewBar()->getProgress(), ResourceProgress::displayedFill(0.75f, 0.035f), 1e-5f);
  EXPECT_TRUE(progress->getPreviewBar()->isFrameDisplayed(higher));
  EXPECT_TRUE(progress->getPreviewBar()->isVisible());

  // Setting the value again puts both bars back at 0.5. For a loss the roles swap: the bar drops
  // to the announced value at once while the preview bar keeps the old one.
  progress->setValue(0.5f);
  progress->showPreview(0.25f);
  EXPECT_NEAR(progress->getBar()->getProgress(), 0.2675f, 1e-5f);
  EXPECT_NEAR(progress->getPreviewBar()->getProgress(), 0.5f, 1e-5f);
  EXPECT_TRUE(progress->getPreviewBar()->isFrameDisplayed(lower));
  EXPECT_FLOAT_EQ(progress->getPreviewValue(), 0.25f);

  // The preview pulses: out over a second, back in over the next.
  stepFor(1.0);
  EXPECT_LT(progress->getPreviewBar()->getOpacity(), 10);
  stepFor(1.0);
  EXPECT_GT(progress->getPreviewBar()->getOpacity(), 245);
  // The end of the preview fades it away.
  progress->setValue(0.5f);
  stepFor(0.7);
  EXPECT_EQ(progress->getPreviewBar()->getOpacity(), 0);
}

}  // namespace
}  // namespace vorrak::test
