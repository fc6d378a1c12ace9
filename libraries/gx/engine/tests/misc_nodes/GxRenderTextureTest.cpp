/*
 * Checks an off-screen render texture by drawing into it on a live GL context and reading the
 * pixels back. Tests create a texture, draw between begin and end, then inspect it through
 * newGxImage, a saved file, or the screen after visiting the node. The base fixture doubles points
 * into pixels, and the derived one adds a temporary folder for saved files. Several tests record
 * GL state first and compare it afterwards, because the texture must hand back the framebuffer,
 * viewport, matrices and clear values it borrowed. Rows need care: GL counts them from the bottom,
 * images from the top.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstring>
#include <string>

#include "GxTestSupport.h"
#include "base/GxLog.h"
#include "draw_nodes/GxDrawingPrimitives.h"
#include "files/GxFileUtils.h"
#include "images/GxImage.h"
#include "math/mxMatrixStack.h"
#include "misc_nodes/GxRenderTexture.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/files/GxFilesTestSupport.h"
#include "tests/sprite_nodes/GxSpriteTestSupport.h"
#include "textures/GxTexture2D.h"

namespace {

using gx::GxPoint;
using gx::GxRenderTexture;
using Rgba = std::array<unsigned char, 4>;

const Rgba kRed{255, 0, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kGreen{0, 255, 0, 255};

// The game's display: 480 × 320 points at content scale 2 on the 960 × 640 surface.
class GxRenderTextureTest : public gxtest::GxSpriteTest {
 protected:
  // The base fixture must be up before the scale is set on its director. From here a length of 10
  // points covers 20 pixels, the factor behind the pixel numbers in the tests below.
  void SetUp() override {
    gxtest::GxSpriteTest::SetUp();
    director->setContentScaleFactor(2);
  }
  // Undoes SetUp in reverse: the scale returns to 1 and the drawing primitives are freed before
  // the base fixture goes down.
  void TearDown() override {
    director->setContentScaleFactor(1);
    gx::gxDrawFree();
    gxtest::GxSpriteTest::TearDown();
  }

  static GLint framebufferBinding() {
    // Starting at -1 keeps a failed query from passing for framebuffer 0, since GL leaves the
    // output alone on error.
    GLint binding = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    return binding;
  }
  static std::array<GLint, 4> viewport() {
    std::array<GLint, 4> box{};
    glGetIntegerv(GL_VIEWPORT, box.data());
    return box;
  }
  /// One pixel of an image, rows top-down as the image holds them.
  static Rgba imagePixel(gx::GxImage* image, int x, int y) {
    // Skips y full rows and x pixels, four bytes each: (5, 2) in an image 960 wide starts at byte
    // (2 * 960 + 5) * 4 = 7700. The image must hold four bytes per pixel, and x and y must lie
    // inside it.
    const unsigned char* p = image->getData() + (size_t(y) * image->getWidth() + size_t(x)) * 4;
    return Rgba{p[0], p[1], p[2], p[3]};
  }
  // Corners are in points, not pixels. The colour bytes are scaled to 0..1, and the alpha is fixed
  // at 1 whatever c[3] holds.
  static void solidRect(float x0, float y0, float x1, float y1, Rgba c) {
    gx::gxDrawSolidRect(GxPoint(x0, y0), GxPoint(x1, y1), gx::gxColor4F{c[0] / 255.f, c[1] / 255.f, c[2] / 255.f, 1});
  }
};

TEST_F(GxRenderTextureTest, SizesInPixelsAndTheFlippedSpriteChild) {
  const GLint before = framebufferBinding();
  GxRenderTexture* rt = GxRenderTexture::create(100, 50);
  ASSERT_NE(rt, nullptr);
  gx::GxTexture2D* texture = rt->getTexture();
  ASSERT_NE(texture, nullptr);
  // 100 × 50 points at content scale 2 need 200 × 100 pixels.
  EXPECT_EQ(texture->getPixelsWide(), 200u);
  EXPECT_EQ(texture->getPixelsHigh(), 100u);
  EXPECT_TRUE(texture->getContentSizeInPixels().equals(gx::GxSize(200, 100)));
  EXPECT_EQ(rt->getPixelFormat(), gx::kGxTexture2DPixelFormat_RGBA8888);
  EXPECT_EQ(rt->getDepthStencilBuffer(), 0u);

  gx::GxSprite* sprite = rt->getSprite();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getTexture(), texture);
  EXPECT_EQ(sprite->getParent(), rt);
  // GL stores the bottom row first, so the sprite is mirrored vertically to show the texture
  // upright.
  EXPECT_EQ(sprite->getScaleY(), -1.f);
  // Colours in the texture already carry their alpha, so the source factor is GL_ONE; GL_SRC_ALPHA
  // would multiply by alpha a second time and darken translucent pixels.
  EXPECT_EQ(sprite->getBlendFunc().src, unsigned(GL_ONE));
  EXPECT_EQ(sprite->getBlendFunc().dst, unsigned(GL_ONE_MINUS_SRC_ALPHA));
  // The sprite holds the texture alone.
  EXPECT_EQ(texture->retainCount(), 1u);
  // Creation has to bind a framebuffer of its own to attach the texture, so the earlier binding
  // must be put back.
  EXPECT_EQ(framebufferBinding(), before);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GxRenderTextureTest, RefusedCreationsLeaveTheFramebufferBound) {
  const GLint before = framebufferBinding();
  struct Row {
    int width;
    int height;
    gx::GxTexture2DPixelFormat format;
    const char* log;
  };
  // The asserts only log, so the A8 row yields two messages: the format complaint, then the failed
  // attachment that creation still runs into. A negative width is turned down with the same
  // message as one that is too large.
  const Row rows[] = {
      {0, 10, gx::kGxTexture2DPixelFormat_RGBA8888,
       "Gx: Assert failed: Render Texture : Could not attach texture to framebuffer\n"},
      {8, 8, gx::kGxTexture2DPixelFormat_A8,
       "Gx: Assert failed: only RGB and RGBA formats are valid for a render texture\n"
       "Gx: Assert failed: Render Texture : Could not attach texture to framebuffer\n"},
      {-4, 8, gx::kGxTexture2DPixelFormat_RGBA8888, "beyond the GPU's texture size"},
      {100000, 8, gx::kGxTexture2DPixelFormat_RGBA8888, "beyond the GPU's texture size"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.width);
    GxRenderTexture* rt = nullptr;
    const std::string log =
        gxtest::captureStdout([&] { rt = GxRenderTexture::create(row.width, row.height, row.format); });
    EXPECT_EQ(rt, nullptr);
    // Searches for the text inside the log, because the size rows give only a part of their
    // message.
    EXPECT_NE(log.find(row.log), std::string::npos) << log;
    EXPECT_EQ(framebufferBinding(), before);
    // Each glGetError call hands back one recorded error, so the loop drains them all; otherwise
    // one refused row would leave its errors for the next.
    while (glGetError() != GL_NO_ERROR) {
    }
  }
}

TEST_F(GxRenderTextureTest, BeginAndEndRestoreMatricesViewportAndFramebuffer) {
  GxRenderTexture* rt = GxRenderTexture::create(100, 50);
  ASSERT_NE(rt, nullptr);
  // Moves the model-view matrix away from identity, so an end that merely loaded identity would
  // not pass for one that restores the old matrix.
  gx::mxGLTranslatef(7, 9, 0);
  gx::mxMat4 projection, modelView;
  gx::mxGLGetMatrix(gx::GX_PROJECTION, &projection);
  gx::mxGLGetMatrix(gx::GX_MODELVIEW, &modelView);
  const std::array<GLint, 4> screenViewport = viewport();
  const GLint screen = framebufferBinding();

  rt->begin();
  EXPECT_EQ(framebufferBinding(), GLint(rt->getFramebuffer()));
  // The viewport is in pixels and covers the whole texture, 200 × 100 for 100 × 50 points.
  EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 200, 100}));
  gx::mxMat4 inside;
  gx::mxGLGetMatrix(gx::GX_MODELVIEW, &inside);
  // begin must really change the matrix, or the comparison after end would prove nothing.
  EXPECT_NE(std::memcmp(inside.mat, modelView.mat, sizeof inside.mat), 0);
  rt->end();

  gx::mxMat4 projectionAfter, modelViewAfter;
  gx::mxGLGetMatrix(gx::GX_PROJECTION, &projectionAfter);
  gx::mxGLGetMatrix(gx::GX_MODELVIEW, &modelViewAfter);
  EXPECT_EQ(std::memcmp(projection.mat, projectionAfter.mat, sizeof projection.mat), 0);
  EXPECT_EQ(std::memcmp(modelView.mat, modelViewAfter.mat, sizeof modelView.mat), 0);
  EXPECT_EQ(viewport(), screenViewport);
  EXPECT_EQ(framebufferBinding(), screen);
  // The model-view stack is current again: a push and pop lands on it.
  gx::mxGLPushMatrix();
  gx::mxGLTranslatef(1, 0, 0);
  gx::mxGLPopMatrix();
  gx::mxGLGetMatrix(gx::GX_MODELVIEW, &modelViewAfter);
  EXPECT_EQ(std::memcmp(modelView.mat, modelViewAfter.mat, sizeof modelView.mat), 0);
}

TEST_F(GxRenderTextureTest, PrimitivesLandWhereTheyWouldOnScreenAndReadBackFlipped) {
  // As large as the whole display, so a point lands on the same pixel in the texture as it would
  // on screen.
  GxRenderTexture* rt = GxRenderTexture::create(480, 320);
  ASSERT_NE(rt, nullptr);
  GLfloat clearBefore[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clearBefore);
  rt->beginWithClear(0, 0, 1, 1);
  solidRect(10, 20, 60, 70, kRed);  // points: pixels 20..120 × 40..140
  solidRect(0, 0, 480, 1, kGreen);  // the two bottom pixel rows
  rt->end();
  GLfloat clearAfter[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clearAfter);
  // beginWithClear needs its own clear colour to paint the blue, so it must save the old one and
  // set it back. The value is only stored and returned, which is why a bytewise comparison is
  // fair.
  EXPECT_EQ(std::memcmp(clearBefore, clearAfter, sizeof clearBefore), 0);

  gx::GxImage* unflipped = rt->newGxImage(false);
  ASSERT_NE(unflipped, nullptr);
  ASSERT_EQ(unflipped->getWidth(), 960);
  ASSERT_EQ(unflipped->getHeight(), 640);
  // Unflipped, row 0 is the bottom row. The green strip is 1 point high, so it fills rows 0 and 1,
  // and row 2 is blue again.
  EXPECT_EQ(imagePixel(unflipped, 5, 0), kGreen);
  EXPECT_EQ(imagePixel(unflipped, 5, 2), kBlue);
  EXPECT_EQ(imagePixel(unflipped, 20, 40), kRed);
  // The far edges are exclusive: 60 and 70 points end at pixels 120 and 140, so (119, 139) is the
  // last red pixel and (120, 140) is already blue.
  EXPECT_EQ(imagePixel(unflipped, 119, 139), kRed);
  EXPECT_EQ(imagePixel(unflipped, 120, 140), kBlue);
  EXPECT_EQ(imagePixel(unflipped, 19, 39), kBlue);
  unflipped->release();

  gx::GxImage* flipped = rt->newGxImage(true);
  ASSERT_NE(flipped, nullptr);
  // Flipping sends row y to 639 - y, so the green bottom row 0 becomes row 639 and red row 40
  // becomes row 599.
  EXPECT_EQ(imagePixel(flipped, 5, 639), kGreen);
  EXPECT_EQ(imagePixel(flipped, 5, 0), kBlue);
  EXPECT_EQ(imagePixel(flipped, 20, 639 - 40), kRed);
  flipped->release();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GxRenderTextureTest, ASmallerTextureHoldsTheWorldsCornerAtTheScreenScale) {
  // 480 × 320 pixels for a 960 × 640 window: world points 0..240 × 0..160.
  GxRenderTexture* rt = GxRenderTexture::create(240, 160);
  ASSERT_NE(rt, nullptr);
  rt->beginWithClear(0, 0, 1, 1);
  // Pixels 20..40 × 40..60, the same place and size as on the full screen: a smaller texture crops
  // the world and does not shrink it.
  solidRect(10, 20, 20, 30, kRed);
  // Begins at world x = 240, which is pixel 480, one past the last column. All of it must be
  // clipped, so the far corner (479, 319) stays blue.
  solidRect(240, 0, 480, 320, kGreen);
  rt->end();
  gx::GxImage* image = rt->newGxImage(false);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(imagePixel(image, 20, 40), kRed);
  EXPECT_EQ(imagePixel(image, 39, 59), kRed);
  EXPECT_EQ(imagePixel(image, 40, 60), kBlue);
  EXPECT_EQ(imagePixel(image, 479, 319), kBlue);
  image->release();
}

TEST_F(GxRenderTextureTest, ASpriteRenderedIntoItShowsUprightOnScreen) {
  GxRenderTexture* rt = GxRenderTexture::create(480, 320);
  ASSERT_NE(rt, nullptr);
  gx::GxSprite* sprite = gx::GxSprite::createWithTexture(solidTexture(16, 16, kGreen));
  ASSERT_NE(sprite, nullptr);
  // With the anchor in the corner, the position names the sprite's bottom-left pixel instead of
  // its centre.
  sprite->setAnchorPoint(GxPoint(0, 0));
  sprite->setPosition(GxPoint(20, 200));  // 8 × 8 points: pixels 40..56 × 400..416

  rt->beginWithClear(0, 0, 1, 1);
  sprite->visit();
  solidRect(0, 0, 50, 30, kRed);
  rt->end();

  gx::GxImage* image = rt->newGxImage(true);
  ASSERT_NE(image, nullptr);
  // (48, 408) is the centre of the sprite, found at row 231 after the flip; x = 60 lies 4 pixels
  // past its right edge at 56.
  EXPECT_EQ(imagePixel(image, 48, 639 - 408), kGreen);
  EXPECT_EQ(imagePixel(image, 60, 639 - 408), kBlue);
  image->release();

  // On screen, the node's sprite shows the texture the right way up.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // The centre of the display: the full-size texture then covers the screen exactly, and screen
  // pixels match texture pixels one to one.
  rt->setPosition(GxPoint(240, 160));
  rt->visit();
  // Screen pixels count y from the bottom, so the sprite is looked up at 408 without the 639 - y
  // step. Red low down and green high up prove that the texture is not upside down.
  EXPECT_EQ(pixelAt(20, 20), kRed);
  EXPECT_EQ(pixelAt(48, 408), kGreen);
  EXPECT_EQ(pixelAt(900, 600), kBlue);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GxRenderTextureTest, OnlyTheSpriteIsVisitedAndHidingShowsNothing) {
  GxRenderTexture* rt = GxRenderTexture::create(480, 320);
  ASSERT_NE(rt, nullptr);
  // clear works without a surrounding begin and end, and fills the whole texture.
  rt->clear(0, 0, 1, 1);
  gx::GxSprite* other = gx::GxSprite::createWithTexture(solidTexture(16, 16, kGreen));
  other->setPosition(GxPoint(-200, -150));  // near the screen's bottom-left corner
  rt->addChild(other, 5);
  rt->setPosition(GxPoint(240, 160));

  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  rt->setVisible(false);
  rt->visit();
  // Black is the screen's own clear colour, so the hidden node drew nothing at all.
  EXPECT_EQ(pixelAt(480, 320), (Rgba{0, 0, 0, 255}));
  rt->setVisible(true);
  rt->visit();
  EXPECT_EQ(pixelAt(480, 320), kBlue);
  // The extra child would sit at 240 - 200 = 40 by 160 - 150 = 10 points, pixel (80, 20). Blue
  // there means that visit skipped it.
  EXPECT_EQ(pixelAt(80, 20), kBlue);
}

TEST_F(GxRenderTextureTest, DepthAndStencilBuffersWhenAsked) {
  GxRenderTexture* depth = GxRenderTexture::create(64, 64, gx::kGxTexture2DPixelFormat_RGBA8888, GL_DEPTH_COMPONENT16);
  ASSERT_NE(depth, nullptr);
  EXPECT_NE(depth->getDepthStencilBuffer(), 0u);
  // Without the depth test the rectangle would be drawn whatever the buffer holds, and both rounds
  // would give red.
  director->setDepthTest(true);
  // A flat rectangle lies at depth 0.5: a depth clear of 0 hides it, one of 1 lets it through.
  for (const float clearValue : {0.f, 1.f}) {
    SCOPED_TRACE(clearValue);
    depth->beginWithClear(0, 0, 1, 1, clearValue);
    solidRect(0, 0, 480, 320, kRed);
    depth->end();
    gx::GxImage* image = depth->newGxImage(false);
    ASSERT_NE(image, nullptr);
    // Depth 0.5 is not nearer than 0, so the first round stays blue; it is nearer than 1, so the
    // second turns red.
    EXPECT_EQ(imagePixel(image, 10, 10), clearValue == 0.f ? kBlue : kRed);
    image->release();
  }
  GLfloat depthClear = 0;
  glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depthClear);
  // Uses a clear value of its own, 0.25, and must leave GL's setting as it was. The -1 below
  // cannot match by accident if the query fails.
  depth->clearDepth(0.25f);
  GLfloat depthClearAfter = -1;
  glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depthClearAfter);
  EXPECT_EQ(depthClear, depthClearAfter);
  // Switched off again so that the stencil alone decides the rounds below.
  director->setDepthTest(false);

  GxRenderTexture* stencil =
      GxRenderTexture::create(64, 64, gx::kGxTexture2DPixelFormat_RGBA8888, gx::kGxDepth24Stencil8);
  // A null result is allowed here. The skip returns after the depth checks have run and before the
  // stencil test is enabled, so no GL state is left changed.
  if (!stencil) GTEST_SKIP() << "no packed depth-stencil renderbuffers on this GPU";
  GLint stencilClear = -1;
  glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &stencilClear);
  glEnable(GL_STENCIL_TEST);
  // Fragments pass only where the stencil holds 1, so the red rectangle shows whether a clear to 1
  // reached the texture's buffer.
  glStencilFunc(GL_EQUAL, 1, 0xFF);
  // clearStencil clears whatever is bound: the texture's stencil only between begin and end.
  enum Mark { kNone, kInside, kOutside };
  // beginWithClear sets the stencil to 0. With kNone it stays 0 and the rectangle is rejected,
  // leaving blue; kInside raises it to 1 and gives red; kOutside clears another framebuffer's
  // stencil, so the texture still holds 0 and stays blue.
  for (const Mark mark : {kNone, kInside, kOutside}) {
    SCOPED_TRACE(mark);
    stencil->beginWithClear(0, 0, 1, 1, 1, 0);
    if (mark == kInside) stencil->clearStencil(1);
    if (mark == kOutside) {
      stencil->end();
      stencil->clearStencil(1);
      // A plain begin clears nothing, so the blue and the stencil zeros from beginWithClear are
      // still there.
      stencil->begin();
    }
    solidRect(0, 0, 480, 320, kRed);
    stencil->end();
    gx::GxImage* image = stencil->newGxImage(false);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(imagePixel(image, 10, 10), mark == kInside ? kRed : kBlue);
    image->release();
  }
  glDisable(GL_STENCIL_TEST);
  GLint stencilClearAfter = -1;
  glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &stencilClearAfter);
  EXPECT_EQ(stencilClear, stencilClearAfter);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Adds a private data folder for the tests that save files, by pointing XDG_DATA_HOME into a
// temporary directory. The variable must be set before the writable path is asked for, and
// TearDown unsets it and purges the shared file utilities so the next test starts afresh. The
// painted texture has a different colour on each side and on top, which exposes a flipped or
// mirrored save.
class GxRenderTextureSaveTest : public GxRenderTextureTest {
 protected:
  void SetUp() override {
    GxRenderTextureTest::SetUp();
    setenv("XDG_DATA_HOME", (dir.path() + "data").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_DATA_HOME");
    gx::GxFileUtils::purgeFileUtils();
    GxRenderTextureTest::TearDown();
  }
  /// A render texture of 16 × 8 pixels: left half red, right half green, top row blue.
  GxRenderTexture* painted() {
    GxRenderTexture* rt = GxRenderTexture::create(8, 4);
    rt->beginWithClear(0, 1, 0, 1);
    // The 16 × 8 texture holds world points 0..8 × 0..4.
    solidRect(0, 0, 4, 4, kRed);
    // Half a point is one pixel row, row 7 from the bottom. It is drawn last so that it covers the
    // top of the red half too.
    solidRect(0, 3.5f, 8, 4, kBlue);
    rt->end();
    return rt;
  }
  // GoogleTest builds a new fixture for each test, so each gets its own directory, which stays
  // until TearDown is done.
  gxtest::TempDir dir;
};

TEST_F(GxRenderTextureSaveTest, PngRoundTripInTheWritableFolder) {
  GxRenderTexture* rt = painted();
  ASSERT_NE(rt, nullptr);
  ASSERT_TRUE(rt->saveToFile("shot.png", gx::kGxImageFormatPNG));
  const std::string path = gx::GxFileUtils::sharedFileUtils()->getWritablePath() + "shot.png";
  EXPECT_EQ(path, dir.path() + "data/vorrak/shot.png");
  const std::string bytes = gxtest::readFile(path);
  auto* loaded = new gx::GxImage();
  ASSERT_TRUE(loaded->initWithImageData(bytes.data(), long(bytes.size())));
  // Flipped, because image files start with the top row.
  gx::GxImage* expected = rt->newGxImage(true);
  ASSERT_EQ(loaded->getWidth(), 16);
  ASSERT_EQ(loaded->getHeight(), 8);
  EXPECT_EQ(imagePixel(expected, 2, 0), kBlue);
  EXPECT_EQ(imagePixel(expected, 2, 4), kRed);
  EXPECT_EQ(imagePixel(expected, 12, 4), kGreen);
  // PNG is lossless and every pixel here is opaque, so all 512 bytes must survive unchanged.
  EXPECT_EQ(std::memcmp(loaded->getData(), expected->getData(), 16 * 8 * 4), 0);
  loaded->release();
  expected->release();

  // The path form writes where it is told.
  ASSERT_TRUE(rt->saveToFile((dir.path() + "direct.png").c_str()));
  // Both forms of saveToFile must encode alike, so the files match byte for byte.
  EXPECT_EQ(gxtest::readFile(dir.path() + "direct.png"), bytes);
}

TEST_F(GxRenderTextureSaveTest, HalfTransparentPixelsKeepTheirColourInAPng) {
  GxRenderTexture* rt = GxRenderTexture::create(2, 2);
  ASSERT_NE(rt, nullptr);
  // Premultiplied values: red 0.5 with alpha 0.5 stands for full red at half opacity.
  rt->beginWithClear(0.5f, 0, 0, 0.5f);
  rt->end();
  gx::GxImage* image = rt->newGxImage(true);
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->isPremultipliedAlpha());
  const Rgba stored = imagePixel(image, 0, 0);
  image->release();
  ASSERT_TRUE(rt->saveToFile((dir.path() + "glass.png").c_str()));
  // Files hold straight alpha; loading premultiplies again, giving back what was rendered.
  const std::string bytes = gxtest::readFile(dir.path() + "glass.png");
  auto* loaded = new gx::GxImage();
  ASSERT_TRUE(loaded->initWithImageData(bytes.data(), long(bytes.size())));
  const Rgba back = imagePixel(loaded, 0, 0);
  EXPECT_EQ(back[3], stored[3]);
  // Red is divided by alpha when saved and multiplied when loaded, so rounding may shift it by 1.
  // Alpha is not scaled and has to match exactly.
  EXPECT_NEAR(back[0], stored[0], 1);
  loaded->release();
}

TEST_F(GxRenderTextureSaveTest, TheFileNameChoosesTheEncoding) {
  GxRenderTexture* rt = painted();
  ASSERT_NE(rt, nullptr);
  // The name ends in .jpg while the argument asks for PNG; the name wins, as the JPEG marker bytes
  // below show.
  ASSERT_TRUE(rt->saveToFile("shot.jpg", gx::kGxImageFormatPNG));
  const std::string writable = gx::GxFileUtils::sharedFileUtils()->getWritablePath();
  EXPECT_EQ(gxtest::readFile(writable + "shot.jpg").substr(0, 3), "\xff\xd8\xff");

  // The value 2 is neither format. The assert only logs, and the save goes on with the encoding
  // taken from the name.
  std::string log = gxtest::captureStdout([&] { EXPECT_TRUE(rt->saveToFile("odd.png", gx::GxImageFormat(2))); });
  EXPECT_EQ(log, "Gx: Assert failed: the image can only be saved as JPG or PNG format\n");
  // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
  EXPECT_EQ(gxtest::readFile(writable + "odd.png").substr(1, 3), "PNG");
}

TEST_F(GxRenderTextureSaveTest, AFailedSaveIsReportedAndLeavesNoFile) {
  GxRenderTexture* rt = painted();
  ASSERT_NE(rt, nullptr);
  // Saving does not create missing folders, neither for a full path nor for a name below the
  // writable folder.
  const std::string missing = dir.path() + "no-such-folder/shot.png";
  EXPECT_FALSE(rt->saveToFile(missing.c_str()));
  EXPECT_FALSE(gxtest::exists(missing));
  EXPECT_FALSE(rt->saveToFile("no-such-folder/shot.png", gx::kGxImageFormatPNG));
}

TEST_F(GxRenderTextureTest, OnlyRgba8888ReadsBackWithoutAComplaint) {
  // Pure red fits RGB565 without loss, as the highest 5-bit value expands to 255, so the read-back
  // can be compared exactly.
  GxRenderTexture* rt = GxRenderTexture::create(8, 8, gx::kGxTexture2DPixelFormat_RGB565);
  ASSERT_NE(rt, nullptr);
  rt->clear(1, 0, 0, 1);
  gx::GxImage* image = nullptr;
  // The complaint does not stop the call: an image still comes back, with four bytes per pixel.
  EXPECT_EQ(gxtest::captureStdout([&] { image = rt->newGxImage(true); }),
            "Gx: Assert failed: only RGBA8888 can be saved as image\n");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(imagePixel(image, 3, 3), kRed);
  image->release();
}

}  // namespace
