/*
 * Runs GxTextureAtlas against a real GL context, from quad updates through buffer upload to the
 * draw call. The fixture supplies the texture and a program in use, and the tests count draws
 * through the global g_numberOfDraws. Atlases come from the create methods and are not released by
 * the tests; clearing the autorelease pool in TearDown does that.
 */
#include <vector>

#include "GxConfiguration.h"
#include "GxGLTest.h"
#include "GxTestSupport.h"
#include "base/GxAutoreleasePool.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxShaderCache.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureAtlas.h"
#include "textures/GxTextureCache.h"

namespace {

using namespace gx;

/// A current GL context, a 4 × 4 texture and the textured-colour program in use.
class GxTextureAtlasTest : public gxtest::GxGLTest {
 protected:
  void SetUp() override {
    GxGLTest::SetUp();
    GxConfiguration::sharedConfiguration()->gatherGPUInfo();
    const std::vector<unsigned char> pixels(4 * 4 * 4, 255);
    texture = new GxTexture2D();
    texture->initWithData(pixels.data(), kGxTexture2DPixelFormat_RGBA8888, 4, 4, GxSize(4, 4));
    GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTextureColor)->use();
  }
  void TearDown() override {
    // Goes first so that the atlases let go of the texture and their buffers while the context is
    // still current.
    GxAutoreleasePoolStack::sharedStack()->clearAll();
    texture->release();
    GxTextureCache::purgeSharedTextureCache();
    GxShaderCache::purgeSharedShaderCache();
    GxConfiguration::purgeConfiguration();
    GxGLTest::TearDown();
  }

  GxTexture2D* texture = nullptr;
};

gxV3F_C4B_T2F_Quad quadTextureAtlas(float x) {
  // A unit square whose left edge is at x. The braces zero the texture coordinates, which these
  // tests do not check.
  gxV3F_C4B_T2F_Quad q{};
  q.tl.vertices = {x, 1, 0};
  q.bl.vertices = {x, 0, 0};
  q.tr.vertices = {x + 1, 1, 0};
  q.br.vertices = {x + 1, 0, 0};
  q.tl.colors = q.bl.colors = q.tr.colors = q.br.colors = {255, 255, 255, 255};
  return q;
}

TEST_F(GxTextureAtlasTest, DrawUploadsDirtyQuadsInOneCall) {
  GxTextureAtlas* atlas = GxTextureAtlas::createWithTexture(texture, 4);
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->getCapacity(), 4u);
  EXPECT_EQ(atlas->getTexture(), texture);
  // One reference is the fixture's and one the atlas's.
  EXPECT_EQ(texture->retainCount(), 2u);
  const gxV3F_C4B_T2F_Quad a = quadTextureAtlas(0), b = quadTextureAtlas(2);
  atlas->updateQuad(&a, 0);
  atlas->updateQuad(&b, 1);
  // The counter is global and runs on between tests, so only differences from this value mean
  // anything.
  const unsigned int before = g_numberOfDraws;
  atlas->drawQuads();
  EXPECT_EQ(g_numberOfDraws, before + 1);
  EXPECT_FALSE(atlas->isDirty());
  // Zero quads must not reach GL, so the count stays the same.
  atlas->drawNumberOfQuads(0);
  EXPECT_EQ(g_numberOfDraws, before + 1);
  // The arguments are count, then start: this draws only the second quad.
  atlas->drawNumberOfQuads(1, 1);
  EXPECT_EQ(g_numberOfDraws, before + 2);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

  // 3 + 2 = 5 lies past the capacity of 4. The refusal must come before the draw, so the counter
  // stays put.
  EXPECT_EQ(gxtest::captureStdout([&] { atlas->drawNumberOfQuads(2, 3); }),
            "Gx: Assert failed: drawNumberOfQuads: start + count out of bounds\n");
  EXPECT_EQ(g_numberOfDraws, before + 2);
}

TEST_F(GxTextureAtlasTest, ResizeKeepsTheBuffersUsable) {
  GxTextureAtlas* atlas = GxTextureAtlas::createWithTexture(texture, 2);
  const gxV3F_C4B_T2F_Quad a = quadTextureAtlas(0);
  // Index 1 is the last slot of two. Shrinking to one drops it, so the total must fall to 1.
  atlas->updateQuad(&a, 1);
  ASSERT_TRUE(atlas->resizeCapacity(1));
  EXPECT_EQ(atlas->getTotalQuads(), 1u);
  ASSERT_TRUE(atlas->resizeCapacity(8));
  // Index 7 exists only after the growth to 8, so this write and the draw use the resized buffers.
  atlas->updateQuad(&a, 7);
  atlas->drawQuads();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GxTextureAtlasTest, MissingFileGivesNoAtlas) {
  // The caller gets null rather than an atlas without a texture, and the log names the path.
  const std::string log =
      gxtest::captureStdout([&] { EXPECT_EQ(GxTextureAtlas::create("/no/such/file.png", 4), nullptr); });
  EXPECT_NE(log.find("gx: Could not open file: /no/such/file.png"), std::string::npos) << log;
}

}  // namespace
