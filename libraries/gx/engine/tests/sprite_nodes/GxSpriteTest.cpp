/*
 * Checks sprites in a headless engine: the texture and blend function they take, how a frame's
 * rect, rotation, offset and flips become quad corners, and how frames are shown, compared and
 * replaced. The fixture makes one white 64 × 32 texture per test, and expected coordinates are
 * worked out from that size and from rects given in pixels. Sprite positions come back divided by
 * the content scale factor, so the fixture reads that factor once for the tests to use. Tests that
 * count draws reset the global counter just before drawing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GxSpriteTestSupport.h"
#include "GxTestSupport.h"
#include "animation/GxAnimation.h"
#include "animation/GxAnimationCache.h"
#include "base/GxArray.h"
#include "nodes/GxScene.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxQuadBatch.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteBatchNode.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "textures/GxTextureCache.h"

namespace {

using gx::GxPoint;
using gx::GxPointZero;
using gx::GxRect;
using gx::GxSize;
using gx::GxSprite;
using gx::GxSpriteFrame;

class GxSpriteNodeTest : public gxtest::GxSpriteTest {
 protected:
  // The base set-up runs first because the director read next, and the texture made after it, need
  // a running engine.
  void SetUp() override {
    GxSpriteTest::SetUp();
    scale = director->getContentScaleFactor();
    texture = solidTexture(64, 32, {255, 255, 255, 255});
  }
  // A frame in pixels with the texture above.
  GxSpriteFrame* frame(GxRect rect, bool rotated, GxPoint offset, GxSize original) {
    return GxSpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
  }
  // Builds a frame holding a single triangle. Each vertex lists x, y, u, v, so vertex 1 sits at
  // (4, 0) with u = 0.5; the flip test relies on those two values.
  static GxSpriteFrame* polygonFrame(gx::GxTexture2D* texture) {
    GxSpriteFrame* f = GxSpriteFrame::createWithTexture(texture, GxRect(0, 0, 10, 10));
    std::vector<gx::GxSpriteFramePolygon::Vertex> vertices = {{0, 0, 0, 1}, {4, 0, 0.5f, 1}, {0, 3, 0, 0.5f}};
    std::vector<uint16_t> indices = {0, 1, 2};
    f->setPolygon(vertices, indices);
    return f;
  }
  float scale = 1;
  gx::GxTexture2D* texture = nullptr;
};

TEST_F(GxSpriteNodeTest, SpriteWithoutTextureSharesTheWhiteTexture) {
  GxSprite* a = GxSprite::create();
  ASSERT_NE(a, nullptr);
  // The key must match the one the sprite code uses; if either side changes, the lookup gives null
  // and the ASSERT stops the test.
  gx::GxTexture2D* white = gx::GxTextureCache::sharedTextureCache()->textureForKey("gx_2x2_white_image");
  ASSERT_NE(white, nullptr);
  EXPECT_EQ(a->getTexture(), white);
  EXPECT_EQ(GxSprite::create()->getTexture(), white);
  EXPECT_EQ(white->getPixelsWide(), 2u);
}

TEST_F(GxSpriteNodeTest, FailingFactoriesReturnNull) {
  // The factory is called inside the capture, so the null result and the logged reason are checked
  // for the same call.
  std::string log = gxtest::captureStdout([] { EXPECT_EQ(GxSprite::createWithTexture(nullptr), nullptr); });
  EXPECT_NE(log.find("Invalid texture for sprite"), std::string::npos);
  EXPECT_EQ(GxSprite::createWithSpriteFrame(nullptr), nullptr);
  log = gxtest::captureStdout([] { EXPECT_EQ(GxSprite::createWithSpriteFrameName("nope.png"), nullptr); });
  EXPECT_NE(log.find("Invalid spriteFrameName: nope.png"), std::string::npos);
  gxtest::captureStdout([] { EXPECT_EQ(GxSprite::create("/no/such/file.png"), nullptr); });
  // This sprite comes from the fixture's bare texture. It was never given a frame, so
  // displayFrame() is null instead of a frame made up from its rect.
  GxSprite* fromFile = GxSprite::createWithTexture(texture);
  EXPECT_EQ(fromFile->displayFrame(), nullptr);
}

TEST_F(GxSpriteNodeTest, TextureCoordinatesOfRotatedAndFlippedRects) {
  // Pixel rect (8, 4, 16, 8) stored rotated: it covers 8 wide and 16 high in the texture.
  GxSprite* s = GxSprite::createWithSpriteFrame(frame(GxRect(8, 4, 16, 8), true, GxPointZero, GxSize(16, 8)));
  // Because of the rotation, u spans the rect's height and v its width: u runs from 8/64 = 0.125
  // to 16/64 = 0.25, and v from 4/32 = 0.125 to 20/32 = 0.625.
  const float left = 8 / 64.f, right = (8 + 8) / 64.f, top = 4 / 32.f, bottom = (4 + 16) / 32.f;
  // Each row gives u and v for the bottom-left, bottom-right and top-left corners. In the
  // unflipped row, going from bottom-left to bottom-right changes v and leaves u alone, which is
  // how the rotation shows.
  struct Row {
    bool flipX, flipY;
    float blU, blV, brU, brV, tlU, tlV;
  } rows[] = {
      {false, false, left, top, left, bottom, right, top},
      {true, false, left, bottom, left, top, right, bottom},  // top and bottom swap
      {false, true, right, top, right, bottom, left, top},    // left and right swap
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.flipX << r.flipY);
    // Both flags are set on each pass, so no row inherits the flip of the one before.
    s->setFlipX(r.flipX);
    s->setFlipY(r.flipY);
    const gx::gxV3F_C4B_T2F_Quad q = s->getQuad();
    EXPECT_FLOAT_EQ(q.bl.texCoords.u, r.blU);
    EXPECT_FLOAT_EQ(q.bl.texCoords.v, r.blV);
    EXPECT_FLOAT_EQ(q.br.texCoords.u, r.brU);
    EXPECT_FLOAT_EQ(q.br.texCoords.v, r.brV);
    EXPECT_FLOAT_EQ(q.tl.texCoords.u, r.tlU);
    EXPECT_FLOAT_EQ(q.tl.texCoords.v, r.tlV);
  }
}

TEST_F(GxSpriteNodeTest, TrimmedFrameIsPlacedByItsOffsetAndFlipMirrorsIt) {
  // Rect 10 × 6 px inside an original 20 × 10 px, offset (3, 1) px.
  GxSprite* s = GxSprite::createWithSpriteFrame(frame(GxRect(0, 0, 10, 6), false, GxPoint(3, 1), GxSize(20, 10)));
  // In pixels, centring puts the left edge at (20 − 10) / 2 = 5 and the offset moves it to 8; the
  // bottom edge lands at (10 − 6) / 2 + 1 = 3.
  const float w = 10 / scale, h = 6 / scale, ow = 20 / scale, oh = 10 / scale, ox = 3 / scale, oy = 1 / scale;
  EXPECT_FLOAT_EQ(s->getContentSize().width, ow);
  EXPECT_FLOAT_EQ(s->getOffsetPosition().x, (ow - w) / 2 + ox);
  EXPECT_FLOAT_EQ(s->getOffsetPosition().y, (oh - h) / 2 + oy);
  EXPECT_FLOAT_EQ(s->getQuad().bl.vertices.x, (ow - w) / 2 + ox);
  EXPECT_FLOAT_EQ(s->getQuad().tr.vertices.y, (oh - h) / 2 + oy + h);

  s->setFlipX(true);
  // Mirroring negates the horizontal offset: 5 − 3 = 2 px instead of 8.
  EXPECT_FLOAT_EQ(s->getOffsetPosition().x, (ow - w) / 2 - ox);
  const gx::gxV3F_C4B_T2F_Quad once = s->getQuad();
  s->setFlipX(true);
  const gx::gxV3F_C4B_T2F_Quad twice = s->getQuad();
  // Setting the flip that is already set must not mirror a second time. Comparing the bytes covers
  // positions, colours and texture coordinates at once.
  EXPECT_EQ(std::memcmp(&once, &twice, sizeof(once)), 0);
}

TEST_F(GxSpriteNodeTest, BlendAndColourFollowPremultiplication) {
  GxSprite* s = GxSprite::createWithTexture(texture);
  // Raw pixels are not premultiplied.
  EXPECT_EQ(s->getBlendFunc().src, static_cast<unsigned>(GL_SRC_ALPHA));
  EXPECT_FALSE(s->isOpacityModifyRGB());
  // This differs from the default source factor checked above, so a reset by setTexture() would
  // show.
  s->setBlendFunc({GL_ONE, GL_ONE});
  s->setTexture(texture);  // same texture: the blend function stays
  EXPECT_EQ(s->getBlendFunc().src, static_cast<unsigned>(GL_ONE));

  s->setOpacityModifyRGB(true);
  s->setOpacity(128);
  // White at opacity 128 gives 255 × 128/255 = 128 in each colour channel.
  EXPECT_EQ(s->getQuad().tl.colors.r, 128);
  EXPECT_EQ(s->getQuad().tl.colors.a, 128);
  s->setColor({200, 255, 0});
  s->setOpacity(100);
  EXPECT_EQ(s->getQuad().br.colors.r, 78);  // 200 × 100/255 = 78.43
  s->setOpacityModifyRGB(false);
  // The full 200 comes back without another setColor(), so the sprite has to keep the unscaled
  // colour beside the scaled 78.
  EXPECT_EQ(s->getQuad().br.colors.r, 200);
  EXPECT_EQ(s->getQuad().br.colors.a, 100);
}

TEST_F(GxSpriteNodeTest, PolygonFrameDrawsItsTrianglesAndFlipsGeometryOnly) {
  GxSprite* s = GxSprite::createWithSpriteFrame(polygonFrame(texture));
  EXPECT_EQ(s->getSpriteType(), 1);
  ASSERT_EQ(s->getPolygonVertices().size(), 3u);
  EXPECT_FLOAT_EQ(s->getPolygonVertices()[1].vertices.x, 4);
  s->setFlipX(true);
  // The flip mirrors x about the content width, so a width of 10 would turn 4 into 6. The u of the
  // vertex stays 0.5, because the image moves with its geometry.
  EXPECT_FLOAT_EQ(s->getPolygonVertices()[1].vertices.x, s->getContentSize().width - 4);
  EXPECT_FLOAT_EQ(s->getPolygonVertices()[1].texCoords.u, 0.5f);
  gx::g_numberOfDraws = 0;
  s->visit();
  // The flush comes before the counter is read, so that anything still batched has been drawn and
  // counted.
  gx::gxFlushQuadBatch();
  EXPECT_EQ(gx::g_numberOfDraws, 1u);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // Back to a quad frame: drawn as a quad, the polygon vertices stay as they were.
  s->setDisplayFrame(GxSpriteFrame::createWithTexture(texture, GxRect(0, 0, 4, 4)));
  EXPECT_EQ(s->getSpriteType(), 0);
  EXPECT_EQ(s->getPolygonVertices().size(), 3u);
}

TEST_F(GxSpriteNodeTest, PolygonFrameInABatchIsReported) {
  gx::GxSpriteBatchNode* batch = gx::GxSpriteBatchNode::createWithTexture(texture);
  GxSprite* s = GxSprite::createWithTexture(texture);
  batch->addChild(s);
  // The sprite is already a child of the batch here; it is taking a polygon frame in that state
  // that gets reported.
  const std::string log = gxtest::captureStdout([&] { s->setDisplayFrame(polygonFrame(texture)); });
  EXPECT_NE(log.find("PolygonSpriteFrames are not allowed in combination with a GxBatchNode"), std::string::npos);
}

TEST_F(GxSpriteNodeTest, UnknownSpriteTypeDrawsNothingButCounts) {
  GxSprite* s = GxSprite::createWithTexture(texture);
  // 5 is neither the quad type 0 nor the polygon type 1.
  s->setSpriteType(5);
  gx::g_numberOfDraws = 0;
  s->draw();
  EXPECT_EQ(gx::g_numberOfDraws, 1u);
}

TEST_F(GxSpriteNodeTest, FrameIdentityNotEquality) {
  GxSpriteFrame* f = frame(GxRect(0, 0, 8, 8), false, GxPointZero, GxSize(8, 8));
  GxSprite* s = GxSprite::createWithSpriteFrame(f);
  // copy() hands over an object the caller owns, hence the autorelease. The twin has the same
  // content but another address, and isFrameDisplayed() goes by identity.
  auto* twin = static_cast<GxSpriteFrame*>(gx::gxAutorelease(f->copy()));
  EXPECT_TRUE(s->isFrameDisplayed(f));
  EXPECT_FALSE(s->isFrameDisplayed(twin));
  EXPECT_EQ(s->displayFrame(), f);
}

TEST_F(GxSpriteNodeTest, EqualZOrderKeepsArrival) {
  GxSprite* parent = GxSprite::createWithTexture(texture);
  std::vector<GxSprite*> kids;
  for (int i = 0; i < 4; ++i) {
    kids.push_back(GxSprite::createWithTexture(texture));
    // Children 0 and 2 get z 0, children 1 and 3 get z 1. Moving child 0 to z 1 puts it behind 1
    // and 3, which leaves 2, 1, 3, 0.
    parent->addChild(kids.back(), i % 2);
  }
  parent->reorderChild(kids[0], 1);
  // An explicit sort before reading the array keeps the check independent of when a reorder takes
  // effect.
  parent->sortAllChildren();
  gx::GxArray* children = parent->getChildren();
  // Equal z keeps order of arrival; a reorder counts as a new arrival.
  const std::vector<gx::GxObject*> expected = {kids[2], kids[1], kids[3], kids[0]};
  for (unsigned int i = 0; i < 4; ++i) EXPECT_EQ(children->objectAtIndex(i), expected[i]) << i;
}

TEST_F(GxSpriteNodeTest, DisplayFrameByAnimationName) {
  GxSpriteFrame* f = frame(GxRect(0, 0, 8, 8), false, GxPointZero, GxSize(8, 8));
  gx::GxArray* frames = gx::GxArray::create();
  frames->addObject(f);
  // The animation holds one frame, so 0 is its only valid index.
  gx::GxAnimationCache::sharedAnimationCache()->addAnimation(gx::GxAnimation::createWithSpriteFrames(frames, 0.1f),
                                                             "walk");
  GxSprite* s = GxSprite::createWithTexture(texture);
  s->setDisplayFrameWithAnimationName("walk", 0);
  EXPECT_EQ(s->displayFrame(), f);
  // Two different failures share one log: no animation is called "run", and index 3 lies past the
  // single frame of "walk". Neither may replace the frame on display, which the last check
  // confirms.
  const std::string log = gxtest::captureStdout([&] {
    s->setDisplayFrameWithAnimationName("run", 0);
    s->setDisplayFrameWithAnimationName("walk", 3);
  });
  EXPECT_NE(log.find("GxSprite#setDisplayFrameWithAnimationName: Frame not found"), std::string::npos);
  EXPECT_NE(log.find("GxSprite#setDisplayFrame. Invalid frame"), std::string::npos);
  EXPECT_EQ(s->displayFrame(), f);
}

}  // namespace
