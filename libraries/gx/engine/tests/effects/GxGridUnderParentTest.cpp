#include <gtest/gtest.h>

#include <string>

#include "../sprite_nodes/GxSpriteTestSupport.h"
#include "GxCaptureSupport.h"
#include "actions/GxActionGrid3D.h"
#include "misc_nodes/GxRenderTexture.h"
#include "nodes/GxScene.h"
#include "particle_nodes/GxParticleBatchNode.h"
#include "particle_nodes/GxParticleSystemQuad.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteBatchNode.h"

namespace {

// Nodes that draw their children themselves, under a moved parent while a grid effect runs on
// them: the effect must leave them where the parent puts them. The window is 480 × 320 points,
// captured at 960 × 640 pixels.
class GxGridUnderParentTest : public gxtest::GxSpriteTest {
 public:
  static gx::GxNode* spriteBatch();
  static gx::GxNode* particleBatch();
  static gx::GxNode* renderTexture();

 protected:
  /// Runs a flat wave on `node` under a parent at (120, 80) and captures the third frame.
  gxtest::CapturedImage capture(gx::GxNode* node) {
    gx::GxScene* scene = gx::GxScene::create();
    gx::GxNode* parent = gx::GxNode::create();
    parent->setPosition(gx::GxPoint(120, 80));
    scene->addChild(parent);
    parent->addChild(node);
    director->runWithScene(scene);
    // Amplitude 0: the mesh stays flat, so the picture is the node's own.
    node->runAction(gx::GxWaves3D::create(10, gx::GxSize(4, 4), 1, 0));
    gxtest::CapturedImage image = captureFrames(3);
    EXPECT_NE(node->getGrid(), nullptr);
    EXPECT_TRUE(node->getGrid() && node->getGrid()->isActive());
    return image;
  }
};

struct NodeCase {
  const char* name;
  gx::GxNode* (*make)();
  int channel;  // the node's colour
};

gx::GxNode* GxGridUnderParentTest::spriteBatch() {
  gx::GxTexture2D* red = solidTexture(16, 16, {255, 0, 0, 255});
  gx::GxSpriteBatchNode* batch = gx::GxSpriteBatchNode::createWithTexture(red);
  gx::GxSprite* sprite = gx::GxSprite::createWithTexture(red);
  sprite->setPosition(gx::GxPoint(8, 8));
  batch->addChild(sprite);
  return batch;
}

gx::GxNode* GxGridUnderParentTest::particleBatch() {
  gx::GxTexture2D* green = solidTexture(16, 16, {0, 255, 0, 255});
  gx::GxParticleBatchNode* batch = gx::GxParticleBatchNode::createWithTexture(green);
  gx::GxParticleSystemQuad* system = gx::GxParticleSystemQuad::create();
  system->setTotalParticles(1);
  system->setTexture(green);
  system->setLife(100);
  system->setLifeVar(0);
  system->setStartSize(16);
  system->setStartSizeVar(0);
  system->setEndSize(gx::kGxParticleStartSizeEqualToEndSize);
  system->setStartColor({1, 1, 1, 1});
  system->setStartColorVar({0, 0, 0, 0});
  system->setEndColor({1, 1, 1, 1});
  system->setEndColorVar({0, 0, 0, 0});
  system->setSpeed(0);
  system->setSpeedVar(0);
  system->setPosVar(gx::GxPoint(0, 0));
  system->setPosition(gx::GxPoint(8, 8));
  system->setPositionType(gx::kGxPositionTypeGrouped);
  system->setEmissionRate(0);
  batch->addChild(system);
  system->addParticle();
  return batch;
}

gx::GxNode* GxGridUnderParentTest::renderTexture() {
  gx::GxRenderTexture* target = gx::GxRenderTexture::create(16, 16);
  target->beginWithClear(0, 0, 1, 1);
  target->end();
  target->setPosition(gx::GxPoint(8, 8));
  return target;
}

class GxGridUnderParentKinds : public GxGridUnderParentTest, public testing::WithParamInterface<NodeCase> {};

TEST_P(GxGridUnderParentKinds, DrawsWhereTheParentPutsIt) {
  const NodeCase& c = GetParam();
  gxtest::CapturedImage image = capture(c.make());
  ASSERT_EQ(image.width, 960);
  // The node covers points (120..136, 80..96): pixels x 240..272, rows 448..480 from the top.
  EXPECT_EQ(image.at(256, 464)[c.channel], 255);
  // Nothing is left where the node would be with its parent at the origin.
  EXPECT_EQ(image.at(16, 624)[c.channel], 0);
}

INSTANTIATE_TEST_SUITE_P(BatchLikeNodes, GxGridUnderParentKinds,
                         testing::Values(NodeCase{"SpriteBatch", GxGridUnderParentTest::spriteBatch, 0},
                                         NodeCase{"ParticleBatch", GxGridUnderParentTest::particleBatch, 1},
                                         NodeCase{"RenderTexture", GxGridUnderParentTest::renderTexture, 2}),
                         [](const testing::TestParamInfo<NodeCase>& info) { return std::string(info.param.name); });

}  // namespace
