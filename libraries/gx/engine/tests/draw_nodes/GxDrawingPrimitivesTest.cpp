/*
 * Draws lines, curves and filled shapes on a real GL surface and reads pixels back to see where
 * they landed. The fixture maps one unit to one pixel and sets a known colour and point size
 * first, because the drawing functions keep both between calls. Coordinates ending in .5 hit pixel
 * centres, so a line at 300.5 lights column 300. The last test reads shader uniforms and the draw
 * counter instead of pixels.
 */
#include "GxDirector.h"
#include "GxGLTest.h"
#include "actions/GxActionCatmullRom.h"
#include "base/GxAutoreleasePool.h"
#include "draw_nodes/GxDrawingPrimitives.h"
#include "math/mxMatrixStack.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxShaderCache.h"

namespace {

// Pixels of a 960 × 640 surface with one design unit per pixel, origin bottom left.
class GxDrawingPrimitivesTest : public gxtest::GxGLTest {
 protected:
  void SetUp() override {
    gxtest::GxGLTest::SetUp();
    glViewport(0, 0, 960, 640);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The source replaces what is there, so a pixel reads back as exactly the colour drawn.
    gx::glStateBlendFunc(GL_ONE, GL_ZERO);
    gx::mxMat4 ortho;
    gx::mxMat4OrthographicProjection(&ortho, 0, 960, 0, 640, -1024, 1024);
    gx::mxGLMatrixMode(gx::GX_PROJECTION);
    gx::mxGLLoadMatrix(&ortho);
    gx::mxGLMatrixMode(gx::GX_MODELVIEW);
    gx::mxGLLoadIdentity();
    gx::gxDrawColor4F(1, 1, 1, 1);
    gx::gxPointSize(1);
  }
  void TearDown() override {
    if (gx::GxDirector::sharedDirectorHasScheduler()) gx::GxDirector::sharedDirector()->purgeDirector();
    // The drawing code drops its shader program before the cache that supplies it is purged.
    gx::gxDrawFree();
    gx::GxShaderCache::purgeSharedShaderCache();
    gxtest::GxGLTest::TearDown();
  }
  // Looks at the 3 × 3 pixels around the point, as rasterizing may put a line one pixel off. Only
  // red and green count; a pure blue line would go unseen.
  static bool litNear(int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (pixelAt(x + dx, y + dy)[0] > 0 || pixelAt(x + dx, y + dy)[1] > 0) return true;
    return false;
  }
  // The buffer has room for four floats. A single float such as the point size fills only the
  // first and the rest stay zero.
  static std::array<float, 4> uniform(const char* name) {
    gx::GxGLProgram* program = gx::GxShaderCache::sharedShaderCache()->programForKey("ShaderPosition_uColor");
    std::array<float, 4> value{};
    glGetUniformfv(program->getProgram(), program->getUniformLocationForName(name), value.data());
    return value;
  }
};

TEST_F(GxDrawingPrimitivesTest, SolidPolyUsesItsColourAndLeavesTheCurrentOne) {
  gx::gxDrawColor4F(0, 1, 0, 1);
  gx::gxDrawSolidRect(gx::GxPoint(100, 100), gx::GxPoint(200, 200), gx::gxColor4F{1, 0, 0, 1});
  // Drawn after the red rectangle, the line shows that the green set earlier is still current.
  gx::gxDrawLine(gx::GxPoint(300.5f, 10), gx::GxPoint(300.5f, 400));
  EXPECT_EQ(pixelAt(150, 150), (std::array<unsigned char, 4>{255, 0, 0, 255}));
  EXPECT_EQ(pixelAt(250, 150)[0], 0);
  EXPECT_EQ(pixelAt(300, 200), (std::array<unsigned char, 4>{0, 255, 0, 255}));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GxDrawingPrimitivesTest, CircleRingIsClosedAndOptionallyEndsAtTheCentre) {
  // Four segments make a diamond with corners 100 pixels from the centre, so the probes sit at the
  // middles of its edges: (580, 320) to (480, 420) passes (530, 370).
  gx::gxDrawCircle(gx::GxPoint(480.5f, 320.5f), 100, 0, 4, false);
  EXPECT_TRUE(litNear(530, 370));   // right to top
  EXPECT_TRUE(litNear(530, 270));   // bottom back to right: the ring closes
  EXPECT_FALSE(litNear(530, 320));  // no line to the centre
  gx::gxDrawCircle(gx::GxPoint(480.5f, 320.5f), 100, 0, 4, true);
  EXPECT_TRUE(litNear(530, 320));
}

TEST_F(GxDrawingPrimitivesTest, OpenPolyDrawsTwoSegmentsOfThreePoints) {
  gx::GxPoint triangle[] = {{100.5f, 100.5f}, {300.5f, 100.5f}, {300.5f, 300.5f}};
  gx::gxDrawPoly(triangle, 3, false);
  EXPECT_TRUE(litNear(200, 100));
  EXPECT_TRUE(litNear(300, 200));
  EXPECT_FALSE(litNear(200, 200));  // the closing diagonal is missing
  gx::gxDrawPoly(triangle, 3, true);
  EXPECT_TRUE(litNear(200, 200));
}

TEST_F(GxDrawingPrimitivesTest, QuadBezierOfOneSegmentIsAStraightLine) {
  // A single segment joins the two end points and the control point has no effect, so the line
  // stays at y = 100.
  gx::gxDrawQuadBezier(gx::GxPoint(100.5f, 100.5f), gx::GxPoint(100.5f, 500.5f), gx::GxPoint(500.5f, 100.5f), 1);
  EXPECT_TRUE(litNear(300, 100));
  EXPECT_FALSE(litNear(200, 250));
  gx::gxDrawCubicBezier(gx::GxPoint(600.5f, 100.5f), gx::GxPoint(600.5f, 300.5f), gx::GxPoint(800.5f, 300.5f),
                        gx::GxPoint(800.5f, 100.5f), 16);
  EXPECT_TRUE(litNear(700, 250));  // the top of the arch: 100 + 0.75 × 200
}

TEST_F(GxDrawingPrimitivesTest, CatmullRomPassesThroughItsControlPoints) {
  gx::GxPointArray* points = gx::GxPointArray::create(3);
  points->addControlPoint(gx::GxPoint(100.5f, 100.5f));
  points->addControlPoint(gx::GxPoint(300.5f, 300.5f));
  points->addControlPoint(gx::GxPoint(500.5f, 100.5f));
  gx::gxDrawCatmullRom(points, 60);
  EXPECT_TRUE(litNear(100, 100));
  EXPECT_TRUE(litNear(300, 300));
  EXPECT_TRUE(litNear(500, 100));
  // A straight line from the first point to the last would light this pixel.
  EXPECT_FALSE(litNear(300, 100));
  // The point array is autoreleased, and clearing the pools here lets it go before the test ends.
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
}

TEST_F(GxDrawingPrimitivesTest, SplineStartsLikeTheSplineActionWithTheLastPointBefore) {
  gx::GxPointArray* points = gx::GxPointArray::create(3);
  points->addControlPoint(gx::GxPoint(100.5f, 100.5f));
  points->addControlPoint(gx::GxPoint(300.5f, 300.5f));
  points->addControlPoint(gx::GxPoint(900.5f, 100.5f));
  gx::gxDrawCatmullRom(points, 60);
  // Vertex 10 is the middle of the first span; its outer neighbours are the last point and the second.
  const gx::GxPoint middle =
      gx::gxCardinalSplinePoint(gx::GxPoint(900.5f, 100.5f), gx::GxPoint(100.5f, 100.5f), gx::GxPoint(300.5f, 300.5f),
                                gx::GxPoint(900.5f, 100.5f), 0.5f, 0.5f);
  // Halfway along a span with tension 0.5, the inner points weigh 17/32 each and the outer ones
  // -1/32 each: (100.5 + 300.5) × 17/32 - (900.5 + 900.5) / 32 = 156.75. The first point as its
  // own neighbour would add 800 / 32 = 25, which is the 181 ruled out below.
  EXPECT_NEAR(middle.x, 156.75f, 0.01f);
  EXPECT_TRUE(litNear(156, 206));
  EXPECT_FALSE(litNear(181, 206));  // where the first point as its own neighbour would put it
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
}

TEST_F(GxDrawingPrimitivesTest, ColourBytesPointSizeAndDrawCount) {
  const unsigned int before = gx::g_numberOfDraws;
  gx::gxDrawColor4B(255, 0, 0, 128);
  gx::gxPointSize(3);
  gx::gxDrawPoint(gx::GxPoint(10, 10));
  std::array<float, 4> color = uniform("u_color");
  EXPECT_FLOAT_EQ(color[0], 1.0f);
  // 128 / 255 = 0.50196.
  EXPECT_NEAR(color[3], 0.50196f, 1e-5);
  EXPECT_FLOAT_EQ(uniform("u_pointSize")[0], 3.0f);
  gx::gxDrawRect(gx::GxPoint(1, 1), gx::GxPoint(5, 5));
  // The point counts as one draw and the rectangle as four, one for each side.
  EXPECT_EQ(gx::g_numberOfDraws - before, 5u);
  gx::gxDrawFree();
  gx::gxDrawLine(gx::GxPoint(0, 0), gx::GxPoint(1, 1));  // acquires the program again
  EXPECT_EQ(gx::g_numberOfDraws - before, 6u);

  gx::GxDirector::sharedDirector()->setContentScaleFactor(2);
  gx::gxPointSize(3);
  gx::gxDrawPoint(gx::GxPoint(10, 10));
  // A content scale of 2 turns the size 3 into 6 pixels.
  EXPECT_FLOAT_EQ(uniform("u_pointSize")[0], 6.0f);
}

}  // namespace
