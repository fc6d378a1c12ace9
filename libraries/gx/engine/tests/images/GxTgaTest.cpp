/*
 * Builds small TGA files in memory, decodes them with gx::tgaLoadBuffer and compares status and
 * pixel bytes. tga() assembles header, id, colour map and body; load() decodes the result, copies
 * what the tests need into a Loaded and frees the image. The cases cover channel order, row order,
 * skipped sections, refused headers and run-length packets, including ones that claim more pixels
 * than the image or the data holds. The last test goes through a real file and gx::tgaLoad.
 */
#include "GxTestSupport.h"
#include "ImageFixtures.h"
#include "images/GxTga.h"

namespace {

using gxtest::Bytes;

/// A TGA header followed by `body`.
Bytes tga(unsigned char type, int width, int height, unsigned char depth, const Bytes& body,
          unsigned char descriptor = 0, const Bytes& id = {}, const Bytes& colorMap = {}, int mapEntries = 0) {
  // The header is 18 bytes, zeroed so that fields not set below stay 0.
  Bytes out(18, 0);
  out.reserve(18 + id.size() + colorMap.size() + body.size());
  // The id length has a single byte, so an id may have at most 255 bytes.
  out[0] = static_cast<unsigned char>(id.size());
  out[1] = colorMap.empty() ? 0 : 1;
  out[2] = type;
  out[5] = static_cast<unsigned char>(mapEntries & 0xFF);
  out[6] = static_cast<unsigned char>(mapEntries >> 8);
  // Map entries are declared as 24 bits, so `colorMap` must hold three bytes for each of
  // `mapEntries`.
  out[7] = colorMap.empty() ? 0 : 24;
  // Two-byte fields are stored low byte first. A negative size keeps its low 16 bits: -4 becomes
  // 0xFC, 0xFF.
  out[12] = static_cast<unsigned char>(width & 0xFF);
  out[13] = static_cast<unsigned char>((width >> 8) & 0xFF);
  out[14] = static_cast<unsigned char>(height & 0xFF);
  out[15] = static_cast<unsigned char>((height >> 8) & 0xFF);
  out[16] = depth;
  out[17] = descriptor;
  out.insert(out.end(), id.begin(), id.end());
  out.insert(out.end(), colorMap.begin(), colorMap.end());
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

/// Loads and frees a TGA, keeping what the tests look at.
struct Loaded {
  // Keeps -1 if no image came back, because the ASSERT in load() leaves only its lambda and not
  // the calling test.
  int status = -1;
  int width = 0;
  int height = 0;
  int flipped = -1;
  Bytes pixels;
  std::string log;
};

Loaded load(const Bytes& bytes) {
  Loaded out;
  out.log = gxtest::captureStdout([&] {
    gx::TgaImage* image = gx::tgaLoadBuffer(bytes.data(), bytes.size());
    ASSERT_NE(image, nullptr);
    out.status = image->status;
    out.width = image->width;
    out.height = image->height;
    out.flipped = image->flipped;
    // Pixels are taken only from a successful load, so an empty vector also marks a refusal. They
    // must be copied before tgaDestroy.
    if (image->imageData && image->status == gx::kGxTgaOk) {
      out.pixels.assign(image->imageData,
                        image->imageData + size_t(image->width) * image->height * (image->pixelDepth / 8));
    }
    gx::tgaDestroy(image);
  });
  return out;
}

// The file stores blue, green, red: 1, 2, 3 comes back as 3, 2, 1. A fourth alpha byte stays in
// place, and 8-bit pixels are untouched.
TEST(GxTgaTest, TrueColourIsSwappedToRgb) {
  const Loaded image = load(tga(2, 2, 1, 24, {1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(image.status, gx::kGxTgaOk);
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.pixels, (Bytes{3, 2, 1, 6, 5, 4}));

  const Loaded alpha = load(tga(2, 1, 1, 32, {1, 2, 3, 9}));
  EXPECT_EQ(alpha.pixels, (Bytes{3, 2, 1, 9}));

  const Loaded grey = load(tga(3, 3, 1, 8, {7, 8, 9}));
  EXPECT_EQ(grey.pixels, (Bytes{7, 8, 9}));
}

TEST(GxTgaTest, TopLeftOriginComesBackBottomUp) {
  // Descriptor 0x20 marks the first stored row as the top one. The three one-pixel rows 1, 2, 3
  // are therefore returned as 3, 2, 1, and `flipped` reads 0 once that is done.
  const Loaded image = load(tga(3, 1, 3, 8, {1, 2, 3}, 0x20));
  EXPECT_EQ(image.status, gx::kGxTgaOk);
  EXPECT_EQ(image.pixels, (Bytes{3, 2, 1}));
  EXPECT_EQ(image.flipped, 0);
}

TEST(GxTgaTest, ImageIdAndColourMapAreSkipped) {
  const Loaded withId = load(tga(3, 2, 1, 8, {5, 6}, 0, {'i', 'd', '!'}));
  EXPECT_EQ(withId.pixels, (Bytes{5, 6}));

  // Pixels start at 18 + 1 + 2 * 3 = 25 here. The 0xEE filler would turn up in the result if the
  // map were not skipped in full.
  const Loaded withMap = load(tga(3, 2, 1, 8, {5, 6}, 0, {'x'}, Bytes(2 * 3, 0xEE), 2));
  EXPECT_EQ(withMap.status, gx::kGxTgaOk);
  EXPECT_EQ(withMap.pixels, (Bytes{5, 6}));
}

TEST(GxTgaTest, RefusedFiles) {
  struct Case {
    const char* name;
    Bytes bytes;
    int status;
  };
  // "pixels missing" supplies 11 of the 2 * 2 * 3 = 12 bytes needed. The last case ends right
  // after its 200-byte id, with neither of its two pixel bytes.
  const Case cases[] = {
      {"header too short", Bytes(17, 0), gx::kGxTgaBadHeader},
      {"colour mapped", tga(1, 1, 1, 8, {0}), gx::kGxTgaColorMapped},
      {"other type", tga(9, 1, 1, 8, {0}), gx::kGxTgaUnsupportedType},
      {"pixels missing", tga(2, 2, 2, 24, Bytes(11, 0)), gx::kGxTgaShortData},
      {"negative width", tga(2, -4, 2, 24, Bytes(24, 0)), gx::kGxTgaBadHeader},
      {"negative height", tga(2, 4, -2, 24, Bytes(24, 0)), gx::kGxTgaBadHeader},
      {"zero width", tga(2, 0, 2, 24, {}), gx::kGxTgaBadHeader},
      {"odd depth", tga(2, 1, 1, 12, Bytes(4, 0)), gx::kGxTgaBadHeader},
      {"id field past the end", tga(3, 2, 1, 8, {}, 0, Bytes(200, 1)), gx::kGxTgaShortData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded image = load(c.bytes);
    EXPECT_EQ(image.status, c.status);
    EXPECT_TRUE(image.pixels.empty());
  }
  EXPECT_NE(load(Bytes(3, 0)).log.find("TGA header too short"), std::string::npos);
}

// In 0x82 the top bit marks a run and the low seven bits hold the length less one, so 3 pixels;
// 0x01 has the top bit clear and announces 2 raw pixels. Together they fill the width of 5.
TEST(GxTgaTest, RunLengthPacketsDecode) {
  // A run of three copies of one pixel, then two raw pixels.
  const Loaded image = load(tga(10, 5, 1, 24, {0x82, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(image.status, gx::kGxTgaOk);
  EXPECT_EQ(image.pixels, (Bytes{3, 2, 1, 3, 2, 1, 3, 2, 1, 6, 5, 4, 9, 8, 7}));
}

TEST(GxTgaTest, RunLengthPacketsAreBoundedByTheImage) {
  // A run of 128 pixels and a raw packet of 128 into a 2 × 1 image: only two pixels are written.
  const Loaded run = load(tga(10, 2, 1, 24, {0xFF, 1, 2, 3, 0x7F, 4, 5, 6}));
  EXPECT_EQ(run.status, gx::kGxTgaOk);
  EXPECT_EQ(run.pixels, (Bytes{3, 2, 1, 3, 2, 1}));

  // Supplies the full 384 bytes the packet promises, so the image size is what stops the decoder
  // and not the end of the data.
  Bytes raw = {0x7F};
  for (int i = 0; i < 128 * 3; ++i) raw.push_back(static_cast<unsigned char>(i));
  const Loaded rawPacket = load(tga(10, 2, 1, 24, raw));
  EXPECT_EQ(rawPacket.pixels, (Bytes{2, 1, 0, 5, 4, 3}));
}

TEST(GxTgaTest, RunLengthStopsWhenTheDataRunsOut) {
  // The packet promises three pixels but only four bytes follow. The first pixel is decoded, the
  // lone 4 is dropped and the rest stays zero. The status is still OK, unlike uncompressed data
  // that is too short.
  const Loaded image = load(tga(10, 3, 1, 24, {0x02, 1, 2, 3, 4}));
  EXPECT_EQ(image.status, gx::kGxTgaOk);
  EXPECT_EQ(image.pixels, (Bytes{3, 2, 1, 0, 0, 0, 0, 0, 0}));
}

TEST(GxTgaTest, FilesAreReadThroughTheFileUtilities) {
  gxtest::TempFolder folder;
  const std::string path = folder.file("tiles.tga");
  gxtest::writeBytes(path, tga(3, 2, 1, 8, {4, 5}));
  gx::TgaImage* image = gx::tgaLoad(path.c_str());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->status, gx::kGxTgaOk);
  EXPECT_EQ(image->imageData[1], 5);
  gx::tgaDestroy(image);
  // A file that cannot be read gives null, whereas a bad buffer gives an image carrying an error
  // status. The capture keeps the loader's output out of the test log.
  gxtest::captureStdout([&] { EXPECT_EQ(gx::tgaLoad(folder.file("missing.tga").c_str()), nullptr); });
}

}  // namespace
