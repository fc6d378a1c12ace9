#ifndef SOLVANE_TESTS_SOLVANETESTSUPPORT_H
#define SOLVANE_TESTS_SOLVANETESTSUPPORT_H

#include <png.h>

#include <array>
#include <string>
#include <vector>

#include "GxCaptureSupport.h"
#include "GxHeadlessTest.h"
#include "GxTempDir.h"
#include "base/GxAutoreleasePool.h"
#include "nodes/GxScene.h"
#include "textures/GxTexture2D.h"

namespace solvanetest {

using Rgba = std::array<unsigned char, 4>;

/// RGBA pixels of w × h from `pixel(x, y)`, rows top first.
template <typename Pixel>
std::vector<unsigned char> pixelsOf(unsigned int w, unsigned int h, Pixel pixel) {
  std::vector<unsigned char> data(size_t(w) * h * 4);
  for (unsigned int y = 0; y < h; ++y) {
    for (unsigned int x = 0; x < w; ++x) {
      const Rgba p = pixel(x, y);
      for (int c = 0; c < 4; ++c) data[(size_t(y) * w + x) * 4 + c] = p[c];
    }
  }
  return data;
}

/// An autoreleased texture of those pixels; not premultiplied.
inline gx::GxTexture2D* textureOf(unsigned int w, unsigned int h, const std::vector<unsigned char>& pixels) {
  auto* texture = gx::gxAutorelease(new gx::GxTexture2D());
  texture->initWithData(pixels.data(), gx::kGxTexture2DPixelFormat_RGBA8888, w, h,
                        gx::GxSize(static_cast<float>(w), static_cast<float>(h)));
  return texture;
}

inline gx::GxTexture2D* solidTexture(unsigned int w, unsigned int h, Rgba rgba) {
  return textureOf(w, h, pixelsOf(w, h, [&](unsigned int, unsigned int) { return rgba; }));
}

/// Writes the pixels as a PNG file.
inline bool writePng(const std::string& path, unsigned int w, unsigned int h, const std::vector<unsigned char>& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

/// The headless engine with a running scene; frames captured to a temporary folder.
class SolvaneHeadlessTest : public gxtest::GxHeadlessTest {
 protected:
  void SetUp() override {
    GxHeadlessTest::SetUp();
    scene = gx::GxScene::create();
    director->runWithScene(scene);
  }
  void TearDown() override {
    gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
    GxHeadlessTest::TearDown();
  }
  /// Runs one frame and decodes its capture; rows top first, 2 pixels per design unit.
  gxtest::CapturedImage capture() {
    options.capturePath = folder.file("frame.png");
    EXPECT_EQ(runFrames(1), 1);
    options.capturePath.clear();
    gxtest::CapturedImage image;
    EXPECT_TRUE(gxtest::readPng(folder.file("frame.png"), &image));
    return image;
  }
  /// The captured pixel under a design point (origin bottom left).
  static Rgba at(const gxtest::CapturedImage& image, float x, float y) {
    const unsigned char* p = image.at(static_cast<int>(x * 2), image.height - 1 - static_cast<int>(y * 2));
    return {p[0], p[1], p[2], image.channels == 4 ? p[3] : static_cast<unsigned char>(255)};
  }

  gxtest::TempDir folder;
  gx::GxScene* scene = nullptr;
};

}  // namespace solvanetest

#endif
