/*
 * Tests the progress sprite from its quad arithmetic up to drawn pixels. The quad tests call
 * fillQuad on a hand-made frame and need no scene. The fixture registers a 40 × 10 frame and puts
 * sprites into the running scene, where stepped time moves the shown value, the tint and the fill
 * quad together. The drawing tests count draw calls, since the count tells whether a bar joined
 * its neighbours' batch or was drawn alone.
 */
#include "gxextensions/GxProgressSprite.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "tests/gxextensions/GxExtensionsTestSupport.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "GxStillFrame.h"
#include "GxTestSupport.h"
#include "actions/GxActionManager.h"
#include "nodes/GxScene.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxQuadBatch.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "textures/GxTexture2D.h"
#include "tests/ui/UiTestSupport.h"

namespace {

using vorrak::test::isColor;
using vorrak::test::isPoint;
using vorrak::test::isSize;

using vorrak::GxProgressSprite;

// A frame quad of 40 × 10 points whose texture v grows downwards, as in an atlas.
gx::gxV3F_C4B_T2F_Quad frameQuad() {
  // Both texture axes span 0.4 (u from 0.5 to 0.9, v from 0.2 to 0.6) while the sides differ, 40
  // and 10. A quarter is thus 0.1 of texture either way, but 10 points across and 2.5 up, which
  // shows up swapped axes.
  gx::gxV3F_C4B_T2F_Quad quad{};
  quad.tl.vertices = {0, 10, 0};
  quad.tl.texCoords = {0.5f, 0.2f};
  quad.bl.vertices = {0, 0, 0};
  quad.bl.texCoords = {0.5f, 0.6f};
  quad.tr.vertices = {40, 10, 0};
  quad.tr.texCoords = {0.9f, 0.2f};
  quad.br.vertices = {40, 0, 0};
  quad.br.texCoords = {0.9f, 0.6f};
  return quad;
}

struct Corner {
  float x, y, u, v;
};

void expectCorner(const gx::gxV3F_C4B_T2F& vertex, const Corner& corner, const char* name) {
  SCOPED_TRACE(name);
  EXPECT_FLOAT_EQ(vertex.vertices.x, corner.x);
  EXPECT_FLOAT_EQ(vertex.vertices.y, corner.y);
  EXPECT_FLOAT_EQ(vertex.texCoords.u, corner.u);
  EXPECT_FLOAT_EQ(vertex.texCoords.v, corner.v);
}

// Three floats, four colour bytes and two floats make 12 + 4 + 8 = 24 bytes without padding. A
// field added or moved would shift these offsets.
TEST(GxProgressSpriteQuadTest, VerticesAreTwentyFourBytesWithColourAtTwelveAndUvAtSixteen) {
  EXPECT_EQ(sizeof(gx::gxV3F_C4B_T2F), 24u);
  EXPECT_EQ(offsetof(gx::gxV3F_C4B_T2F, vertices), 0u);
  EXPECT_EQ(offsetof(gx::gxV3F_C4B_T2F, colors), 12u);
  EXPECT_EQ(offsetof(gx::gxV3F_C4B_T2F, texCoords), 16u);
  EXPECT_EQ(sizeof(gx::gxV3F_C4B_T2F_Quad), 4 * 24u);
  // In this order a triangle strip covers the rectangle with tl-bl-tr and bl-tr-br. With tr and br
  // swapped the triangles would overlap and leave a gap.
  EXPECT_EQ(offsetof(gx::gxV3F_C4B_T2F_Quad, bl), 24u) << "the strip runs tl, bl, tr, br";
  EXPECT_EQ(offsetof(gx::gxV3F_C4B_T2F_Quad, tr), 48u);
}

TEST(GxProgressSpriteQuadTest, AQuarterShowsTheMatchingQuarterOfTheFrameInEachDirection) {
  struct Case {
    int mode;
    Corner tl, bl, tr, br;
  };
  // At 0.25 the moving edge lies 10 points or 2.5 points from the edge the fill starts at, and 0.1
  // in the texture. Right to left, for example, gives x = 40 − 10 = 30 and u = 0.9 − 0.1 = 0.8;
  // top down gives y = 10 − 2.5 = 7.5 and v = 0.2 + 0.1 = 0.3.
  const Case cases[] = {
      {GxProgressSprite::kLeftToRight, {0, 10, 0.5f, 0.2f}, {0, 0, 0.5f, 0.6f}, {10, 10, 0.6f, 0.2f}, {10, 0, 0.6f, 0.6f}},
      {GxProgressSprite::kRightToLeft, {30, 10, 0.8f, 0.2f}, {30, 0, 0.8f, 0.6f}, {40, 10, 0.9f, 0.2f}, {40, 0, 0.9f, 0.6f}},
      {GxProgressSprite::kBottomUp, {0, 2.5f, 0.5f, 0.5f}, {0, 0, 0.5f, 0.6f}, {40, 2.5f, 0.9f, 0.5f}, {40, 0, 0.9f, 0.6f}},
      {GxProgressSprite::kTopDown, {0, 10, 0.5f, 0.2f}, {0, 7.5f, 0.5f, 0.3f}, {40, 10, 0.9f, 0.2f}, {40, 7.5f, 0.9f, 0.3f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const gx::gxV3F_C4B_T2F_Quad quad = GxProgressSprite::fillQuad(frameQuad(), c.mode, 0.25f);
    expectCorner(quad.tl, c.tl, "tl");
    expectCorner(quad.bl, c.bl, "bl");
    expectCorner(quad.tr, c.tr, "tr");
    expectCorner(quad.br, c.br, "br");
  }
  // At 0 the right edge falls onto the left one, so the quad has no width.
  const gx::gxV3F_C4B_T2F_Quad empty = GxProgressSprite::fillQuad(frameQuad(), GxProgressSprite::kLeftToRight, 0);
  EXPECT_FLOAT_EQ(empty.tr.vertices.x, 0);
}

class GxProgressSpriteTest : public vorrak::test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    vorrak::test::registerFrame("bar", gx::GxSize(40, 10));
  }
  // Returns a bar that is already in the scene and shows 1, so a first lower value has a way to
  // slide.
  GxProgressSprite* bar(int animation) {
    GxProgressSprite* made = GxProgressSprite::createWithFrame("bar");
    made->setAnimation(animation);
    scene->addChild(made);
    return made;
  }
  // Finds the value animation by its tag; null means that none is running.
  static gx::GxAction* running(GxProgressSprite* sprite) {
    return gx::GxDirector::sharedDirector()->getActionManager()->getActionByTag(GxProgressSprite::kAnimationTag,
                                                                              sprite);
  }
};

TEST_F(GxProgressSpriteTest, ValuesClampAndAnUnknownFrameGivesNoSprite) {
  EXPECT_EQ(GxProgressSprite::createWithFrame("no_such_frame"), nullptr);
  GxProgressSprite* sprite = bar(GxProgressSprite::kImmediate);
  EXPECT_TRUE(isColor(sprite->getColor(), 0, 0, 0)) << "black is the glow shader's no tint";
  sprite->setProgress(1.5f);
  EXPECT_FLOAT_EQ(sprite->getProgress(), 1);
  sprite->setProgress(-1);
  // getProgress gives the value asked for and getCurrentValue the one shown. Without animation the
  // two agree at once.
  EXPECT_FLOAT_EQ(sprite->getCurrentValue(), 0);
  EXPECT_FLOAT_EQ(sprite->getFillQuad().tr.vertices.x, sprite->getFillQuad().tl.vertices.x);
  sprite->setMode(GxProgressSprite::kBottomUp);
  sprite->setProgress(0.5f);
  // Half of the frame's height of 10.
  EXPECT_FLOAT_EQ(sprite->getFillQuad().tl.vertices.y, 5);
}

TEST_F(GxProgressSpriteTest, AnimatedValuesSlideAndTheSameValueAgainStartsNothing) {
  GxProgressSprite* sprite = bar(GxProgressSprite::kAnimated);
  sprite->setProgress(0.5f);
  ASSERT_NE(running(sprite), nullptr);
  // The slide takes longer than 0.3 s and is over by 0.7 s, so the first check falls inside it and
  // the second after it.
  stepFor(0.3);
  const float halfway = sprite->getCurrentValue();
  EXPECT_GT(halfway, 0.5f);
  EXPECT_LT(halfway, 1);
  EXPECT_FLOAT_EQ(sprite->getFillQuad().tr.vertices.x, 40 * halfway) << "the quad follows each frame";
  stepFor(0.4);
  EXPECT_FLOAT_EQ(sprite->getCurrentValue(), 0.5f);
  EXPECT_EQ(running(sprite), nullptr);
  // Asking for the value already reached must not start an action, or the lookup would find one.
  sprite->setProgress(0.5f);
  EXPECT_EQ(running(sprite), nullptr);
}

TEST_F(GxProgressSpriteTest, ANewValueFirstCompletesTheRunningAnimation) {
  GxProgressSprite* sprite = bar(GxProgressSprite::kAnimated);
  sprite->setProgress(0.2f);
  stepFor(0.3);
  sprite->setProgress(0.8f);
  // The shown value jumps to the old target, 0.2, as soon as a new one is set, and the next slide
  // starts from there.
  EXPECT_FLOAT_EQ(sprite->getCurrentValue(), 0.2f);
  stepFor(0.7);
  EXPECT_FLOAT_EQ(sprite->getCurrentValue(), 0.8f);
}

TEST_F(GxProgressSpriteTest, OnlyAnIncreaseFlashesRed) {
  GxProgressSprite* sprite = bar(GxProgressSprite::kAnimatedWithFlash);
  sprite->setProgress(0.4f);  // down from 1
  stepFor(0.15);
  EXPECT_TRUE(isColor(sprite->getColor(), 0, 0, 0));
  EXPECT_LT(sprite->getCurrentValue(), 1);
  // Lets the slide down end, so that the next value starts from 0.4 and not midway.
  stepFor(0.6);
  sprite->setProgress(0.9f);
  // The rise from 0.4 to 0.9 runs in stages: the tint grows to full red by 0.2 s while the value
  // stands still, the value has arrived by 0.8 s, and the tint is gone by 1.0 s.
  stepFor(0.1);
  EXPECT_GT(sprite->getColor().r, 0);
  EXPECT_LT(sprite->getColor().r, 192);
  EXPECT_FLOAT_EQ(sprite->getCurrentValue(), 0.4f) << "the value waits for the flash";
  stepFor(0.1);
  EXPECT_TRUE(isColor(sprite->getColor(), 192, 0, 0));
  EXPECT_EQ(sprite->getFillQuad().tl.colors.r, 192) << "the tint reaches the drawn quad";
  stepFor(0.6);
  EXPECT_FLOAT_EQ(sprite->getCurrentValue(), 0.9f);
  stepFor(0.2);
  EXPECT_TRUE(isColor(sprite->getColor(), 0, 0, 0));
}

TEST_F(GxProgressSpriteTest, ATintedBarDrawsOneStripAndNamesGlErrorsWithItsOwnDraw) {
  GxProgressSprite* sprite = bar(GxProgressSprite::kImmediate);
  sprite->setProgress(0.5f);
  sprite->setColor({192, 0, 0});  // a flash: only the glow shader shows it
  step();
  // The counter runs on from frame to frame, so only the difference around one visit counts.
  const unsigned int before = gx::g_numberOfDraws;
  gx::GxDirector::sharedDirector()->getRunningScene()->visit();
  EXPECT_EQ(gx::g_numberOfDraws - before, 1u);
  // 0xFFFF is no capability GL knows. The error stays pending until something reads it, which here
  // must be the check in the bar's own draw.
  glEnable(0xFFFF);  // leaves GL_INVALID_ENUM pending for the next check
  const std::string out =
      gxtest::captureStdout([] { gx::GxDirector::sharedDirector()->getRunningScene()->visit(); });
  EXPECT_NE(out.find("OpenGL error 0x0500 in GxProgressSprite.cpp draw "), std::string::npos) << out;
}

// A socket, a bar and a pip from one sheet, as over every unit: untinted, the bar joins the
// sprites around it in one draw and draws the pixels the glow shader draws; tinted, it draws
// alone through the glow.
TEST_F(GxProgressSpriteTest, AnUntintedBarDrawsWithTheSpritesOfItsSheetAndLooksTheSame) {
  // Makes 8 × 4 pixels with alpha from 40 to 226. The remainder by alpha keeps each colour below
  // its alpha, as premultiplied pixels must be: the second channel of the first pixel is 71 % 40 =
  // 31.
  std::vector<unsigned char> pixels;
  for (int i = 0; i < 8 * 4; ++i) {
    const auto alpha = static_cast<unsigned char>(40 + i * 6);
    for (int channel = 0; channel < 3; ++channel) pixels.push_back(static_cast<unsigned char>((i * 37 + channel * 71) % alpha));
    pixels.push_back(alpha);
  }
  auto* texture = new gx::GxTexture2D();
  texture->initWithData(pixels.data(), gx::kGxTexture2DPixelFormat_RGBA8888, 8, 4, gx::GxSize(8, 4));
  auto* cache = gx::GxSpriteFrameCache::sharedSpriteFrameCache();
  // Cuts the texture into two 4 × 4 halves. Sprites can share a draw only when they share a
  // texture.
  for (int part = 0; part < 2; ++part) {
    cache->addSpriteFrame(gx::GxSpriteFrame::createWithTexture(texture, gx::GxRect(4.0f * part, 0, 4, 4), false,
                                                               gx::GxPoint(0, 0), gx::GxSize(4, 4)),
                          part == 0 ? "sheet_socket" : "sheet_bar");
  }
  // Drops the reference from new; from here on the cached frames keep the texture alive.
  texture->release();
  gx::GxSprite* socket = gx::GxSprite::createWithSpriteFrameName("sheet_socket");
  GxProgressSprite* fill = GxProgressSprite::createWithFrame("sheet_bar");
  gx::GxSprite* pip = gx::GxSprite::createWithSpriteFrameName("sheet_socket");
  ASSERT_TRUE(socket && fill && pip);
  // With equal programs the bar has no glow of its own, so there would be nothing to compare.
  if (fill->getShaderProgram() == socket->getShaderProgram()) GTEST_SKIP() << "the glow shader did not load";
  fill->setProgress(0.75f);
  fill->setOpacity(200);
  float x = 60;
  // The bar goes between two plain sprites, so a change of shader for it splits the batch on both
  // sides. Scaled to 4 × 20 = 80 points and set 70 apart, neighbours overlap by 10, where the
  // drawing order matters.
  for (gx::GxSprite* sprite : {socket, static_cast<gx::GxSprite*>(fill), pip}) {
    sprite->setScale(20);
    sprite->setPosition({x, 100});
    x += 70;
    scene->addChild(sprite);
  }
  step();
  const auto drawsOfAFrame = [] {
    const unsigned int before = gx::g_numberOfDraws;
    const gxtest::CapturedImage frame = gxtest::drawStillFrame();
    return std::make_pair(gx::g_numberOfDraws - before, frame.pixels);
  };
  const auto batched = drawsOfAFrame();
  EXPECT_EQ(batched.first, 1u);
  gx::gxSetQuadBatching(false);
  const auto alone = drawsOfAFrame();
  // The switch is global, so it goes back on before the results are checked.
  gx::gxSetQuadBatching(true);
  EXPECT_EQ(alone.first, 3u);
  // Compared inside EXPECT_TRUE so that a mismatch does not print both pixel buffers.
  EXPECT_TRUE(batched.second == alone.second) << "the bar looks as the glow shader draws it";
  fill->setColor({192, 0, 0});
  // Batching is on again, yet the tint costs three draws: the pip must come after the bar and
  // cannot join the socket's batch.
  EXPECT_EQ(drawsOfAFrame().first, 3u) << "a flashing bar draws through the glow";
}

}  // namespace
