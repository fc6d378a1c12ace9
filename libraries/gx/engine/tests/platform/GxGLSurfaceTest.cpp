/*
 * Opens the shared GL surface without a window and checks the context it gives, the row order of
 * pixels read back, message boxes, frame capture by the frame driver, and failing PNG writes.
 * Pictures go to a temporary folder named after the process id. TearDown destroys the caller
 * before it closes the surface, because the caller's frame function draws on it.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "GxCaptureSupport.h"
#include "GxTestSupport.h"
#include "base/GxLog.h"
#include "platform/linux/GxDirectorCaller.h"
#include "platform/linux/GxGLSurface.h"
#include "platform/linux/GxPNGWriter.h"

namespace {

class GxGLSurfaceTest : public testing::Test {
 protected:
  void SetUp() override {
    gx::GxSurfaceOptions options;
    options.headless = true;
    surface = gx::GxGLSurface::openShared(options);
    ASSERT_NE(surface, nullptr);
    dir = std::filesystem::temp_directory_path() / ("gx_surface_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    gx::GxDirectorCaller::destroy();
    gx::GxGLSurface::closeShared();
    std::filesystem::remove_all(dir);
  }
  gx::GxGLSurface* surface = nullptr;
  std::filesystem::path dir;
};

TEST_F(GxGLSurfaceTest, HeadlessContextIsGLES2WithRequestedSize) {
  EXPECT_TRUE(surface->isHeadless());
  EXPECT_STREQ(surface->videoDriver(), "offscreen");
  EXPECT_EQ(surface->getWidth(), 960);
  EXPECT_EQ(surface->getHeight(), 640);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);
  // rfind with position 0 is a prefix test; an OpenGL ES context has to start its version string
  // this way.
  EXPECT_EQ(std::string(version).rfind("OpenGL ES", 0), 0u) << version;
  GLint depth = 0, red = 0, alpha = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  glGetIntegerv(GL_RED_BITS, &red);
  glGetIntegerv(GL_ALPHA_BITS, &alpha);
  EXPECT_EQ(depth, 16);
  EXPECT_EQ(red, 8);
  EXPECT_EQ(alpha, 8);
}

TEST_F(GxGLSurfaceTest, HeadlessMessageBoxesGoToTheLog) {
  // False means that no box was shown. The text comes first and the title second, while the log
  // line puts the title first.
  EXPECT_FALSE(surface->showMessageBox("Saved", "Cloud"));
  EXPECT_EQ(gxtest::captureStdout([] { gx::GxMessageBox("Saved", "Cloud"); }), "Gx: [Cloud] Saved (OK)\n");
}

TEST_F(GxGLSurfaceTest, ClearColourReadsBackTopRowFirst) {
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // A red band over the bottom ten rows of GL (origin bottom left).
  glEnable(GL_SCISSOR_TEST);
  // The scissor box limits glClear too, so the second clear leaves the rows above the band blue.
  glScissor(0, 0, 960, 10);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  std::vector<uint8_t> pixels = surface->readPixels();
  ASSERT_EQ(pixels.size(), 960u * 640u * 4u);
  const uint8_t* top = &pixels[0];
  // Start of the last of 640 rows, byte 639 * 960 * 4 = 2453760. GL counts rows from the bottom,
  // so finding the red band here proves that readPixels() turned the picture over.
  const uint8_t* bottom = &pixels[(639u * 960u) * 4u];
  EXPECT_EQ(top[0], 0);
  EXPECT_EQ(top[2], 255);
  EXPECT_EQ(bottom[0], 255);
  EXPECT_EQ(bottom[2], 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GxGLSurfaceTest, FrameDriverCapturesTheRequestedFrame) {
  gx::GxDirectorCaller* caller = gx::GxDirectorCaller::sharedDirectorCaller();
  int frame = 0;
  caller->setFrameFunc([&] {
    ++frame;
    // Frame 2 is green and the others are red, so the colour in the file tells which frame was
    // captured.
    glClearColor(frame == 2 ? 0.0f : 1.0f, frame == 2 ? 1.0f : 0.0f, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    surface->swapBuffers();
  });
  gx::GxFrameDriverOptions options;
  options.fixedStep = true;
  options.runFrames = 3;
  options.captureFrame = 2;
  options.capturePath = (dir / "frame.png").string();
  caller->setOptions(options);
  caller->setAnimationInterval(1.0 / 60);
  EXPECT_EQ(caller->run(), 3);
  EXPECT_TRUE(surface->lastCaptureSucceeded());
  gxtest::CapturedImage image;
  ASSERT_TRUE(gxtest::readPng(options.capturePath, &image));
  ASSERT_EQ(image.width, 960);
  ASSERT_EQ(image.height, 640);
  EXPECT_EQ(image.pixels[0], 0);
  EXPECT_EQ(image.pixels[1], 255);
  EXPECT_EQ(image.pixels[3], 255);
  gx::GxFrameDriverOptions none;
  // Puts default options back, so that the capture request does not stay with the caller.
  caller->setOptions(none);
}

TEST_F(GxGLSurfaceTest, PngWriteToMissingFolderFails) {
  uint8_t pixel[4] = {1, 2, 3, 4};
  // The missing parent folder is not created; the write just reports failure.
  EXPECT_FALSE(gx::gxWritePNG((dir / "no" / "such.png").string(), pixel, 1, 1));
  EXPECT_FALSE(gx::gxWritePNG((dir / "empty.png").string(), nullptr, 1, 1));
}

}  // namespace
