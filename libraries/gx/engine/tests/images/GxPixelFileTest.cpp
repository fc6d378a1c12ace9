/*
 * Pixel files hold decoded pixels behind a small header, so that loading one can take the place of
 * decoding a PNG. The first test converts PNGs and requires the image loaded from the pixel file,
 * by path or from memory, to match the one decoded from the PNG in each compared property. The
 * second alters a good file one way at a time and expects both the reader and GxImage to refuse
 * it. The last covers how the path of a pixel file is derived from that of its PNG.
 */
#include <string>
#include <vector>

#include "GxTestSupport.h"
#include "ImageFixtures.h"
#include "images/GxImage.h"
#include "images/GxImageCodecs.h"
#include "images/GxPixelFile.h"

namespace {

using gx::GxImage;
using gxtest::Bytes;

// A copy of what a user of the image can observe, so two images can be compared in one step.
struct ImageState {
  int width = 0;
  int height = 0;
  bool premultiplied = false;
  bool alpha = false;
  int channels = 0;
  Bytes pixels;
  bool operator==(const ImageState& other) const {
    return width == other.width && height == other.height && premultiplied == other.premultiplied &&
           alpha == other.alpha && channels == other.channels && pixels == other.pixels;
  }
};

ImageState describe(GxImage* image) {
  const unsigned char* data = image->getData();
  return {image->getWidth(),
          image->getHeight(),
          image->isPremultipliedAlpha(),
          image->hasAlpha(),
          image->getChannelCount(),
          data ? Bytes(data, data + size_t(image->getDataLen()) * 4) : Bytes()};
}

// Goes through the decoder and writer directly, without GxImage. The premultiplied flag is passed
// along because the pixels are stored as decoded, and a loader has to know how to treat them.
Bytes pixelFileOf(const Bytes& png) {
  gx::GxDecodedImage decoded;
  EXPECT_TRUE(gx::gxDecodePng(png.data(), png.size(), decoded));
  Bytes out;
  gx::gxWritePixelFile(decoded.pixels.get(), decoded.width, decoded.height, decoded.premultiplied, out);
  return out;
}

// What the texture cache gets from a pixel file must be what it got from the PNG, down to the
// premultiplied colours of half-transparent pixels.
TEST(GxPixelFileTest, PixelFileLoadsAsThePngItWasMadeFrom) {
  gxtest::TempFolder folder;
  Bytes rgba;
  for (int i = 0; i < 5 * 3; ++i) {
    // Alpha is a placeholder here, replaced on the next line. At i = 5 red is 85 and alpha 90,
    // which premultiplies to 30, so a second or a missing scaling would show.
    rgba.insert(rgba.end(), {static_cast<unsigned char>(i * 17), 200, static_cast<unsigned char>(255 - i), 0});
    rgba.back() = static_cast<unsigned char>(i * 18);  // transparent, partly and fully opaque
  }
  Bytes rgb(4 * 2 * 3);
  // The largest value is 23 × 11 = 253, so no sample wraps.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>(i * 11);
  const std::vector<Bytes> pngs = {gxtest::makePng(5, 3, 4, rgba), gxtest::makePng(4, 2, 3, rgb)};
  for (const Bytes& png : pngs) {
    GxImage* fromPng = new GxImage();
    GxImage* fromFile = new GxImage();
    GxImage* fromBytes = new GxImage();
    const Bytes pixelFile = pixelFileOf(png);
    gxtest::writeBytes(folder.file("page.pixels"), pixelFile);
    ASSERT_TRUE(fromPng->initWithImageData(png.data(), long(png.size()), GxImage::kFmtPng));
    ASSERT_TRUE(fromFile->initWithPixelFile(folder.file("page.pixels").c_str()));
    // Passed as kFmtPng on purpose: the pixel file is recognised by its bytes, not by the kind
    // given.
    ASSERT_TRUE(fromBytes->initWithImageData(pixelFile.data(), long(pixelFile.size()), GxImage::kFmtPng));
    EXPECT_TRUE(describe(fromFile) == describe(fromPng));
    EXPECT_TRUE(describe(fromBytes) == describe(fromPng));
    fromPng->release();
    fromFile->release();
    fromBytes->release();
  }
}

TEST(GxPixelFileTest, DamagedFilesAreRefused) {
  const Bytes good = pixelFileOf(gxtest::makePng(2, 2, 4, Bytes(16, 90)));
  // Overwrites one 32-bit header field, lowest byte first. The rows below use offset 8 for the
  // width, 12 for the height and 16 for the flags.
  const auto withWord = [&](size_t offset, unsigned value) {
    Bytes bytes = good;
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
    return bytes;
  };
  Bytes badMagic = good;
  badMagic[1] = 'g';
  Bytes longer = good;
  longer.push_back(0);
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // The size must match exactly, as one byte less and one byte more are both refused. A height of
  // 3 asks for 24 bytes of pixels where 16 are present. The height 0x80000000 would turn negative
  // in a signed 32-bit integer.
  const std::vector<Case> cases = {
      {"empty", {}},
      {"half a header", Bytes(good.begin(), good.begin() + 12)},
      {"a byte short", Bytes(good.begin(), good.end() - 1)},
      {"a byte over", longer},
      {"other magic", badMagic},
      {"no width", withWord(8, 0)},
      {"more pixels than the bytes", withWord(12, 3)},
      {"a side too large", withWord(8, gx::kGxMaxImageSide + 1)},
      {"a height past any size", withWord(12, 0x80000000u)},
      {"unknown flag", withWord(16, 2)},
  };
  gxtest::TempFolder folder;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    gx::GxPixelFileView view;
    GxImage* image = new GxImage();
    gxtest::writeBytes(folder.file("page.pixels"), test.bytes);
    gxtest::captureStdout([&] {
      // The same bytes go through the reader and through GxImage, so both ways in must refuse
      // them.
      EXPECT_FALSE(gx::gxReadPixelFile(test.bytes.data(), test.bytes.size(), view));
      EXPECT_FALSE(image->initWithPixelFile(folder.file("page.pixels").c_str()));
    });
    EXPECT_EQ(image->getData(), nullptr);
    image->release();
  }
  GxImage* image = new GxImage();
  EXPECT_FALSE(image->initWithPixelFile(folder.file("missing.pixels").c_str()));
  // On Linux a folder can be opened for reading but not read, so this is a different failure from
  // a missing file.
  EXPECT_FALSE(image->initWithPixelFile(folder.path().c_str())) << "a folder";
  image->release();
}

TEST(GxPixelFileTest, OnlyPngPathsHaveAPixelFile) {
  EXPECT_EQ(gx::gxPixelFilePathFor("/res/gfx/hud.png"), "/res/gfx/hud.pixels");
  EXPECT_EQ(gx::gxPixelFilePathFor("hud.png"), "hud.pixels");
  // An empty result means there is no pixel file to look for. The extension must be lower case,
  // come last and follow a name, which is why ".png" alone gives nothing.
  for (const char* path : {"hud.jpg", "hud.png.bak", "HUD.PNG", ".png", ""}) {
    EXPECT_EQ(gx::gxPixelFilePathFor(path), "") << path;
  }
}

}  // namespace
