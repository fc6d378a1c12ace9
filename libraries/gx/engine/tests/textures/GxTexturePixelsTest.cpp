/*
 * Checks the pixel helpers that work on plain memory: packing and converting RGBA pixels, row
 * alignment, format names and sizes, GL upload formats and the choice of a format for an image.
 * The tests are independent of each other and compare with values written out by hand.
 */
#include <GLES2/gl2.h>

#include <cstring>

#include "GxTestSupport.h"
#include "textures/GxTexturePixels.h"

namespace {

using namespace gx;

// Each channel gives its top bits. In RGB565, 255 gives 31 << 11 = 0xF800 and 128 gives 32 << 5 =
// 0x0400, together 0xFC00. The single alpha bit is 0 for an alpha of 127, which makes the last
// value 0xFFFE.
TEST(GxTexturePixelsTest, PackedSixteenBitValues) {
  EXPECT_EQ(gxPackRGB565(255, 128, 0), 0xFC00);
  EXPECT_EQ(gxPackRGBA4444(255, 128, 0, 255), 0xF80F);
  EXPECT_EQ(gxPackRGB5A1(255, 128, 0, 255), 0xFC01);
  EXPECT_EQ(gxPackRGB5A1(255, 255, 255, 127), 0xFFFE);
}

/// The 16-bit values of a converted buffer, read in host order.
std::vector<uint16_t> words(const std::vector<unsigned char>& bytes) {
  std::vector<uint16_t> out(bytes.size() / 2);
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

TEST(GxTexturePixelsTest, ConversionsFromRgba) {
  const unsigned char pixels[] = {255, 128, 0, 255, 16, 32, 48, 128};
  EXPECT_EQ(words(gxConvertRGBA8888(pixels, 2, kGxTexture2DPixelFormat_RGB565)),
            (std::vector<uint16_t>{0xFC00, 0x1106}));
  EXPECT_EQ(words(gxConvertRGBA8888(pixels, 2, kGxTexture2DPixelFormat_RGBA4444)),
            (std::vector<uint16_t>{0xF80F, 0x1238}));
  EXPECT_EQ(words(gxConvertRGBA8888(pixels, 2, kGxTexture2DPixelFormat_RGB5A1)),
            (std::vector<uint16_t>{0xFC01, 0x110D}));
  EXPECT_EQ(gxConvertRGBA8888(pixels, 2, kGxTexture2DPixelFormat_A8), (std::vector<unsigned char>{255, 128}));
  EXPECT_EQ(gxConvertRGBA8888(pixels, 2, kGxTexture2DPixelFormat_RGB888),
            (std::vector<unsigned char>{255, 128, 0, 16, 32, 48}));
  // An empty result means that no conversion was made: RGBA8888 is the source format already, and
  // AI88 gives the same answer.
  EXPECT_TRUE(gxConvertRGBA8888(pixels, 2, kGxTexture2DPixelFormat_RGBA8888).empty());
  EXPECT_TRUE(gxConvertRGBA8888(pixels, 2, kGxTexture2DPixelFormat_AI88).empty());
}

// The alignment is the largest of 8, 4, 2 and 1 that divides the row's length in bytes: 3 pixels
// of RGBA8888 are 12 bytes and give 4, while 7 of A8 give 1.
TEST(GxTexturePixelsTest, UnpackAlignmentFollowsTheRowLength) {
  struct Case {
    GxTexture2DPixelFormat format;
    unsigned width;
    int alignment;
  };
  const Case cases[] = {
      {kGxTexture2DPixelFormat_RGBA8888, 3, 4}, {kGxTexture2DPixelFormat_RGB888, 3, 1},
      {kGxTexture2DPixelFormat_RGB565, 4, 8},   {kGxTexture2DPixelFormat_RGB888, 8, 8},
      {kGxTexture2DPixelFormat_A8, 2, 2},       {kGxTexture2DPixelFormat_A8, 7, 1},
      {kGxTexture2DPixelFormat_RGBA4444, 1, 2}, {kGxTexture2DPixelFormat_RGBA8888, 2, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.format << " x " << c.width);
    EXPECT_EQ(gxUnpackAlignment(c.format, c.width), c.alignment);
  }
}

TEST(GxTexturePixelsTest, FormatNamesAndBits) {
  const char* names[] = {"RGBA8888", "RGB888", "RGB565", "A8",   "I8",   "AI88", "RGBA4444",
                         "RGB5A1",   "PVRTC4", "PVRTC2", "DTX1", "DTX3", "DTX5"};
  const unsigned bits[] = {32, 32, 16, 8, 8, 16, 16, 16, 4, 2, 4, 8, 8};
  for (long format = 0; format < 13; ++format) {
    SCOPED_TRACE(format);
    EXPECT_STREQ(gxStringForFormat(format), names[format]);
    EXPECT_EQ(gxBitsPerPixelForFormat(format), bits[format]);
  }
  // 13 is one past the last format and -1 is below the first. Both are logged, and the caller gets
  // 0xFFFFFFFF or null in place of a usable size or name.
  const std::string log = gxtest::captureStdout([] {
    EXPECT_EQ(gxBitsPerPixelForFormat(13), 0xFFFFFFFFu);
    EXPECT_EQ(gxStringForFormat(-1), nullptr);
  });
  EXPECT_EQ(log,
            "Gx: Assert failed: unrecognized pixel format\nGx: bitsPerPixelForFormat: 13, cannot give useful result\n"
            "Gx: Assert failed: unrecognized pixel format\nGx: stringForFormat: -1, cannot give useful result\n");
}

TEST(GxTexturePixelsTest, UploadFormatsOnlyForUncompressed) {
  uint32_t format = 0, type = 0;
  ASSERT_TRUE(gxUploadFormat(kGxTexture2DPixelFormat_RGB565, format, type));
  EXPECT_EQ(format, uint32_t(GL_RGB));
  EXPECT_EQ(type, uint32_t(GL_UNSIGNED_SHORT_5_6_5));
  ASSERT_TRUE(gxUploadFormat(kGxTexture2DPixelFormat_AI88, format, type));
  EXPECT_EQ(format, uint32_t(GL_LUMINANCE_ALPHA));
  EXPECT_FALSE(gxUploadFormat(kGxTexture2DPixelFormat_PVRTC4, format, type));
}

// With alpha the requested format is taken, except that a first argument of 1 gives A8. Without
// alpha the request is passed over and the depth decides: 8 gives RGB888 and 5 gives RGB565.
TEST(GxTexturePixelsTest, ImagesChooseTheirFormat) {
  const auto rgba4444 = kGxTexture2DPixelFormat_RGBA4444;
  EXPECT_EQ(gxPixelFormatForImage(4, true, 8, rgba4444), rgba4444);
  EXPECT_EQ(gxPixelFormatForImage(1, true, 8, rgba4444), kGxTexture2DPixelFormat_A8);
  EXPECT_EQ(gxPixelFormatForImage(0, false, 8, rgba4444), kGxTexture2DPixelFormat_RGB888);
  EXPECT_EQ(gxPixelFormatForImage(0, false, 5, rgba4444), kGxTexture2DPixelFormat_RGB565);
}

}  // namespace
