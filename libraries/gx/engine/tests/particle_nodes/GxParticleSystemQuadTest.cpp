/*
 * Tests the particle system that draws its particles as textured quads. Most tests build a system,
 * step it with update and read the corners, colours and texture coordinates straight from its
 * quads, or from the atlas when it sits in a batch. Others change the particle total, and the last
 * two check drawing by means of the global draw counter. The sun is also captured to a PNG file
 * and read back.
 */
#include <gtest/gtest.h>

#include <string>

#include "GxCaptureSupport.h"
#include "GxHeadlessTest.h"
#include "GxTempDir.h"
#include "GxTestSupport.h"
#include "nodes/GxScene.h"
#include "particle_nodes/GxParticleBatchNode.h"
#include "particle_nodes/GxParticleExamples.h"
#include "particle_nodes/GxParticleSystemQuad.h"
#include "shaders/GxDrawCounter.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureAtlas.h"
#include "textures/GxTextureCache.h"

using gx::GxParticleSystemQuad;

namespace {

class GxParticleSystemQuadTest : public gxtest::GxHeadlessTest {
 protected:
  void SetUp() override {
    // The texture cache is shared across tests, so it is emptied before the setup as well as after
    // the teardown, and no test meets textures that an earlier one loaded.
    gx::GxTextureCache::purgeSharedTextureCache();
    gxtest::GxHeadlessTest::SetUp();
  }
  void TearDown() override {
    gxtest::GxHeadlessTest::TearDown();
    gx::GxTextureCache::purgeSharedTextureCache();
  }

