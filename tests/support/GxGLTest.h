#ifndef GX_TESTS_GXGLTEST_H
#define GX_TESTS_GXGLTEST_H

#include <gtest/gtest.h>

#include <array>

#include "platform/linux/GxGLSurface.h"
#include "shaders/GxGLStateCache.h"
#include "shaders/GxQuadBatch.h"

namespace gxtest {

/// Fixture with a current headless GL ES 2.0 context of 960 × 640 pixels and a fresh GL
/// state cache. The surface stays open for the whole test program.
class GxGLTest : public testing::Test {
 protected:
  void SetUp() override {
    gx::GxSurfaceOptions options;
    options.headless = true;
    surface = gx::GxGLSurface::openShared(options);
    ASSERT_NE(surface, nullptr) << "no headless GL ES context";
    surface->makeCurrent();
    gx::glStateInvalidateCache();
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  void TearDown() override { gx::glStateInvalidateCache(); }

  /// RGBA of one pixel, in GL coordinates (origin bottom left).
  static std::array<unsigned char, 4> pixelAt(int x, int y) {
    std::array<unsigned char, 4> rgba{};
    gx::gxFlushQuadBatch();  // sprites drawn outside a frame are still collected
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  }

  gx::GxGLSurface* surface = nullptr;
};

}  // namespace gxtest

#endif
