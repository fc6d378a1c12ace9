#include <vector>

#include "GxConfiguration.h"
#include "GxGLTest.h"
#include "GxTestSupport.h"
#include "images/GxImage.h"
#include "shaders/GxShaderCache.h"
#include "textures/GxTexture2D.h"

namespace {

using namespace gx;

/// A current GL context with the GPU's limits read; shared objects purged afterwards.
class GxTexture2DTest : public gxtest::GxGLTest {
 protected:
  void SetUp() override {
    GxGLTest::SetUp();
    GxConfiguration::sharedConfiguration()->gatherGPUInfo();
  }
  void TearDown() override {
    GxTexture2D::setDefaultAlphaPixelFormat(kGxTexture2DPixelFormat_Default);
    GxShaderCache::purgeSharedShaderCache();
    GxConfiguration::purgeConfiguration();
    GxGLTest::TearDown();
  }

  /// A raw RGBA image of the given size, filled with one pixel value.
  static GxImage* rawImage(int width, int height) {
    std::vector<unsigned char> rgba(size_t(width) * height * 4, 200);
    GxImage* image = new GxImage();
    EXPECT_TRUE(image->initWithImageData(rgba.data(), long(rgba.size()), GxImage::kFmtRawData, width, height, 8));
    return image;
  }
};

TEST_F(GxTexture2DTest, InitWithDataSetsSizesAndUsedPart) {
  GxTexture2D* texture = new GxTexture2D();
  const std::vector<unsigned char> pixels(8 * 4 * 4, 255);
  ASSERT_TRUE(texture->initWithData(pixels.data(), kGxTexture2DPixelFormat_RGBA8888, 8, 4, GxSize(6, 3)));
  EXPECT_NE(texture->getName(), 0u);
  EXPECT_EQ(texture->getPixelsWide(), 8u);
  EXPECT_EQ(texture->getPixelsHigh(), 4u);
  EXPECT_FLOAT_EQ(texture->getMaxS(), 0.75f);
  EXPECT_FLOAT_EQ(texture->getMaxT(), 0.75f);
  EXPECT_FALSE(texture->hasPremultipliedAlpha());
  EXPECT_NE(texture->getShaderProgram(), nullptr);
  EXPECT_STREQ(texture->stringForFormat(), "RGBA8888");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  GLint alignment = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 8);
  texture->release();
}

TEST_F(GxTexture2DTest, ImagesTakeTheDefaultAlphaFormatAndTextStaysA8) {
  GxTexture2D::setDefaultAlphaPixelFormat(kGxTexture2DPixelFormat_RGBA4444);
  GxImage* image = rawImage(3, 1);
  GxTexture2D* texture = new GxTexture2D();
  ASSERT_TRUE(texture->initWithImage(image));
  EXPECT_EQ(texture->getPixelFormat(), kGxTexture2DPixelFormat_RGBA4444);
  EXPECT_EQ(texture->bitsPerPixelForFormat(), 16u);
  texture->release();
  image->release();

  GxTexture2D* text = new GxTexture2D();
  ASSERT_TRUE(text->initWithString("Hi", "Helvetica", 20.f, GxSize(64, 32), 1, 0));
  EXPECT_EQ(text->getPixelFormat(), kGxTexture2DPixelFormat_A8);
  EXPECT_EQ(text->getPixelsWide(), 64u);
  EXPECT_EQ(text->getPixelsHigh(), 32u);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  text->release();
}

TEST_F(GxTexture2DTest, RefusedImagesAndAlignments) {
  GxTexture2D* texture = new GxTexture2D();
  EXPECT_EQ(gxtest::captureStdout([&] { EXPECT_FALSE(texture->initWithImage(nullptr)); }),
            "Gx: gx: GxTexture2D. Can't create Texture. UIImage is nil\n");
  const int max = GxConfiguration::sharedConfiguration()->getMaxTextureSize();
  ASSERT_GT(max, 0);
  if (max < 16384) {
    GxImage* wide = rawImage(max + 1, 1);
    const std::string log = gxtest::captureStdout([&] { EXPECT_FALSE(texture->initWithImage(wide)); });
    EXPECT_NE(log.find("gx: WARNING: Image (" + std::to_string(max + 1) + " x 1) is bigger than the supported"),
              std::string::npos);
    wide->release();
  }
  EXPECT_EQ(gxtest::captureStdout([&] { EXPECT_FALSE(texture->initWithString("x", "Helvetica", 12, GxSize(), 0, 3)); }),
            "Gx: Assert failed: Not supported alignment format!\n");
  EXPECT_EQ(texture->getName(), 0u);
  texture->release();
}

TEST_F(GxTexture2DTest, MipmapsOnlyForPowerOfTwoSizes) {
  const std::vector<unsigned char> pixels(8 * 8 * 4, 9);
  GxTexture2D* pot = new GxTexture2D();
  pot->initWithData(pixels.data(), kGxTexture2DPixelFormat_RGBA8888, 8, 8, GxSize(8, 8));
  pot->generateMipmap();
  EXPECT_TRUE(pot->hasMipmaps());
  pot->setAliasTexParameters();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  pot->release();

  GxTexture2D* npot = new GxTexture2D();
  npot->initWithData(pixels.data(), kGxTexture2DPixelFormat_RGBA8888, 6, 8, GxSize(6, 8));
  EXPECT_EQ(gxtest::captureStdout([&] { npot->generateMipmap(); }),
            "Gx: Assert failed: Mipmap texture only works in POT textures\n");
  EXPECT_FALSE(npot->hasMipmaps());
  EXPECT_EQ(gxtest::captureStdout([&] {
              npot->setTexParameters({GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_CLAMP_TO_EDGE});
            }),
            "Gx: Assert failed: GL_CLAMP_TO_EDGE should be used in NPOT dimensions\n");
  npot->release();
}

}  // namespace
