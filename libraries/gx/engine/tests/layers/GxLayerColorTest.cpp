/*
 * Checks the plain and gradient colour layers through their corner colours and vertices, and draws
 * one into a captured image. Corners come in the order bottom left, bottom right, top left, top
 * right, and their colours are floats from 0 to 1. The corner colours are a stored copy, so the
 * tests look at when they are refreshed as well as at their values.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GxCaptureSupport.h"
#include "GxHeadlessTest.h"
#include "layers/GxLayerColor.h"
#include "layers/GxLayerGradient.h"
#include "nodes/GxScene.h"
#include "shaders/GxDrawCounter.h"

namespace {

using gx::gxColor4F;

// Taking the array by reference makes the compiler insist on exactly four expected corners.
void expectCorners(const gx::GxLayerColor* layer, const gxColor4F (&expected)[4]) {
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const gxColor4F& c = layer->getSquareColors()[i];
    EXPECT_NEAR(c.r, expected[i].r, 1e-4);
    EXPECT_NEAR(c.g, expected[i].g, 1e-4);
    EXPECT_NEAR(c.b, expected[i].b, 1e-4);
    EXPECT_NEAR(c.a, expected[i].a, 1e-4);
  }
}

class GxLayerColorTest : public gxtest::GxHeadlessTest {};

TEST_F(GxLayerColorTest, WindowSizedTranslucentLayer) {
  // Without a size the layer fills the window, here 480 × 320 points. The colour's alpha becomes
  // the corner alpha and red stays at 1, not multiplied by it.
  gx::GxLayerColor* layer = gx::GxLayerColor::create(gx::gxColor4B{255, 0, 0, 128});
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->getContentSize().equals(gx::GxSize(480, 320)));
  const gxColor4F red{1, 0, 0, 128 / 255.0f};
  expectCorners(layer, {red, red, red, red});
  EXPECT_EQ(layer->getBlendFunc().src, static_cast<unsigned>(GL_SRC_ALPHA));
  EXPECT_EQ(layer->getBlendFunc().dst, static_cast<unsigned>(GL_ONE_MINUS_SRC_ALPHA));
  const gx::gxVertex2F* v = layer->getSquareVertices();
  EXPECT_EQ(v[3].x, 480);
  EXPECT_EQ(v[3].y, 320);
  EXPECT_EQ(v[1].y, 0);

  layer->changeWidth(100);
  // The pointer taken earlier shows the new width, so the vertices are changed in place; the
  // height stays.
  EXPECT_EQ(v[1].x, 100);
  EXPECT_EQ(v[2].y, 320);

  // A layer that is only constructed has a different source blend factor from one made by create.
  // It is not in the autorelease pool, so the test releases it.
  auto* constructed = new gx::GxLayerColor();
  EXPECT_EQ(constructed->getBlendFunc().src, static_cast<unsigned>(GL_ONE));
  EXPECT_EQ(constructed->getBlendFunc().dst, static_cast<unsigned>(GL_ONE_MINUS_SRC_ALPHA));
  constructed->release();
}

TEST_F(GxLayerColorTest, CascadedColourReachesTheCornersAtTheNextSet) {
  gx::GxLayerRGBA* parent = gx::GxLayerRGBA::create();
  parent->setCascadeColorEnabled(true);
  parent->setCascadeOpacityEnabled(true);
  gx::GxLayerColor* layer = gx::GxLayerColor::create(gx::gxColor4B{255, 255, 255, 200}, 10, 10);
  parent->addChild(layer);
  parent->setColor(gx::gxColor3B{0, 128, 255});
  EXPECT_EQ(layer->getDisplayedColor().g, 128);
  // The parent's change reaches the displayed colour at once, but the corners keep the old value
  // until the layer's own colour or opacity is set.
  EXPECT_EQ(layer->getSquareColors()[0].g, 1.0f);

  parent->setOpacity(100);
  EXPECT_EQ(layer->getDisplayedOpacity(), 78);  // trunc(200 * 100 / 255)
  EXPECT_NEAR(layer->getSquareColors()[0].a, 200 / 255.0f, 1e-6);
  layer->setCascadeOpacityEnabled(true);
  // Setting the same opacity again is what brings the cascaded 78 into the corners.
  layer->setOpacity(200);
  EXPECT_EQ(layer->getDisplayedOpacity(), 78);
  EXPECT_NEAR(layer->getSquareColors()[0].a, 78 / 255.0f, 1e-6);
}

TEST_F(GxLayerColorTest, GradientCorners) {
  const gx::gxColor4B white{255, 255, 255, 255};
  const gx::gxColor4B black{0, 0, 0, 0};
  gx::GxLayerGradient* gradient = gx::GxLayerGradient::create(white, black);
  ASSERT_NE(gradient, nullptr);
  // Start colour along the top edge, end colour along the bottom edge.
  const gxColor4F top{1, 1, 1, 1};
  const gxColor4F bottom{0, 0, 0, 0};
  expectCorners(gradient, {bottom, bottom, top, top});

  gradient->setCompressedInterpolation(false);
  // Without compression the corners stop short of the end colours: 0.5 + √2/4 is 0.853553 and 0.5
  // - √2/4 is 0.146447.
  const float high = 0.853553f;
  const float low = 0.146447f;
  expectCorners(gradient,
                {{low, low, low, low}, {low, low, low, low}, {high, high, high, high}, {high, high, high, high}});

  // A zero vector has no direction, so all corners take the start colour; the opacity gives the
  // alpha, 51 / 255 = 0.2.
  gradient->setVector(gx::GxPoint(0, 0));
  gradient->setOpacity(51);
  const gxColor4F flat{1, 1, 1, 0.2f};
  expectCorners(gradient, {flat, flat, flat, flat});
}

TEST_F(GxLayerColorTest, DrawsItsRectangle) {
  gx::GxScene* scene = gx::GxScene::create();
  scene->addChild(gx::GxLayerColor::create(gx::gxColor4B{0, 255, 0, 255}, 100, 50));
  director->runWithScene(scene);
  // The process id in the name keeps test processes running at the same time from writing to one
  // file.
  const std::string capture =
      (std::filesystem::temp_directory_path() / ("gx_layer_color_" + std::to_string(::getpid()) + ".png")).string();
  options.capturePath = capture;
  ASSERT_EQ(runFrames(1), 1);
  EXPECT_GE(gx::g_numberOfDraws, 1u);

  gxtest::CapturedImage image;
  ASSERT_TRUE(gxtest::readPng(capture, &image));
  std::filesystem::remove(capture);
  // Rows are top first; design (0..100, 0..50) from the bottom is pixels x 0..200, y 540..640.
  auto green = [&](int x, int y) { return image.at(x, y)[1]; };
  // The points lie just inside and just outside the right edge at x = 200 and the top edge at y =
  // 540, so a rectangle of the wrong size or scale is noticed.
  EXPECT_EQ(green(10, 630), 255);
  EXPECT_EQ(green(190, 545), 255);
  EXPECT_EQ(green(210, 630), 0);
  EXPECT_EQ(green(10, 530), 0);
}

}  // namespace