  /// One particle of constant size, colour and spin, standing still at the emitter.
  GxParticleSystemQuad* oneParticle(float size, float spin, gx::gxColor4F color) {
    GxParticleSystemQuad* system = GxParticleSystemQuad::create();
    system->setTotalParticles(1);
    system->setLife(10);
    system->setStartSize(size);
    system->setEndSize(gx::kGxParticleStartSizeEqualToEndSize);
    system->setStartSpin(spin);
    system->setEndSpin(spin);
    system->setStartColor(color);
    system->setEndColor(color);
    system->setPositionType(gx::kGxPositionTypeGrouped);
    system->addParticle();
    // A zero step writes the quad without using up any of the particle's life, so callers can read
    // getQuads at once.
    system->update(0);
    return system;
  }
};

// The tolerance is needed because turned corners are computed in floating point and may miss the
// whole numbers slightly.
void expectVertex(const gx::gxVertex3F& v, float x, float y) {
  EXPECT_NEAR(v.x, x, 1e-4);
  EXPECT_NEAR(v.y, y, 1e-4);
}

TEST_F(GxParticleSystemQuadTest, SquaresAroundTheParticleTurnClockwiseWithSpin) {
  GxParticleSystemQuad* still = oneParticle(10, 0, {1, 1, 1, 1});
  const gx::gxV3F_C4B_T2F_Quad& q = still->getQuads()[0];
  expectVertex(q.bl.vertices, -5, -5);
  expectVertex(q.br.vertices, 5, -5);
  expectVertex(q.tl.vertices, -5, 5);
  expectVertex(q.tr.vertices, 5, 5);

  // A quarter turn clockwise takes (x, y) to (y, -x): the bottom left corner (-5, -5) lands on
  // (-5, 5), the top left (-5, 5) on (5, 5).
  GxParticleSystemQuad* turned = oneParticle(10, 90, {1, 1, 1, 1});
  const gx::gxV3F_C4B_T2F_Quad& t = turned->getQuads()[0];
  expectVertex(t.bl.vertices, -5, 5);
  expectVertex(t.tl.vertices, 5, 5);
  expectVertex(t.tr.vertices, 5, -5);
  expectVertex(t.br.vertices, -5, -5);
}

TEST_F(GxParticleSystemQuadTest, ColourIsMultipliedByAlphaOnlyWithOpacityModifyRGB) {
  GxParticleSystemQuad* system = oneParticle(4, 0, {1, 0.5f, 0, 0.5f});
  // Channels are scaled by 255 and cut off, not rounded: 0.5 gives 127.5 and so 127.
  gx::gxColor4B c = system->getQuads()[0].tl.colors;
  EXPECT_EQ(c.r, 255);
  EXPECT_EQ(c.g, 127);
  EXPECT_EQ(c.a, 127);
  system->setOpacityModifyRGB(true);
  // The quads change only when they are written again, hence this update. Red is now 1 * 0.5 *
  // 255, cut to 127, and green 0.5 * 0.5 * 255 = 63.75, cut to 63.
  system->update(0);
  c = system->getQuads()[0].br.colors;
  EXPECT_EQ(c.r, 127);
  EXPECT_EQ(c.g, 63);
  EXPECT_EQ(c.b, 0);
  EXPECT_EQ(c.a, 127);
}

TEST_F(GxParticleSystemQuadTest, TextureCoordinatesCoverTheTextureTopRowsAtTheTop) {
  GxParticleSystemQuad* fire = gx::GxParticleFire::create();
  ASSERT_NE(fire->getTexture(), nullptr);
  // The last of fire's 250 quads: the coordinates are there before any particle has been emitted.
  const gx::gxV3F_C4B_T2F_Quad& q = fire->getQuads()[249];
  EXPECT_FLOAT_EQ(q.tl.texCoords.u, 0);
  EXPECT_FLOAT_EQ(q.tl.texCoords.v, 0);
  EXPECT_FLOAT_EQ(q.br.texCoords.u, 1);
  EXPECT_FLOAT_EQ(q.br.texCoords.v, 1);
  fire->unscheduleUpdate();
}

TEST_F(GxParticleSystemQuadTest, GrowingTheTotalResetsAndKeepsTheLimit) {
  GxParticleSystemQuad* system = GxParticleSystemQuad::create();
  system->setLife(5);
  system->addParticle();
  system->setTotalParticles(400);
  EXPECT_EQ(system->getTotalParticles(), 400u);
  system->update(0.1f);
  EXPECT_EQ(system->getParticleCount(), 0u);  // reset: the live particle died
  // A total above the maximum is lowered to it and reported, not refused.
  const std::string out = gxtest::captureStdout([&] { system->setTotalParticles(20000); });
  EXPECT_EQ(system->getTotalParticles(), gx::kGxParticleMaxCount);
  EXPECT_NE(out.find("limited to 16384"), std::string::npos);
  system->setTotalParticles(10);
  EXPECT_EQ(system->getTotalParticles(), 10u);
}

TEST_F(GxParticleSystemQuadTest, GrowingKeepsTheTextureRectangleOnEveryQuad) {
  GxParticleSystemQuad* fire = gx::GxParticleFire::create();
  gx::GxTexture2D* texture = fire->getTexture();
  ASSERT_NE(texture, nullptr);
  const float wide = static_cast<float>(texture->getPixelsWide());
  const gx::GxSize size = texture->getContentSize();
  // Only the left half of the texture is used, so the right edge has u = half the width over the
  // pixel width; with both widths at 32 that is 16 / 32 = 0.5.
  fire->setTextureWithRect(texture, gx::GxRect(0, 0, size.width / 2, size.height));
  fire->setTotalParticles(fire->getTotalParticles() + 100);
  // The first quad existed before the growth, while the last is one of the 100 new ones.
  for (unsigned int i : {0u, fire->getTotalParticles() - 1}) {
    SCOPED_TRACE(i);
    const gx::gxV3F_C4B_T2F_Quad& q = fire->getQuads()[i];
    EXPECT_FLOAT_EQ(q.tl.texCoords.u, 0);
    EXPECT_FLOAT_EQ(q.br.texCoords.u, size.width / 2 / wide);
    EXPECT_GT(q.br.texCoords.v, 0);
  }
  fire->unscheduleUpdate();

  // In a batch the new quads are the atlas's.
  GxParticleSystemQuad* batched = gx::GxParticleFire::create();
  batched->setTextureWithRect(texture, gx::GxRect(0, 0, size.width / 2, size.height));
  gx::GxParticleBatchNode* batch = gx::GxParticleBatchNode::createWithTexture(texture);
  batch->addChild(batched);
  batched->setTotalParticles(batched->getTotalParticles() + 100);
  // The last quad of the system's block: index + total - 1, here one of those added while it was
  // in the batch.
  const gx::gxV3F_C4B_T2F_Quad& last =
      batch->getTextureAtlas()->getQuads()[batched->getAtlasIndex() + batched->getTotalParticles() - 1];
  EXPECT_FLOAT_EQ(last.br.texCoords.u, size.width / 2 / wide);
  batched->unscheduleUpdate();
}

TEST_F(GxParticleSystemQuadTest, WithoutATextureNothingIsDrawn) {
  GxParticleSystemQuad* system = oneParticle(50, 0, {1, 1, 1, 1});
  // The counter is global and keeps running, so only its difference says anything about this draw.
  const unsigned int before = gx::g_numberOfDraws;
  system->draw();
  EXPECT_EQ(gx::g_numberOfDraws, before);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GxParticleSystemQuadTest, SunDrawsItsGlowInOneCall) {
  gx::GxScene* scene = gx::GxScene::create();
  GxParticleSystemQuad* sun = gx::GxParticleSun::create();
  scene->addChild(sun);
  director->runWithScene(scene);
  ASSERT_EQ(runFrames(9), 9);
  // Read after nine frames, when the sun has emitted particles, so that the difference covers the
  // tenth frame alone. The capture path is set only now for the same frame.
  const unsigned int before = gx::g_numberOfDraws;
  gxtest::TempDir dir;
  options.capturePath = dir.file("frame.png");
  ASSERT_EQ(runFrames(1), 1);
  EXPECT_GT(sun->getParticleCount(), 0u);
  EXPECT_EQ(gx::g_numberOfDraws - before, 1u);

  // Cleared so that no later frame writes over the picture.
  options.capturePath.clear();
  gxtest::CapturedImage image;
  ASSERT_TRUE(gxtest::readPng(dir.file("frame.png"), &image));
  EXPECT_GT(image.at(image.width / 2, image.height / 2)[0], 40);  // the sun's red at the window's centre
}

}  // namespace
