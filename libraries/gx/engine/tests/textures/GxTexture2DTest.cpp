/*
 * Runs GxTexture2D against a real GL context: raw pixels, images, text, PVR and DXT files, mipmaps
 * and drawing. Each test makes its texture with new, calls an init method and then checks the
 * texture's getters, GL's own error and state queries, or the captured log. A refused init is
 * expected to return false and leave the name 0. Default alpha format, shader cache and
 * configuration are shared between tests, so the fixture resets them after each one. The PVR and
 * DXT tests build small files byte by byte in a temporary folder.
 */
#include <cstring>
#include <string>
#include <vector>

#include "../images/ImageFixtures.h"
#include "GxConfiguration.h"
#include "GxGLTest.h"
#include "GxTestSupport.h"
#include "images/GxImage.h"
#include "labels/GxTextDefinition.h"
#include "shaders/GxShaderCache.h"
#include "textures/GxTexture2D.h"

namespace {

using namespace gx;

/// A current GL context with the GPU's limits read; shared objects purged afterwards.
class GxTexture2DTest : public gxtest::GxGLTest {
 protected:
  void SetUp() override {
    // The base class makes the context current, which gatherGPUInfo needs to read the limits.
    GxGLTest::SetUp();
    GxConfiguration::sharedConfiguration()->gatherGPUInfo();
  }
  void TearDown() override {
    // The default format is static and one test changes it. Without this reset it would carry over
    // into the next test.
    GxTexture2D::setDefaultAlphaPixelFormat(kGxTexture2DPixelFormat_Default);
    // The purges come before the base TearDown so that GL objects are deleted while the context
    // still exists.
    GxShaderCache::purgeSharedShaderCache();
    GxConfiguration::purgeConfiguration();
    GxGLTest::TearDown();
  }

