/*
 * Small images are built in memory, decoded through GxImage and compared byte by byte as RGBA,
 * four bytes to a pixel. PNG and TIFF sources with alpha come back premultiplied, WebP keeps
 * straight alpha, and sources without alpha get 255. Input that cannot be decoded must give false
 * and leave no pixels. The save tests write into a temporary folder and read the result back,
 * checking the chosen format, the alpha handling and that no stray file remains.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "GxTestSupport.h"
#include "ImageFixtures.h"
#include "images/GxImage.h"

namespace {

using gx::GxImage;
using gxtest::Bytes;

/// A decoded image held for one test; released at the end.
struct Image {
  // Owned by this struct and given up by release() in the destructor. An Image must not be copied,
  // as both copies would release the same object.
  GxImage* image = new GxImage();
  ~Image() { image->release(); }
  // The arrow reaches the methods of GxImage, the dot reaches decode() and pixels() of this
  // helper.
  GxImage* operator->() { return image; }
  bool decode(const Bytes& bytes, GxImage::EImageFormat kind = GxImage::kFmtUnKnown) {
    return image->initWithImageData(bytes.data(), long(bytes.size()), kind);
  }
  Bytes pixels() {
    const unsigned char* data = image->getData();
    // getDataLen() counts pixels, hence the factor of four. An image without data gives an empty
    // vector.
    return data ? Bytes(data, data + size_t(image->getDataLen()) * 4) : Bytes();
  }
};

TEST(GxImageTest, NewImageIsEmpty) {
  Image image;
  EXPECT_EQ(image->getWidth(), 0);
  EXPECT_EQ(image->getData(), nullptr);
  EXPECT_FALSE(image->hasAlpha());
  EXPECT_EQ(image->getChannelCount(), 0);
}

TEST(GxImageTest, PngWithAlphaComesBackPremultiplied) {
  Image image;
  ASSERT_TRUE(image.decode(gxtest::makePng(2, 1, 4, {255, 128, 0, 128, 10, 20, 30, 255})));
  EXPECT_EQ(image->getWidth(), 2);
  EXPECT_EQ(image->getHeight(), 1);
  EXPECT_EQ(image->getBitsPerComponent(), 8);
  EXPECT_EQ(image->getChannelCount(), 4);
  EXPECT_TRUE(image->hasAlpha());
  EXPECT_TRUE(image->isPremultipliedAlpha());
  // Colours are scaled by alpha / 255: 255 becomes 128, and 128 × 128 / 255 = 64.25 becomes 64.
  // The opaque second pixel is unchanged.
  EXPECT_EQ(image.pixels(), (Bytes{128, 64, 0, 128, 10, 20, 30, 255}));
}

TEST(GxImageTest, PngColourTypesDecodeToRgba) {
  struct Case {
    int channels;
    Bytes source;
    Bytes rgba;
    bool premultiplied;
  };
  // Grey is spread over all three colours. Zero alpha wipes the colour, and 255 at alpha 51
  // becomes 51. The premultiplied flag is set only for the sources that have an alpha channel.
  const Case cases[] = {
      {1, {200}, {200, 200, 200, 255}, false},
      {2, {200, 0}, {0, 0, 0, 0}, true},
      {3, {1, 2, 3}, {1, 2, 3, 255}, false},
      {4, {255, 255, 255, 51}, {51, 51, 51, 51}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channels);
    Image image;
    ASSERT_TRUE(image.decode(gxtest::makePng(1, 1, c.channels, c.source), GxImage::kFmtPng));
    EXPECT_EQ(image.pixels(), c.rgba);
    EXPECT_EQ(image->isPremultipliedAlpha(), c.premultiplied);
    // True even for grey and RGB sources, so it does not tell whether the source had alpha.
    EXPECT_TRUE(image->hasAlpha());
  }
}

TEST(GxImageTest, SixteenBitPngsKeepTheirRowsAndTheirBrightness) {
  // 8 × 8 pixels of distinct samples: each value comes back as its nearest 8-bit value, so a row
  // out of place or a brightened sample shows. Without colour information samples are sRGB.
  struct Case {
    const char* name;
    int channels;
    bool interlaced;
    bool srgbChunk;
  } cases[] = {
      {"rgba", 4, false, false}, {"rgba interlaced", 4, true, false}, {"rgb interlaced", 3, true, true},
      {"rgb", 3, false, true},   {"grey interlaced", 1, true, false}, {"grey alpha interlaced", 2, true, false},
  };
  // Rounds to the nearest 8-bit value, adding half the divisor before dividing: 0x8080 gives
  // exactly 128, and 0x0080 gives 0. The largest product, 65535 × 255, fits easily in 32 bits.
  auto eight = [](uint16_t v) { return static_cast<unsigned char>((v * 255u + 32767u) / 65535u); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint16_t> samples;
    Bytes expected;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        // Unique for each pixel and at most 63128, so it fits in 16 bits.
        const uint16_t grey = static_cast<uint16_t>((y * 8 + x) * 1000 + 0x80);
        // The second sample passes 65535 from row 5 on and wraps in the cast (72896 becomes 7360).
        // The expected value is worked out from the same wrapped sample, so the comparison still
        // holds.
        const uint16_t colour[] = {grey, static_cast<uint16_t>(y * 8000 + 0x8080), static_cast<uint16_t>(x * 9000)};
        const bool hasAlpha = c.channels % 2 == 0;
        // Channel counts 1 and 2 carry one colour sample, 3 and 4 carry three.
        const int colours = hasAlpha ? c.channels - 1 : c.channels;
        for (int k = 0; k < colours; ++k) samples.push_back(colour[k]);
        if (hasAlpha) samples.push_back(0xFFFF);  // opaque, so no premultiplying hides a sample
        // A grey source repeats its single sample in red, green and blue.
        for (int k = 0; k < 3; ++k) expected.push_back(eight(colour[colours == 1 ? 0 : k]));
        expected.push_back(255);
      }
    }
    Image image;
    ASSERT_TRUE(image.decode(gxtest::makePng16(8, 8, c.channels, samples, c.interlaced, c.srgbChunk)));
    EXPECT_EQ(image->getWidth(), 8);
    EXPECT_EQ(image->getBitsPerComponent(), 8);
    EXPECT_EQ(image.pixels(), expected);
    // The flag follows the presence of an alpha channel, even though each sample here is opaque.
    EXPECT_EQ(image->isPremultipliedAlpha(), c.channels % 2 == 0);
  }
  // Translucent samples are premultiplied as 8-bit ones are.
  Image translucent;
  ASSERT_TRUE(translucent.decode(gxtest::makePng16(1, 1, 4, {0xFFFF, 0x8080, 0, 0x8080}, true)));
  // The 16-bit alpha 0x8080 is 128 in 8 bits, so this gives the same pixel as the 8-bit test: 128,
  // 64, 0, 128.
  EXPECT_EQ(translucent.pixels(), (Bytes{128, 64, 0, 128}));
}

TEST(GxImageTest, PlatformKindsRecogniseTheFormatFromTheBytes) {
  const Bytes rgb(8 * 8 * 3, 0);
  Bytes red = rgb;
  for (size_t i = 0; i < red.size(); i += 3) red[i] = 250;
  Image image;
  // Named PNG, holding JPEG: decoded as JPEG all the same.
  ASSERT_TRUE(image.decode(gxtest::makeJpeg(8, 8, red), GxImage::kFmtPng));
  EXPECT_EQ(image->getWidth(), 8);
  EXPECT_FALSE(image->isPremultipliedAlpha());
  const Bytes pixels = image.pixels();
  // JPEG is lossy, so colours get a tolerance of 3; alpha is filled in by the decoder and is
  // exact.
  EXPECT_NEAR(pixels[0], 250, 3);
  EXPECT_NEAR(pixels[1], 0, 3);
  EXPECT_EQ(pixels[3], 255);
}

TEST(GxImageTest, CmykJpegBecomesRgb) {
  // Adobe CMYK stores inverted ink: (0, 255, 255, 255) is full cyan ink only.
  Bytes cmyk;
  for (int i = 0; i < 8 * 8; ++i) cmyk.insert(cmyk.end(), {0, 255, 255, 255});
  Image image;
  ASSERT_TRUE(image.decode(gxtest::makeJpeg(8, 8, cmyk, 4), GxImage::kFmtJpg));
  const Bytes pixels = image.pixels();
  // With no black ink, the stored inverted samples are already the RGB values: red 0, green 255,
  // blue 255.
  EXPECT_NEAR(pixels[0], 0, 3);
  EXPECT_NEAR(pixels[1], 255, 3);
  EXPECT_NEAR(pixels[2], 255, 3);
  EXPECT_EQ(pixels[3], 255);
}

TEST(GxImageTest, TiffDecodesWithAndWithoutAlpha) {
  Image opaque;
  ASSERT_TRUE(opaque.decode(gxtest::makeTiff(2, 1, 3, {1, 2, 3, 4, 5, 6}), GxImage::kFmtTiff));
  EXPECT_EQ(opaque.pixels(), (Bytes{1, 2, 3, 255, 4, 5, 6, 255}));
  EXPECT_FALSE(opaque->isPremultipliedAlpha());

  Image alpha;
  // One wide and two high, the reverse of the opaque image, so swapped dimensions would show.
  ASSERT_TRUE(alpha.decode(gxtest::makeTiff(1, 2, 4, {255, 128, 0, 128, 9, 9, 9, 255}), GxImage::kFmtTiff));
  EXPECT_EQ(alpha->getWidth(), 1);
  EXPECT_EQ(alpha->getHeight(), 2);
  EXPECT_TRUE(alpha->isPremultipliedAlpha());
  EXPECT_EQ(alpha.pixels(), (Bytes{128, 64, 0, 128, 9, 9, 9, 255}));
}

TEST(GxImageTest, WebpKeepsStraightAlpha) {
  const Bytes rgba = {255, 128, 0, 128, 10, 20, 30, 255};
  Image image;
  ASSERT_TRUE(image.decode(gxtest::makeWebp(2, 1, rgba), GxImage::kFmtWebp));
  // The same source pixels come back premultiplied from a PNG; here they are returned as they
  // were.
  EXPECT_EQ(image.pixels(), rgba);
  EXPECT_FALSE(image->isPremultipliedAlpha());
  EXPECT_TRUE(image->hasAlpha());
  // The channel count is 0 although hasAlpha() is true, so one cannot be derived from the other.
  EXPECT_EQ(image->getChannelCount(), 0);
}

TEST(GxImageTest, BadOrTruncatedDataFails) {
  const Bytes png = gxtest::makePng(16, 16, 4, Bytes(16 * 16 * 4, 7));
  const Bytes jpeg = gxtest::makeJpeg(16, 16, Bytes(16 * 16 * 3, 90));
  const Bytes tiff = gxtest::makeTiff(16, 16, 3, Bytes(16 * 16 * 3, 5));
  const Bytes webp = gxtest::makeWebp(16, 16, Bytes(16 * 16 * 4, 3));
  struct Case {
    const char* name;
    Bytes bytes;
    GxImage::EImageFormat kind;
  };
  // A valid PNG passed as WebP must fail: that kind is taken at its word, whereas kFmtPng accepts
  // JPEG bytes in the test above.
  const Case cases[] = {
      {"truncated png", Bytes(png.begin(), png.begin() + long(png.size() / 2)), GxImage::kFmtPng},
      {"png header only", Bytes(png.begin(), png.begin() + 8), GxImage::kFmtPng},
      {"truncated jpeg", Bytes(jpeg.begin(), jpeg.begin() + 20), GxImage::kFmtJpg},
      {"truncated tiff", Bytes(tiff.begin(), tiff.begin() + 12), GxImage::kFmtTiff},
      {"truncated webp", Bytes(webp.begin(), webp.begin() + long(webp.size() / 2)), GxImage::kFmtWebp},
      {"png given as webp", png, GxImage::kFmtWebp},
      {"unknown bytes", Bytes{'h', 'e', 'l', 'l', 'o'}, GxImage::kFmtUnKnown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    gxtest::captureStdout([&] { EXPECT_FALSE(image.decode(c.bytes, c.kind)); });
    // A failed decode must leave no partly filled pixel buffer.
    EXPECT_EQ(image->getData(), nullptr);
  }
  Image image;
  // A null pointer, a zero length and a negative length are refused whatever the format.
  EXPECT_FALSE(image->initWithImageData(nullptr, 10));
  EXPECT_FALSE(image->initWithImageData(png.data(), 0));
  EXPECT_FALSE(image->initWithImageData(png.data(), -1));
}

TEST(GxImageTest, RawDataIsCopiedAndBoundedByLength) {
  const Bytes raw = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  Image image;
  // Two by two pixels of four bytes need exactly 16, so the last four bytes of the array must not
  // appear in the result.
  ASSERT_TRUE(image->initWithImageData(raw.data(), 16, GxImage::kFmtRawData, 2, 2, 8));
  EXPECT_EQ(image.pixels(), Bytes(raw.begin(), raw.begin() + 16));
  EXPECT_EQ(image->getDataLen(), 4);
  EXPECT_FALSE(image->isPremultipliedAlpha());

  Image shortData;
  gxtest::captureStdout(
      [&] { EXPECT_FALSE(shortData->initWithImageData(raw.data(), 15, GxImage::kFmtRawData, 2, 2, 8)); });
  Image zero;
  EXPECT_FALSE(zero->initWithImageData(raw.data(), 16, GxImage::kFmtRawData, 0, 2, 8));
}

TEST(GxImageTest, DataLenIsAPixelCount) {
  Image image;
  const Bytes raw(10 * 20 * 4, 0);
  ASSERT_TRUE(image->initWithImageData(raw.data(), long(raw.size()), GxImage::kFmtRawData, 10, 20, 8));
  // 10 × 20 pixels, not the 800 bytes they occupy.
  EXPECT_EQ(image->getDataLen(), 200);
}

TEST(GxImageTest, SecondInitReplacesThePixels) {
  Image image;
  ASSERT_TRUE(image.decode(gxtest::makePng(1, 1, 3, {1, 2, 3})));
  // Differs from the first image in width and colours, so anything left of the old one would show.
  ASSERT_TRUE(image.decode(gxtest::makePng(2, 1, 3, {4, 5, 6, 7, 8, 9})));
  EXPECT_EQ(image.pixels(), (Bytes{4, 5, 6, 255, 7, 8, 9, 255}));
}

TEST(GxImageTest, SavePngRoundTripsAlpha) {
  gxtest::TempFolder folder;
  Image image;
  ASSERT_TRUE(image.decode(gxtest::makePng(2, 1, 4, {255, 128, 0, 128, 10, 20, 30, 255})));
  const std::string path = folder.file("out.png");
  ASSERT_TRUE(image->saveToFile(path.c_str(), false));
  Image again;
  ASSERT_TRUE(again.decode(gxtest::readBytes(path)));
  // PNG holds straight alpha, so saving has to undo the premultiplying. Otherwise the second
  // decode would scale the colours again, turning 128, 64 into 64, 32.
  EXPECT_EQ(again.pixels(), image.pixels());

  ASSERT_TRUE(image->saveToFile(path.c_str(), true));
  Image rgb;
  ASSERT_TRUE(rgb.decode(gxtest::readBytes(path)));
  EXPECT_FALSE(rgb->isPremultipliedAlpha());
  // Without alpha the premultiplied colours are written as they stand, so 255, 128 from the source
  // reads back as 128, 64, now opaque.
  EXPECT_EQ(rgb.pixels(), (Bytes{128, 64, 0, 255, 10, 20, 30, 255}));
  // Two saves to the same path leave a single file, with no temporary one beside it.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"out.png"});
}

TEST(GxImageTest, SaveChoosesPngOnlyForLowerCaseExtension) {
  gxtest::TempFolder folder;
  Image image;
  ASSERT_TRUE(image.decode(gxtest::makePng(4, 4, 3, Bytes(48, 100))));
  // 0x89 is the first byte of a PNG file and 0xFF that of a JPEG. "a.png.bak" is saved as PNG, so
  // ".png" need not end the name, while "a.PNG" falls back to JPEG.
  const struct {
    const char* name;
    unsigned char first;
  } cases[] = {{"a.png", 0x89}, {"a.PNG", 0xFF}, {"a.png.bak", 0x89}, {"a.jpg", 0xFF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.file(c.name);
    ASSERT_TRUE(image->saveToFile(path.c_str()));
    const Bytes written = gxtest::readBytes(path);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written[0], c.first);
  }
}

TEST(GxImageTest, FailedSaveReportsFailureAndKeepsTheOldFile) {
  gxtest::TempFolder folder;
  Image image;
  ASSERT_TRUE(image.decode(gxtest::makePng(1, 1, 3, {1, 2, 3})));
  const std::string missing = folder.file("no/such/folder/out.png");
  gxtest::captureStdout([&] { EXPECT_FALSE(image->saveToFile(missing.c_str())); });

  // A folder in the file's place cannot be replaced by rename: the save fails, nothing is left.
  const std::string blocked = folder.file("blocked.png");
  ASSERT_EQ(mkdir(blocked.c_str(), 0755), 0);
  gxtest::captureStdout([&] { EXPECT_FALSE(image->saveToFile(blocked.c_str())); });
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"blocked.png"});
  rmdir(blocked.c_str());

  Image empty;
  // An image that was never given pixels has nothing to save.
  EXPECT_FALSE(empty->saveToFile(folder.file("empty.png").c_str()));
}

TEST(GxImageTest, FilesAreReadWholeThenDecoded) {
  gxtest::TempFolder folder;
  const std::string png = folder.file("picture.png");
  gxtest::writeBytes(png, gxtest::makePng(2, 1, 3, {1, 2, 3, 4, 5, 6}));
  gxtest::writeBytes(folder.file("empty.png"), {});
  Image image;
  ASSERT_TRUE(image->initWithImageFile(png.c_str(), GxImage::kFmtPng));
  EXPECT_EQ(image.pixels(), (Bytes{1, 2, 3, 255, 4, 5, 6, 255}));
  Image threadSafe;
  EXPECT_TRUE(threadSafe->initWithImageFileThreadSafe(png.c_str(), GxImage::kFmtPng));

  // Capturing keeps the expected error messages out of the test output.
  gxtest::captureStdout([&] {
    Image missing;
    EXPECT_FALSE(missing->initWithImageFile(folder.file("missing.png").c_str()));
    Image empty;
    EXPECT_FALSE(empty->initWithImageFile(folder.file("empty.png").c_str()));
    EXPECT_EQ(empty->getData(), nullptr);
  });
}

TEST(GxImageTest, ImageLoadFlagStartsTrueAndIsSettable) {
  EXPECT_TRUE(gx::getImageLoadFlag());
  gx::setImageLoadFlag(false);
  EXPECT_FALSE(gx::getImageLoadFlag());
  // The flag is global, so it is set back to the value that the first check of this test relies
  // on.
  gx::setImageLoadFlag(true);
}

}  // namespace
