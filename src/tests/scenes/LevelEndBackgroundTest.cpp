/*
 * Tests a tinted noise layer from its data to its pixels: the corners and colours of its quad, the
 * offsets that update() advances, the uniform that draw() passes on and the captured picture.
 * show() puts the layer on the stage, where stepping frames moves its drift; some tests call
 * update() or draw() directly to control a single step. Colour and opacity meet in the vertex
 * colours, which are read back after each change.
 */
#include "scenes/LevelEndBackground.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>

#include "layers/GxLayerColor.h"
#include "nodes/GxNodeRGBA.h"
#include "nodes/GxScene.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxGLProgram.h"
#include "tests/ui/UiTestSupport.h"

namespace vorrak::test {
namespace level_end_background_test {

// The veil over the headless 480 × 320 window, drawn with the game's shader and noise.
class LevelEndBackgroundTest : public UiTest {
 protected:
  // The parent owns the returned layer, so a test that removes it has to retain it first.
  LevelEndBackground* show(const gx::gxColor4B& colour, gx::GxNode* parent = nullptr) {
    LevelEndBackground* made = LevelEndBackground::create(colour, gx::GxSize(480, 320));
    (parent ? parent : scene)->addChild(made);
    return made;
  }
  // `expected` is the premultiplied colour, so red, green and blue are already scaled by alpha.
  static void expectVertexColours(LevelEndBackground* background, const gx::gxColor4B& expected) {
    for (const LevelEndBackground::Vertex& vertex : background->getQuad()) {
      EXPECT_EQ(vertex.colour.r, expected.r);
      EXPECT_EQ(vertex.colour.g, expected.g);
      EXPECT_EQ(vertex.colour.b, expected.b);
      EXPECT_EQ(vertex.colour.a, expected.a);
    }
  }
  static bool isGreen(const unsigned char* pixel) { return pixel[0] < 10 && pixel[1] > 110 && pixel[2] < 10; }
};

TEST_F(LevelEndBackgroundTest, TheQuadIsAStripOfFourInterleavedCornersWhoseNoiseRepeatsEvery1Point1OfTheShortSide) {
  // Two floats end at byte 8, two more at 16, and four colour bytes at 20. A changed order or
  // added padding stops the build here.
  static_assert(sizeof(LevelEndBackground::Vertex) == 20, "two floats, two floats and four bytes");
  static_assert(offsetof(LevelEndBackground::Vertex, u) == 8 && offsetof(LevelEndBackground::Vertex, colour) == 16,
                "position, texture coordinates, colour");
  // The size differs from the visible 480 × 320 on purpose, which shows that the repeat length
  // comes from the visible rectangle and not from the layer.
  LevelEndBackground* background = LevelEndBackground::create({24, 24, 64, 0}, gx::GxSize(600, 400));
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->getContentSize().width, 600);
  const float repeat = 320 * 1.1f;  // the visible rectangle is 480 × 320
  // In this order a triangle strip covers the rectangle with two triangles sharing the edge from
  // the second to the third corner. With a repeat of 352, the far corner gets u = 600 / 352, about
  // 1.70, and v = 400 / 352, about 1.14.
  const float corners[4][2] = {{0, 0}, {0, 400}, {600, 0}, {600, 400}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const LevelEndBackground::Vertex& vertex = background->getQuad()[i];
    EXPECT_EQ(vertex.x, corners[i][0]);
    EXPECT_EQ(vertex.y, corners[i][1]);
    EXPECT_FLOAT_EQ(vertex.u, corners[i][0] / repeat);
    EXPECT_FLOAT_EQ(vertex.v, corners[i][1] / repeat);
  }
  expectVertexColours(background, {0, 0, 0, 0});
}

TEST_F(LevelEndBackgroundTest, EveryChangeOfDisplayedColourOrOpacityPremultipliesTheVertexColours) {
  gx::GxNodeRGBA* parent = gx::GxNodeRGBA::create();
  parent->setCascadeColorEnabled(true);
  parent->setCascadeOpacityEnabled(true);
  scene->addChild(parent);
  LevelEndBackground* background = show({200, 100, 50, 255}, parent);
  expectVertexColours(background, {200, 100, 50, 255});

  // 102 / 255 is 0.4, so 200, 100 and 50 become 80, 40 and 20.
  background->setOpacity(102);
  expectVertexColours(background, {80, 40, 20, 102});
  background->setColor({255, 0, 255});
  expectVertexColours(background, {102, 0, 102, 102});

  // From the parent: its opacity and colour reach the layer through the cascade.
  background->setOpacity(255);
  background->setColor({200, 100, 50});
  // 200 × 128 / 255 is about 100.4 and is stored as 100; likewise 100 gives 50 and 50 gives 25.
  parent->setOpacity(128);
  expectVertexColours(background, {100, 50, 25, 128});
  // The parent's colour multiplies each channel: its zero green removes the layer's green, while
  // red and blue stay as they were.
  parent->setColor({255, 0, 255});
  expectVertexColours(background, {100, 0, 25, 128});
}

TEST_F(LevelEndBackgroundTest, TheNoiseDriftsFromItsStartAndEveryOffsetStaysBelowOne) {
  LevelEndBackground* background = show({64, 24, 24, 255});
  const std::array<float, 4> start = background->getShift();
  EXPECT_EQ(start, (std::array<float, 4>{0, 0, 0, 0.5f}));
  stepFor(1.0);  // scheduled while on the stage
  const std::array<float, 4> second = background->getShift();
  // The drift is d = 0.03 per second. The first two offsets grow by d and 0.4 d, the last two
  // shrink by 0.4 d and d, so the third wraps from 0 to just below 1 at once.
  EXPECT_NEAR(second[0], 0.03f, 1e-4f);
  EXPECT_NEAR(second[1], 0.012f, 1e-4f);
  EXPECT_NEAR(second[2], 1 - 0.012f, 1e-4f);
  EXPECT_NEAR(second[3], 0.47f, 1e-4f);

  background->update(20);  // d = 0.6: x passes 0.63, w wraps to 1 - 0.13
  const std::array<float, 4> wrapped = background->getShift();
  EXPECT_NEAR(wrapped[0], 0.63f, 1e-4f);
  EXPECT_NEAR(wrapped[2], 1 - 0.012f - 0.24f, 1e-4f);
  EXPECT_NEAR(wrapped[3], 0.87f, 1e-4f);
  // Each step moves the first offset by 1.11, more than a whole period. It goes from 0.63 to 0.74,
  // 0.85 and 0.96, then reaches 2.07, where taking off 1 just once would not be enough.
  for (int i = 0; i < 4; ++i) background->update(37);
  for (float part : background->getShift()) {
    EXPECT_GE(part, 0);
    EXPECT_LT(part, 1);
  }

  // Removal drops the parent's reference, and the offsets are still read afterwards.
  background->retain();
  background->removeFromParent();  // off the stage, the drift stops
  const std::array<float, 4> left = background->getShift();
  stepFor(0.5);
  EXPECT_EQ(background->getShift(), left);
  background->release();
}

TEST_F(LevelEndBackgroundTest, ItDrawsInOneCallWithTheDriftInItsShiftUniform) {
  LevelEndBackground* background = show({64, 24, 24, 200});
  stepFor(2.0);
  gx::GxGLProgram* program = background->getShaderProgram();
  ASSERT_NE(program, nullptr) << "the \"level_end\" program compiles";
  const GLint shift = program->getUniformLocationForName("u_shift");
  // OpenGL reports -1 for a name that is no active uniform in the program.
  ASSERT_NE(shift, -1);
  const unsigned int before = gx::g_numberOfDraws;
  // The counter is global and keeps growing, so only its difference across the draw tells
  // anything.
  background->draw();
  EXPECT_EQ(gx::g_numberOfDraws, before + 1);
  GLfloat passed[4] = {};
  glGetUniformfv(program->getProgram(), shift, passed);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(passed[i], background->getShift()[static_cast<size_t>(i)]);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LevelEndBackgroundTest, ACaptureShowsNothingWhileTheOpacityIsZeroThenADriftingVeil) {
  scene->addChild(gx::GxLayerColor::create({0, 120, 0, 255}), -1);
  LevelEndBackground* background = show({24, 24, 64, 0});
  // At opacity 0 this colour premultiplies to zero. It has to be remembered so that raising the
  // opacity later shows red and not the blue given at creation.
  background->setColor({255, 40, 40});  // a colour set while invisible
  const gx::GxRect screen(0, 0, 480, 320);
  // The capture has four pixels for each point of the window, 614400 in all.
  const int all = 480 * 320 * 4;
  const gxtest::CapturedImage hidden = captureFrames(1);
  EXPECT_EQ(countPixels(hidden, screen, isGreen), all) << "the battle shows through unchanged";

  background->setOpacity(255);
  const gxtest::CapturedImage veiled = captureFrames(1);
  // The veil's red is over six times its green, so a factor of three leaves room for the noise,
  // while the green layer beneath would fail.
  auto reddish = [](const unsigned char* pixel) { return pixel[0] > 150 && pixel[0] > pixel[1] * 3; };
  EXPECT_EQ(countPixels(veiled, screen, reddish), all);
  // The noise makes it uneven, and it moves.
  int darker = 0;
  int changed = 0;
  stepFor(5.0);
  const gxtest::CapturedImage later = captureFrames(1);
  // Every seventh pixel each way is enough of a sample. Red below 230 marks places where the noise
  // dims the full 255.
  for (int y = 0; y < veiled.height; y += 7) {
    for (int x = 0; x < veiled.width; x += 7) {
      darker += veiled.at(x, y)[0] < 230;
      changed += veiled.at(x, y)[0] != later.at(x, y)[0];
    }
  }
  EXPECT_GT(darker, 0);
  EXPECT_GT(changed, 0);
}

}  // namespace level_end_background_test
}  // namespace vorrak::test