  /// A raw RGBA image of the given size, filled with one pixel value.
  static GxImage* rawImage(int width, int height) {
    // The cast makes the whole product size_t rather than int. The caller owns the returned image
    // and must release it.
    std::vector<unsigned char> rgba(size_t(width) * height * 4, 200);
    GxImage* image = new GxImage();
    EXPECT_TRUE(image->initWithImageData(rgba.data(), long(rgba.size()), GxImage::kFmtRawData, width, height, 8));
    return image;
  }
};

TEST_F(GxTexture2DTest, InitWithDataSetsSizesAndUsedPart) {
  GxTexture2D* texture = new GxTexture2D();
  const std::vector<unsigned char> pixels(8 * 4 * 4, 255);
  // Only 6 x 3 of the 8 x 4 pixels count as content, so maxS is 6 / 8 and maxT is 3 / 4, both
  // 0.75.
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
  // A row is 8 x 4 = 32 bytes, which divides by 8, the largest unpack alignment GL accepts.
  EXPECT_EQ(alignment, 8);
  texture->release();
}

TEST_F(GxTexture2DTest, ASecondInitDeletesTheFirstTexture) {
  GxTexture2D* texture = new GxTexture2D();
  const std::vector<unsigned char> pixels(4 * 4 * 4, 255);
  ASSERT_TRUE(texture->initWithData(pixels.data(), kGxTexture2DPixelFormat_RGBA8888, 4, 4, GxSize(4, 4)));
  const GLuint first = texture->getName();
  ASSERT_TRUE(texture->initWithData(pixels.data(), kGxTexture2DPixelFormat_RGBA8888, 4, 4, GxSize(4, 4)));
  EXPECT_NE(texture->getName(), 0u);
  // GL may hand the freed name out again for the second texture. The first name may thus still be
  // valid, but only if it now belongs to the new texture.
  EXPECT_FALSE(glIsTexture(first) && first != texture->getName());
  texture->release();
}

TEST_F(GxTexture2DTest, ImagesTakeTheDefaultAlphaFormatAndTextStaysA8) {
  // Set before both inits below, so the text check proves that text ignores the default rather
  // than that none was set.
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
  // One texture goes through all the refusals, so the name 0 checked at the end covers each of
  // them.
  GxTexture2D* texture = new GxTexture2D();
  EXPECT_EQ(gxtest::captureStdout([&] { EXPECT_FALSE(texture->initWithImage(nullptr)); }),
            "Gx: gx: GxTexture2D. Can't create Texture. UIImage is nil\n");
  const int max = GxConfiguration::sharedConfiguration()->getMaxTextureSize();
  ASSERT_GT(max, 0);
  // The limit depends on the GPU, so the image is made one pixel wider than whatever was read: a
  // limit of 8192 gives an 8193 x 1 image. With a limit of 16384 or more this step is skipped.
  if (max < 16384) {
    GxImage* wide = rawImage(max + 1, 1);
    const std::string log = gxtest::captureStdout([&] { EXPECT_FALSE(texture->initWithImage(wide)); });
    EXPECT_NE(log.find("gx: WARNING: Image (" + std::to_string(max + 1) + " x 1) is bigger than the supported"),
              std::string::npos);
    wide->release();
  }
  // The last argument, 3, is no known vertical alignment. The call must fail with the assert
  // message alone.
  EXPECT_EQ(gxtest::captureStdout([&] { EXPECT_FALSE(texture->initWithString("x", "Helvetica", 12, GxSize(), 0, 3)); }),
            "Gx: Assert failed: Not supported alignment format!\n");
  EXPECT_EQ(texture->getName(), 0u);
  texture->release();
}

TEST_F(GxTexture2DTest, TextFromALabelsDefinition) {
  // The first checks pin the defaults a label gets when it sets nothing. The fill colour is white,
  // 3 x 255 = 765 over its channels.
  gxTextDefinition definition;
  EXPECT_EQ(definition.fontName, "");
  EXPECT_EQ(definition.fontSize, 0);
  EXPECT_EQ(definition.outline, 0);
  EXPECT_EQ(definition.alignment, kGxTextAlignmentCenter);
  EXPECT_EQ(definition.vertAlignment, kGxVerticalTextAlignmentTop);
  EXPECT_TRUE(definition.dimensions.equals(GxSize(0, 0)));
  EXPECT_EQ(definition.fontFillColor.r + definition.fontFillColor.g + definition.fontFillColor.b, 3 * 255);
  EXPECT_FALSE(definition.shadowEnabled);
  EXPECT_FALSE(definition.strokeEnabled);

  definition.fontName = "Helvetica";
  definition.fontSize = 20;
  definition.alignment = kGxTextAlignmentRight;
  definition.vertAlignment = kGxVerticalTextAlignmentBottom;
  definition.dimensions = GxSize(64, 32);
  definition.strokeEnabled = true;  // carried, not drawn
  definition.strokeSize = 3;
  // The overload that takes a definition must give the same A8 texture as the one with separate
  // arguments. Its size is the definition's dimensions, and the stroke settings leave both
  // unchanged.
  GxTexture2D* text = new GxTexture2D();
  ASSERT_TRUE(text->initWithString("Hi", definition));
  EXPECT_EQ(text->getPixelFormat(), kGxTexture2DPixelFormat_A8);
  EXPECT_EQ(text->getPixelsWide(), 64u);
  EXPECT_EQ(text->getPixelsHigh(), 32u);
  text->release();

  // The same bad value as in the plain overload must be refused with the same message.
  definition.vertAlignment = 3;
  GxTexture2D* refused = new GxTexture2D();
  EXPECT_EQ(gxtest::captureStdout([&] { EXPECT_FALSE(refused->initWithString("x", definition)); }),
            "Gx: Assert failed: Not supported alignment format!\n");
  refused->release();
}

TEST_F(GxTexture2DTest, MipmapsOnlyForPowerOfTwoSizes) {
  const std::vector<unsigned char> pixels(8 * 8 * 4, 9);
  GxTexture2D* pot = new GxTexture2D();
  pot->initWithData(pixels.data(), kGxTexture2DPixelFormat_RGBA8888, 8, 8, GxSize(8, 8));
  pot->generateMipmap();
  EXPECT_TRUE(pot->hasMipmaps());
  // Called after the mipmaps exist, because the filter then has to be one that suits a mipmapped
  // texture. GL must accept it without an error.
  pot->setAliasTexParameters();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  pot->release();

  GxTexture2D* npot = new GxTexture2D();
  // The width 6 is not a power of two. The buffer is larger than needed: 6 x 8 x 4 = 192 of its
  // 256 bytes.
  npot->initWithData(pixels.data(), kGxTexture2DPixelFormat_RGBA8888, 6, 8, GxSize(6, 8));
  EXPECT_EQ(gxtest::captureStdout([&] { npot->generateMipmap(); }),
            "Gx: Assert failed: Mipmap texture only works in POT textures\n");
  EXPECT_FALSE(npot->hasMipmaps());
  EXPECT_EQ(gxtest::captureStdout([&] {
              // One repeating direction is enough for the refusal on a 6 x 8 texture, even though
              // the other clamps.
              npot->setTexParameters({GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_CLAMP_TO_EDGE});
            }),
            "Gx: Assert failed: GL_CLAMP_TO_EDGE should be used in NPOT dimensions\n");
  npot->release();
}

TEST_F(GxTexture2DTest, DrawInRectCoversTheRectangleWithTheTexture) {
  // All four texels are the same red, so filtering cannot change the colour read back.
  const std::vector<unsigned char> red = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
  GxTexture2D* texture = new GxTexture2D();
  texture->initWithData(red.data(), kGxTexture2DPixelFormat_RGBA8888, 2, 2, GxSize(2, 2));
  // Blue marks the pixels the draw must leave alone.
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // With identity matrices the rectangle is in clip space: the left half of the surface.
  texture->drawInRect(GxRect(-1, -1, 1, 2));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // The rectangle spans x from -1 to 0 in clip space. Column 100 lies inside it and column 860 in
  // the untouched right half.
  EXPECT_EQ(pixelAt(100, 320), (std::array<unsigned char, 4>{255, 0, 0, 255}));
  EXPECT_EQ(pixelAt(860, 320), (std::array<unsigned char, 4>{0, 0, 255, 255}));
  texture->release();
}

/// A version 2 PVR file of `code` pixels with `payload` bytes of data.
gxtest::Bytes pvr2Texture2D(uint32_t width, uint32_t height, uint32_t code, uint32_t payload) {
  gxtest::Bytes out(52 + payload, 0x40);
  // The first eleven header words in file order, with height before width. The declared data
  // length equals the payload, and the last word is the alpha mask at offset 40. The tag follows
  // at offset 44.
  const uint32_t header[] = {52, height, width, 0, code, payload, 32, 0, 0, 0, 0xFF};
  for (size_t i = 0; i < 11; ++i)
    for (int b = 0; b < 4; ++b) out[i * 4 + size_t(b)] = static_cast<unsigned char>(header[i] >> (8 * b));
  std::memcpy(out.data() + 44, "PVR!", 4);
  return out;
}

TEST_F(GxTexture2DTest, PVRFilesBecomeTextures) {
  gxtest::TempFolder folder;
  const std::string path = folder.file("map.pvr");
  // 64 + 16 + 4 bytes are three levels, 4 x 4 down to 1 x 1, which is why the texture must report
  // mipmaps.
  gxtest::writeBytes(path, pvr2Texture2D(4, 4, 0x12, 64 + 16 + 4));
  // Nothing in this file says its alpha is premultiplied, so the setting alone must make
  // hasPremultipliedAlpha true. It is static, hence the switch back to false right after the load.
  GxTexture2D::setPVRImagesPremultipliedAlpha(true);
  GxTexture2D* texture = new GxTexture2D();
  ASSERT_TRUE(texture->initWithPVRFile(path.c_str()));
  GxTexture2D::setPVRImagesPremultipliedAlpha(false);
  EXPECT_NE(texture->getName(), 0u);
  EXPECT_TRUE(texture->hasMipmaps());
  EXPECT_TRUE(texture->hasPremultipliedAlpha());
  EXPECT_FLOAT_EQ(texture->getMaxS(), 1.f);
  EXPECT_EQ(texture->getPixelsWide(), 4u);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  texture->release();

  const std::string pvrtc = folder.file("map4.pvr");
  // This refusal rests on the test's GPU having no PVRTC. Two messages are expected: the parser's
  // reason and then the texture's line with the path.
  gxtest::writeBytes(pvrtc, pvr2Texture2D(4, 4, 0x19, 32));
  GxTexture2D* refused = new GxTexture2D();
  const std::string log = gxtest::captureStdout([&] { EXPECT_FALSE(refused->initWithPVRFile(pvrtc.c_str())); });
  EXPECT_NE(log.find("Unsupported PVR Pixel Format: 0x19"), std::string::npos);
  EXPECT_NE(log.find("gx: Couldn't load PVR image " + pvrtc), std::string::npos);
  EXPECT_EQ(refused->getName(), 0u);
  refused->release();
}

TEST_F(GxTexture2DTest, ETCIsRefusedAndDXTNeedsTheExtension) {
  // No such file is written. The log must hold this one message and nothing else.
  GxTexture2D* etc = new GxTexture2D();
  EXPECT_EQ(gxtest::captureStdout([&] { EXPECT_FALSE(etc->initWithETCFile("tiles.pkm")); }),
            "Gx: gx: Couldn't load ETC image tiles.pkm\n");
  etc->release();

  gxtest::TempFolder folder;
  // One 4 x 4 block of 16 bytes after the 128-byte header. The header values set here are below
  // 256, so writing the low byte of each field is enough.
  gxtest::Bytes dds(128 + 16, 0);
  std::memcpy(dds.data(), "DDS ", 4);
  dds[4] = 124;
  dds[12] = 4;  // height
  dds[16] = 4;  // width
  dds[76] = 32;
  dds[80] = 4;
  std::memcpy(dds.data() + 84, "DXT4", 4);
  const std::string path = folder.file("sky.dds");
  gxtest::writeBytes(path, dds);
  GxTexture2D* texture = new GxTexture2D();
  // Compressed upload depends on the driver, so the expected result is read from the GPU rather
  // than fixed.
  const bool s3tc = GxConfiguration::sharedConfiguration()->checkForGLExtension("GL_EXT_texture_compression_s3tc");
  bool ok = false;
  gxtest::captureStdout([&] { ok = texture->initWithDXTFile(path.c_str()); });
  EXPECT_EQ(ok, s3tc);
  if (ok) {
    EXPECT_EQ(texture->getPixelFormat(), kGxTexture2DPixelFormat_DXT5);
    // DXT4 shares its layout with DXT5 but means premultiplied alpha. The pixel format alone
    // cannot tell them apart, so the texture has to keep the difference.
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
  }
  texture->release();
}

// Found by fuzzing: the GL works a DXT picture's size out in 32 bits, and 8 x 536870916 DXT5
// wraps round to the 32 bytes the file holds; Mesa crashed on the upload.
TEST_F(GxTexture2DTest, DXTFileShorterThanItsPictureIsRefusedBeforeTheUpload) {
  gxtest::TempFolder folder;
  gxtest::Bytes dds(128 + 32, 0);
  std::memcpy(dds.data(), "DDS ", 4);
  dds[4] = 124;
  // Bytes 12 to 15 read 04 00 00 20, low byte first, which is 0x20000004 = 536870916. That makes 2
  // x 134217729 blocks of 16 bytes, 4294967328 in all, or 32 modulo 2^32.
  dds[12] = 4;  // height 0x20000004
  dds[15] = 0x20;
  dds[16] = 8;  // width
  dds[76] = 32;
  dds[80] = 4;
  std::memcpy(dds.data() + 84, "DXT5", 4);
  const std::string path = folder.file("vast.dds");
  gxtest::writeBytes(path, dds);
  GxTexture2D* texture = new GxTexture2D();
  const std::string log = gxtest::captureStdout([&] { EXPECT_FALSE(texture->initWithDXTFile(path.c_str())); });
  // Expected whether or not the GPU has S3TC, so the size check must not depend on the extension.
  EXPECT_NE(log.find("a 8 x 536870916 picture needs more data than the file holds"), std::string::npos) << log;
  EXPECT_EQ(texture->getName(), 0u);
  texture->release();
}

TEST_F(GxTexture2DTest, DXTLoadLeavesTheStateCacheInStepWithGL) {
  GxTexture2D* shown = new GxTexture2D();
  const std::vector<unsigned char> pixels(4 * 4 * 4, 255);
  ASSERT_TRUE(shown->initWithData(pixels.data(), kGxTexture2DPixelFormat_RGBA8888, 4, 4, GxSize(4, 4)));
  // Makes the state cache remember this texture as the bound one, which sets up the check after
  // the load.
  glStateBindTexture2D(shown->getName());

  gxtest::TempFolder folder;
  gxtest::Bytes dds(128 + 16, 0);
  std::memcpy(dds.data(), "DDS ", 4);
  dds[4] = 124;
  dds[12] = 4;
  dds[16] = 4;
  dds[76] = 32;
  dds[80] = 4;
  std::memcpy(dds.data() + 84, "DXT1", 4);
  const std::string path = folder.file("stone.dds");
  gxtest::writeBytes(path, dds);
  GxTexture2D* loaded = new GxTexture2D();
  // The result is left out on purpose of the checks: the cache must agree with GL whether the load
  // succeeds or the GPU lacks S3TC.
  gxtest::captureStdout([&] { loaded->initWithDXTFile(path.c_str()); });

  // If the load bound its own texture behind the cache's back, the cache would still hold the old
  // name and skip this bind, leaving the wrong texture bound. Asking GL directly shows the
  // difference.
  glStateBindTexture2D(shown->getName());
  // The binding query answers for the active unit, so unit 0 is selected first.
  glActiveTexture(GL_TEXTURE0);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(GLuint(bound), shown->getName());
  loaded->release();
  shown->release();
}

}  // namespace
