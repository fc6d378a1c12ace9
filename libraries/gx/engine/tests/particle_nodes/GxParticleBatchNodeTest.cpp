/*
 * Tests particle systems that hand their quads to a batch node, which keeps them in one texture
 * atlas. Each accepted system owns a consecutive block there, starting at its atlas index, and the
 * blocks follow the z-order of the children. The tests add, reorder, resize and remove systems and
 * check that the later blocks move with their contents. They read the atlas quads directly, and
 * use captured output for refused children and window pixels for the drawing itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "../sprite_nodes/GxSpriteTestSupport.h"
#include "GxTestSupport.h"
#include "base/GxArray.h"
#include "nodes/GxScene.h"
#include "particle_nodes/GxParticleBatchNode.h"
#include "particle_nodes/GxParticleSystemQuad.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "textures/GxTextureAtlas.h"

using gx::GxParticleBatchNode;
using gx::GxParticleSystemQuad;

namespace {

class GxParticleBatchNodeTest : public gxtest::GxSpriteTest {
 protected:
  void SetUp() override {
    GxSpriteTest::SetUp();
    texture = solidTexture(8, 8, {255, 255, 255, 255});
    // Room for 10 quads to begin with; tests that need more, such as 3 + 5 + 4 = 12, also exercise
    // the growth of the atlas.
    batch = GxParticleBatchNode::createWithTexture(texture, 10);
  }
  /// A system of `total` still white particles of size 4 at the emitter, not emitting.
  GxParticleSystemQuad* system(unsigned int total) {
    GxParticleSystemQuad* s = GxParticleSystemQuad::create();
    s->setTotalParticles(total);
    // The batch refuses a system with another texture, so both have to share this one.
    s->setTexture(texture);
    s->setLife(10);
    s->setStartSize(4);
    s->setEndSize(gx::kGxParticleStartSizeEqualToEndSize);
    s->setStartColor({1, 1, 1, 1});
    s->setStartColorVar({0, 0, 0, 0});
    s->setEndColor({1, 1, 1, 1});
    s->setEndColorVar({0, 0, 0, 0});
    s->setPositionType(gx::kGxPositionTypeGrouped);
    // Without emission, particles appear only through addParticle, which keeps the counts in the
    // tests exact.
    s->setEmissionRate(0);
    return s;
  }
  gx::GxTexture2D* texture = nullptr;
  GxParticleBatchNode* batch = nullptr;
};

TEST_F(GxParticleBatchNodeTest, ChildrenTakeConsecutiveBlocksInZOrder) {
  GxParticleSystemQuad* a = system(3);
  GxParticleSystemQuad* b = system(5);
  batch->addChild(a, 1);
  batch->addChild(b, 2);
  EXPECT_EQ(a->getAtlasIndex(), 0u);
  EXPECT_EQ(b->getAtlasIndex(), 3u);
  EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 8u);
  EXPECT_EQ(a->getQuads(), nullptr);  // the quads now live in the atlas
  EXPECT_EQ(a->getBatchNode(), batch);

  // Mark b's first quad to see it move when a system of lower z-order comes in before it.
  batch->getTextureAtlas()->getQuads()[3].bl.vertices.x = 42;
  GxParticleSystemQuad* c = system(4);
  // c takes quads 0 to 3, so a moves to 4 and b to 4 + 3 = 7. The 12 quads no longer fit the
  // initial 10, and b's marked quad has to survive both the growth and the move.
  batch->addChild(c, 0);
  EXPECT_EQ(c->getAtlasIndex(), 0u);
  EXPECT_EQ(a->getAtlasIndex(), 4u);
  EXPECT_EQ(b->getAtlasIndex(), 7u);
  EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 12u);
  EXPECT_GE(batch->getTextureAtlas()->getCapacity(), 12u);
  EXPECT_EQ(batch->getTextureAtlas()->getQuads()[7].bl.vertices.x, 42);

  batch->reorderChild(c, 5);  // to the end: c's block follows b's
  // With c gone from the front, a returns to 0 and b to 3, and c starts at 3 + 5 = 8. The mark
  // travels back with b.
  EXPECT_EQ(a->getAtlasIndex(), 0u);
  EXPECT_EQ(b->getAtlasIndex(), 3u);
  EXPECT_EQ(c->getAtlasIndex(), 8u);
  EXPECT_EQ(c->getZOrder(), 5);
  EXPECT_EQ(batch->getTextureAtlas()->getQuads()[3].bl.vertices.x, 42);
}

TEST_F(GxParticleBatchNodeTest, BatchedParticlesWriteIntoTheAtlasAndDeadOnesCollapse) {
  GxParticleSystemQuad* a = system(2);
  GxParticleSystemQuad* b = system(2);
  b->setPosition(gx::GxPoint(100, 50));
  batch->addChild(a);
  batch->addChild(b);
  b->addParticle();
  // A zero time step writes the quad without ageing the particle. b's block starts at 2, behind
  // a's two quads, and the left edge is 100 - 4 / 2 = 98.
  b->update(0);
  const gx::gxV3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
  // Size 4 around the emitter, shifted by the system's position into the batch's space.
  EXPECT_FLOAT_EQ(quads[2].bl.vertices.x, 98);
  EXPECT_FLOAT_EQ(quads[2].bl.vertices.y, 48);
  EXPECT_FLOAT_EQ(quads[2].tr.vertices.x, 102);
  EXPECT_EQ(quads[2].tl.colors.a, 255);
  EXPECT_FLOAT_EQ(quads[2].br.texCoords.u, 1);

  // Twenty seconds outlast the life of 10. The corners collapse to zero, so the quad covers no
  // area although it still has its place in the atlas.
  b->update(20);  // the particle dies
  EXPECT_EQ(b->getParticleCount(), 0u);
  EXPECT_FLOAT_EQ(quads[2].bl.vertices.x, 0);
  EXPECT_FLOAT_EQ(quads[2].tr.vertices.y, 0);
  EXPECT_FLOAT_EQ(quads[2].br.texCoords.u, 1);  // texture coordinates stay
}

TEST_F(GxParticleBatchNodeTest, ResizingABatchedSystemMovesTheLaterBlocks) {
  GxParticleSystemQuad* a = system(3);
  GxParticleSystemQuad* b = system(2);
  b->setPosition(gx::GxPoint(100, 50));
  batch->addChild(a);
  batch->addChild(b);
  b->addParticle();
  b->update(0);
  gx::GxTextureAtlas* atlas = batch->getTextureAtlas();
  ASSERT_FLOAT_EQ(atlas->getQuads()[3].bl.vertices.x, 98);

  a->setTotalParticles(12);           // beyond the atlas's capacity of 10
  EXPECT_EQ(a->getQuads(), nullptr);  // batched systems keep no quads of their own
  EXPECT_EQ(a->getAtlasIndex(), 0u);
  // b moves from 3 to 12, which gives 12 + 2 = 14 quads, and its written vertices have to come
  // along.
  EXPECT_EQ(b->getAtlasIndex(), 12u);
  EXPECT_EQ(atlas->getTotalQuads(), 14u);
  EXPECT_FLOAT_EQ(atlas->getQuads()[12].bl.vertices.x, 98);
  // addParticle returns false once the system is full, which ends the loop.
  while (a->addParticle()) {
  }
  EXPECT_EQ(a->getParticleCount(), 12u);
  a->update(0);
  // The particles stand at a's emitter at x = 0 and are 4 wide, so each left edge is at -2.
  for (unsigned int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(atlas->getQuads()[i].bl.vertices.x, -2) << i;
  EXPECT_FLOAT_EQ(atlas->getQuads()[12].bl.vertices.x, 98);  // b's particle is untouched

  // Shrinking pulls b back to index 1, directly behind a's single quad. Writing a's particle
  // afterwards shows that it stays inside its own block.
  a->setTotalParticles(1);
  EXPECT_EQ(b->getAtlasIndex(), 1u);
  EXPECT_EQ(atlas->getTotalQuads(), 3u);
  EXPECT_FLOAT_EQ(atlas->getQuads()[1].bl.vertices.x, 98);
  a->addParticle();
  a->update(0);
  EXPECT_FLOAT_EQ(atlas->getQuads()[1].bl.vertices.x, 98);
}

TEST_F(GxParticleBatchNodeTest, RemovedSystemsDrawThemselvesAgain) {
  GxParticleSystemQuad* a = system(3);
  GxParticleSystemQuad* b = system(2);
  batch->addChild(a);
  batch->addChild(b);
  // The extra reference keeps a alive after the batch lets go of it, so its rebuilt quads can be
  // examined.
  a->retain();
  batch->removeChild(a, true);
  EXPECT_EQ(a->getBatchNode(), nullptr);
  ASSERT_NE(a->getQuads(), nullptr);
  EXPECT_EQ(a->getTexture(), texture);
  // The last of a's three quads: the texture coordinates have to be set up again for the whole new
  // array.
  EXPECT_FLOAT_EQ(a->getQuads()[2].br.texCoords.v, 1);
  EXPECT_EQ(b->getAtlasIndex(), 0u);
  EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 2u);
  a->release();

  batch->removeAllChildrenWithCleanup(true);
  EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0u);
  EXPECT_EQ(batch->getChildrenCount(), 0u);

  // A system that outlives its batch node draws itself again.
  auto* own = new GxParticleBatchNode();
  // Made with new rather than create, so the release below drops the last reference and destroys
  // the batch at once. The retain on c lets it survive its parent.
  ASSERT_TRUE(own->initWithTexture(texture, 4));
  GxParticleSystemQuad* c = system(2);
  c->retain();
  own->addChild(c);
  ASSERT_EQ(c->getBatchNode(), own);
  own->release();
  EXPECT_EQ(c->getBatchNode(), nullptr);
  EXPECT_NE(c->getQuads(), nullptr);
  c->release();
}

TEST_F(GxParticleBatchNodeTest, RefusesChildrenThatCannotShareTheDrawCall) {
  GxParticleSystemQuad* other = system(2);
  other->setTexture(solidTexture(4, 4, {0, 0, 0, 255}));
  gx::GxSprite* sprite = gx::GxSprite::create();
  GxParticleSystemQuad* first = system(2);
  GxParticleSystemQuad* blended = system(2);
  blended->setBlendFunc({GL_SRC_ALPHA, GL_ONE});
  // The order matters: other and sprite are refused while the batch is still empty, for texture
  // and type, then first goes in and gives blended a child to differ from. Removing other reports
  // a miss because it was never added.
  const std::string out = gxtest::captureStdout([&] {
    batch->addChild(other);
    batch->addChild(sprite);
    batch->addChild(first);
    batch->addChild(blended);
    batch->removeChild(other, true);
  });
  EXPECT_NE(out.find("GxParticleSystem is not using the same texture id"), std::string::npos);
  EXPECT_NE(out.find("GxParticleBatchNode only supports GxQuadParticleSystems as children"), std::string::npos);
  EXPECT_NE(out.find("Can't add a PaticleSystem that uses a different blending function"), std::string::npos);
  EXPECT_NE(out.find("GxParticleBatchNode doesn't contain the sprite. Can't remove it"), std::string::npos);
  EXPECT_EQ(batch->getChildrenCount(), 1u);
  EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 2u);
}

TEST_F(GxParticleBatchNodeTest, DisableParticleZeroesPositionsOnly) {
  GxParticleSystemQuad* a = system(2);
  batch->addChild(a);
  gx::gxV3F_C4B_T2F_Quad& quad = batch->getTextureAtlas()->getQuads()[1];
  quad.tr.vertices = {5, 6, 7};
  quad.tr.colors = {1, 2, 3, 4};
  // x and y become zero, while z and the colours keep the values written above.
  batch->disableParticle(1);
  batch->disableParticle(1000);  // outside the atlas: ignored
  EXPECT_EQ(quad.tr.vertices.x, 0);
  EXPECT_EQ(quad.tr.vertices.y, 0);
  EXPECT_EQ(quad.tr.vertices.z, 7);
  EXPECT_EQ(quad.tr.colors.a, 4);
}

TEST_F(GxParticleBatchNodeTest, BatchDrawsAllSystemsInOneRun) {
  GxParticleSystemQuad* a = system(4);
  // Overrides the zero rate from system(), so that the frames run below emit particles by
  // themselves.
  a->setEmissionRate(1000);
  a->setPosition(gx::GxPoint(50, 50));
  batch->addChild(a);
  gx::GxScene* scene = gx::GxScene::create();
  scene->addChild(batch);
  director->runWithScene(scene);
  runFrames(3);
  // One white 4-unit square at (50, 50), 8 window pixels across at (100, 100).
  const auto at = pixelAt(100, 100);
  EXPECT_EQ(at[0], 255);
  EXPECT_EQ(at[1], 255);
  const auto away = pixelAt(300, 300);
  EXPECT_EQ(away[0], 0);
}

TEST_F(GxParticleBatchNodeTest, DisplayFramesWithOffsetsAreReported) {
  GxParticleSystemQuad* a = system(1);
  gx::GxTexture2D* other = solidTexture(4, 4, {0, 0, 0, 255});
  // This frame has no offset, so its texture is simply taken over. The second one is shifted by
  // (1, 0) and triggers the message.
  a->setDisplayFrame(gx::GxSpriteFrame::createWithTexture(other, gx::GxRect(0, 0, 4, 4)));
  EXPECT_EQ(a->getTexture(), other);
  const std::string out = gxtest::captureStdout([&] {
    a->setDisplayFrame(gx::GxSpriteFrame::createWithTexture(texture, gx::GxRect(0, 0, 4, 4), false, gx::GxPoint(1, 0),
                                                            gx::GxSize(4, 4)));
  });
  EXPECT_NE(out.find("QuadParticle only supports SpriteFrames with no offsets"), std::string::npos);
}

}  // namespace
