#include <gtest/gtest.h>

#include "GxDirector.h"
#include "GxHeadlessTest.h"
#include "labels/GxLabelAtlas.h"
#include "nodes/GxScene.h"
#include "textures/GxTextureCache.h"

namespace {

class GxDirectorStatsTest : public gxtest::GxHeadlessTest {};

TEST_F(GxDirectorStatsTest, LabelsAreCreatedOnceAndDrawnInTheCorner) {
  director->setDisplayStats(true);
  gx::GxLabelAtlas* fps = director->getFPSLabel();
  ASSERT_NE(fps, nullptr);
  ASSERT_NE(director->getDrawsLabel(), nullptr);
  EXPECT_STREQ(director->getSPFLabel()->getString(), "0.000");
  EXPECT_NE(gx::GxTextureCache::sharedTextureCache()->textureForKey("gx_fps_images"), nullptr);
  director->setDisplayStats(true);
  EXPECT_EQ(director->getFPSLabel(), fps);

  director->runWithScene(gx::GxScene::create());
  runFrames(40);  // past half a second of fixed steps: the texts are refreshed
  EXPECT_STRNE(fps->getString(), "00.0");
  // The labels sit in the bottom-left corner: some white pixels there, none in the far corner.
  bool lit = false;
  for (int y = 0; y < 64 && !lit; ++y) {
    for (int x = 0; x < 48 && !lit; ++x) lit = pixelAt(x, y)[0] == 255;
  }
  EXPECT_TRUE(lit);
  EXPECT_EQ(pixelAt(950, 630)[0], 0);
}

}  // namespace
