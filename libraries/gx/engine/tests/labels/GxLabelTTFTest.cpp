/*
 * Checks the system-font label: its size, its text definition, when it renders and which shader it
 * uses. Changing a setting renders the text into a new texture if there is text to draw, and the
 * render count shows whether that happened. Fonts, sizes and boxes are given in points, while the
 * texture and the text definition are in pixels, twice as large at the fixture's content scale of
 * 2.
 */
#include <gtest/gtest.h>

#include "GxHeadlessTest.h"
#include "GxTestSupport.h"
#include "base/GxAutoreleasePool.h"
#include "labels/GxLabelTTF.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxShaderCache.h"
#include "textures/GxTexture2D.h"

namespace {

using gx::GxLabelTTF;
using gx::GxSize;

// The headless engine runs at content scale 2, so points are half the rendered pixels.
class GxLabelTTFTest : public gxtest::GxHeadlessTest {
 protected:
  // The base set-up comes first, and the scale is set before a test creates a label, because text
  // is rendered at the pixel size it gives.
  void SetUp() override {
    GxHeadlessTest::SetUp();
    director->setContentScaleFactor(2);
  }
  // Labels waiting in the autorelease pool are released while the engine is still up, before the
  // base class takes it down.
  void TearDown() override {
    gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
    GxHeadlessTest::TearDown();
  }
};

TEST_F(GxLabelTTFTest, SizeFollowsTheRenderedTextOrTheDimensions) {
  GxLabelTTF* free = GxLabelTTF::create("Hello", "Helvetica", 12);
  ASSERT_NE(free, nullptr);
  EXPECT_EQ(free->getHorizontalAlignment(), gx::kGxTextAlignmentCenter);
  GxSize size = free->getContentSize();
  // The limits are loose because the exact size depends on the font the system supplies.
  EXPECT_GT(size.width, 10);
  EXPECT_GT(size.height, 6);
  EXPECT_LT(size.height, 40);
  // The texture is rendered at the pixel size, the label measures in points.
  const GxSize pixels = free->getTexture()->getContentSizeInPixels();
  EXPECT_FLOAT_EQ(pixels.width, size.width * 2);

  // With dimensions given, the box sets the content size, however small the text inside it is.
  GxLabelTTF* boxed = GxLabelTTF::create("Hello", "Helvetica", 12, GxSize(100, 50), gx::kGxTextAlignmentRight,
                                         gx::kGxVerticalTextAlignmentBottom);
  ASSERT_NE(boxed, nullptr);
  EXPECT_FLOAT_EQ(boxed->getContentSize().width, 100);
  EXPECT_FLOAT_EQ(boxed->getContentSize().height, 50);

  // The definition is in pixels: 12 points become 24, and the 100 × 50 box becomes 200 × 100.
  const gx::gxTextDefinition definition = boxed->textDefinition();
  EXPECT_EQ(definition.fontSize, 24);
  EXPECT_EQ(definition.fontName, "Helvetica");
  EXPECT_FLOAT_EQ(definition.dimensions.width, 200);
  EXPECT_FLOAT_EQ(definition.dimensions.height, 100);
  EXPECT_EQ(definition.alignment, gx::kGxTextAlignmentRight);
  EXPECT_EQ(definition.vertAlignment, gx::kGxVerticalTextAlignmentBottom);
  EXPECT_EQ(definition.outline, 0);
  EXPECT_FALSE(definition.shadowEnabled);
  EXPECT_FALSE(definition.strokeEnabled);
  EXPECT_EQ(definition.fontFillColor.g, 255);
}

TEST_F(GxLabelTTFTest, RendersAgainOnlyWhenSomethingChanges) {
  GxLabelTTF* label = GxLabelTTF::create("Go", "Helvetica", 12);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getRenderCount(), 1);
  const float narrow = label->getContentSize().width;
  // These four calls repeat the current values, with (0, 0) standing for no fixed box, so none of
  // them may render again.
  label->setString("Go");
  label->setFontSize(12);
  label->setFontName("Helvetica");
  label->setDimensions(GxSize(0, 0));
  EXPECT_EQ(label->getRenderCount(), 1);

  label->setString("Go further");
  EXPECT_EQ(label->getRenderCount(), 2);
  EXPECT_GT(label->getContentSize().width, narrow);
  const float small = label->getContentSize().height;
  label->setFontSize(24);
  EXPECT_EQ(label->getRenderCount(), 3);
  EXPECT_GT(label->getContentSize().height, small);
  label->setHorizontalAlignment(gx::kGxTextAlignmentLeft);
  label->setVerticalAlignment(gx::kGxVerticalTextAlignmentCenter);
  // Both alignments differ from their former values and each renders once by itself: 3 + 2 = 5.
  // Changes are not gathered into one render.
  EXPECT_EQ(label->getRenderCount(), 5);

  // No text: null is refused, an empty string stores settings without rendering.
  std::string log = gxtest::captureStdout([&] { label->setString(nullptr); });
  EXPECT_EQ(log, "Gx: Assert failed: Invalid string\n");
  EXPECT_STREQ(label->getString(), "Go further");
  GxLabelTTF* empty = GxLabelTTF::create();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->getHorizontalAlignment(), gx::kGxTextAlignmentLeft);
  EXPECT_STREQ(empty->getFontName(), "Helvetica");
  empty->setFontSize(30);
  EXPECT_EQ(empty->getRenderCount(), 0);
  // The first text triggers a single render that uses the stored size: 30 points, or 60 pixels.
  empty->setString("Now");
  EXPECT_EQ(empty->getRenderCount(), 1);
  EXPECT_EQ(empty->textDefinition().fontSize, 60);
}

TEST_F(GxLabelTTFTest, InitAlignsLeftAndKeepsTheAlphaShader) {
  auto* label = gx::gxAutorelease(new GxLabelTTF());
  ASSERT_TRUE(label->initWithString("x", "Helvetica", 12));
  // Init without an alignment aligns left, whereas create with the same arguments centres.
  EXPECT_EQ(label->getHorizontalAlignment(), gx::kGxTextAlignmentLeft);
  gx::GxGLProgram* alpha = gx::GxShaderCache::sharedShaderCache()->programForKey(gx::kGxShader_PositionTextureA8Color);
  EXPECT_EQ(label->getShaderProgram(), alpha);
  GxLabelTTF* other = GxLabelTTF::create("y", "Helvetica", 12);
  // Assigning a texture must not swap the shader for another one, so the program is compared again
  // afterwards.
  label->setTexture(other->getTexture());
  EXPECT_EQ(label->getShaderProgram(), alpha);
}

}  // namespace
