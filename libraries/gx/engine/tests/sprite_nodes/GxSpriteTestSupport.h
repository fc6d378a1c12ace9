#ifndef GX_TESTS_SPRITE_NODES_GXSPRITETESTSUPPORT_H
#define GX_TESTS_SPRITE_NODES_GXSPRITETESTSUPPORT_H

#include <vector>

#include "GxHeadlessTest.h"
#include "base/GxAutoreleasePool.h"
#include "textures/GxTexture2D.h"

namespace gxtest {

/// Headless engine with helpers for textures of known pixels. The director's purge at
/// tear-down releases the sprite-frame, animation and texture caches.
class GxSpriteTest : public GxHeadlessTest {
 protected:
  /// A texture of w × h pixels, each RGBA from `pixel(x, y)`; not premultiplied.
  template <typename Pixel>
  static gx::GxTexture2D* makeTexture(unsigned int w, unsigned int h, Pixel pixel) {
    std::vector<unsigned char> data(size_t(w) * h * 4);
    for (unsigned int y = 0; y < h; ++y) {
      for (unsigned int x = 0; x < w; ++x) {
        const std::array<unsigned char, 4> p = pixel(x, y);
        for (int c = 0; c < 4; ++c) data[(size_t(y) * w + x) * 4 + c] = p[c];
      }
    }
    auto* texture = gx::gxAutorelease(new gx::GxTexture2D());
    texture->initWithData(data.data(), gx::kGxTexture2DPixelFormat_RGBA8888, w, h,
                          gx::GxSize(static_cast<float>(w), static_cast<float>(h)));
    return texture;
  }
  static gx::GxTexture2D* solidTexture(unsigned int w, unsigned int h, std::array<unsigned char, 4> rgba) {
    return makeTexture(w, h, [&](unsigned int, unsigned int) { return rgba; });
  }
};

}  // namespace gxtest

#endif
