#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../sprite_nodes/GxSpriteTestSupport.h"
#include "layers/GxLayerColor.h"
#include "nodes/GxScene.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxQuadBatch.h"
#include "shaders/GxShaderCache.h"
#include "sprite_nodes/GxSprite.h"

namespace {

using gx::GxScene;
using gx::GxSprite;
using gx::GxTexture2D;

// Builds a scene into the given root; the textures are made by the fixture.
using SceneBuilder = std::function<void(gx::GxNode* root, GxTexture2D* red, GxTexture2D* blue)>;

struct BatchCase {
  std::string name;
  SceneBuilder build;
  unsigned int collectedDraws;  ///< draw calls when sprites are collected
  unsigned int aloneDraws;      ///< draw calls when each sprite draws alone
  /// Pixels that may differ: a turned sprite's corners taken to eye space on the CPU can round
  /// apart from the GPU's, which moves a pixel on its edges in or out.
  long edgePixels = 0;
};

class GxQuadBatchTest : public gxtest::GxSpriteTest, public testing::WithParamInterface<BatchCase> {
 protected:
  void TearDown() override {
    gx::gxSetQuadBatching(true);
    GxSpriteTest::TearDown();
  }

  struct Frame {
    gxtest::CapturedImage image;
    unsigned int draws = 0;
  };

  // The scene's second frame, drawn with sprites collected or each alone.
  Frame draw(const SceneBuilder& build, bool collected) {
    gx::gxSetQuadBatching(collected);
    GxScene* scene = GxScene::create();
    build(scene, solidTexture(8, 8, {255, 0, 0, 255}), solidTexture(8, 8, {0, 0, 255, 160}));
    if (director->getRunningScene())
      director->replaceScene(scene);
    else
      director->runWithScene(scene);
    EXPECT_EQ(runFrames(1), 1);
    Frame frame;
    gx::g_numberOfDraws = 0;
    frame.image = captureFrames(1);
    frame.draws = gx::g_numberOfDraws;
    return frame;
  }
};

// A sprite of `texture` at (x, y) design units, turned and scaled so that the batch's own
// transform of its corners is what is checked.
GxSprite* addSprite(gx::GxNode* parent, GxTexture2D* texture, float x, float y, float degrees = 0, float scale = 1) {
  GxSprite* sprite = GxSprite::createWithTexture(texture);
  sprite->setPosition(gx::GxPoint(x, y));
  sprite->setRotation(degrees);
  sprite->setScale(scale);
  parent->addChild(sprite);
  return sprite;
}

TEST_P(GxQuadBatchTest, DrawsWhatEachSpriteAloneDrawsInFewerCalls) {
  const BatchCase& c = GetParam();
  const Frame alone = draw(c.build, false);
  const Frame collected = draw(c.build, true);
  EXPECT_EQ(alone.draws, c.aloneDraws);
  EXPECT_EQ(collected.draws, c.collectedDraws);
  ASSERT_EQ(collected.image.pixels.size(), alone.image.pixels.size());
  long differing = 0;
  for (size_t i = 0; i < alone.image.pixels.size(); i += 4)
    if (std::memcmp(&alone.image.pixels[i], &collected.image.pixels[i], 4) != 0) ++differing;
  EXPECT_LE(differing, c.edgePixels) << "the same pixels either way";
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, GxQuadBatchTest,
    testing::Values(
        BatchCase{"OneTextureTurnedAndScaled",
                  [](gx::GxNode* root, GxTexture2D* red, GxTexture2D*) {
                    for (int i = 0; i < 40; ++i)
                      addSprite(root, red, 20.0f + 11 * i, 40.0f + 5 * (i % 7), 9.0f * i, 0.5f + 0.1f * (i % 5));
                  },
                  1, 40, 12},
        // Overlapping sprites of two textures alternate: no draw may take a later sprite
        // under an earlier one.
        BatchCase{"AlternatingTexturesKeepTheirOrder",
                  [](gx::GxNode* root, GxTexture2D* red, GxTexture2D* blue) {
                    for (int i = 0; i < 6; ++i) addSprite(root, i % 2 ? blue : red, 100.0f + 3 * i, 100, 0, 4);
                  },
                  6, 6},
        BatchCase{"RunsOfOneTextureShareADraw",
                  [](gx::GxNode* root, GxTexture2D* red, GxTexture2D* blue) {
                    for (int i = 0; i < 9; ++i) addSprite(root, i < 4 || i > 6 ? red : blue, 50.0f + 9 * i, 60, 0, 2);
                  },
                  3, 9},
        // Another node's draw between sprites ends the run before it.
        BatchCase{"AnotherDrawInBetween",
                  [](gx::GxNode* root, GxTexture2D* red, GxTexture2D*) {
                    addSprite(root, red, 40, 40, 0, 3);
                    addSprite(root, red, 60, 40, 0, 3);
                    gx::GxLayerColor* layer = gx::GxLayerColor::create({0, 255, 0, 128}, 50, 50);
                    layer->setPosition(gx::GxPoint(45, 30));
                    root->addChild(layer);
                    addSprite(root, red, 80, 40, 0, 3);
                  },
                  3, 4},
        BatchCase{"ADifferentBlendSplits",
                  [](gx::GxNode* root, GxTexture2D* red, GxTexture2D*) {
                    addSprite(root, red, 40, 40);
                    addSprite(root, red, 50, 40)->setBlendFunc({GL_SRC_ALPHA, GL_ONE});
                    addSprite(root, red, 60, 40);
                  },
                  3, 3},
        // Sprites of no area (empty holders, a scale of 0) draw nothing and end no run.
        BatchCase{"SpritesOfNoAreaDoNotSplit",
                  [](gx::GxNode* root, GxTexture2D* red, GxTexture2D* blue) {
                    addSprite(root, red, 40, 40, 0, 3);
                    GxSprite* holder = GxSprite::create();
                    holder->setPosition(gx::GxPoint(50, 40));
                    root->addChild(holder);
                    addSprite(root, red, 60, 40, 0, 3);
                    addSprite(root, blue, 70, 40, 30, 3)->setScaleX(0);
                    addSprite(root, blue, 80, 40, 0, 3)->setScaleY(0);
                    addSprite(root, red, 90, 40, 0, 3);
                  },
                  1, 6},
        // Only programs that place vertices by the combined matrix alone are collected.
        BatchCase{"AProgramNotMarkedDrawsAlone",
                  [](gx::GxNode* root, GxTexture2D* red, GxTexture2D*) {
                    addSprite(root, red, 40, 40);
                    addSprite(root, red, 50, 40)->setShaderProgram(
                        gx::GxShaderCache::sharedShaderCache()->programForKey(gx::kGxShader_PositionTextureA8Color));
                    addSprite(root, red, 60, 40);
                    addSprite(root, red, 70, 40);
                  },
                  3, 4},
        // Children draw in their parent's space: the batch takes each to eye space itself.
        BatchCase{"NestedTransforms",
                  [](gx::GxNode* root, GxTexture2D* red, GxTexture2D*) {
                    GxSprite* parent = addSprite(root, red, 240, 160, 30, 2);
                    for (int i = 0; i < 5; ++i) addSprite(parent, red, 4.0f * i, 10, -20.0f * i, 0.5f);
                  },
                  1, 6, 12},
        // 16-bit indices address 16,383 quads: more take a second draw.
        BatchCase{"MoreQuadsThanIndicesAddress",
                  [](gx::GxNode* root, GxTexture2D* red, GxTexture2D*) {
                    for (int i = 0; i < 16500; ++i) addSprite(root, red, static_cast<float>(i % 480), i / 480.0f * 9, 0, 0.2f);
                  },
                  2, 16500}),
    [](const testing::TestParamInfo<BatchCase>& info) { return info.param.name; });

}  // namespace
