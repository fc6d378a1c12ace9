/*
 * Checks how a box stretches a sprite frame in nine parts over a chosen size, first in the mesh it
 * builds and then in the pixels it draws. The geometry tests read single strip vertices through
 * vertex() without a scene, while the upload and pixel tests add the box to the scene and run
 * frames or capture an image. Each test starts from the same 30 × 30 texture of 10-pixel cells, so
 * the expected numbers follow from its thirds. Box heights run upward from the bottom edge,
 * whereas v runs downward from the top of the texture.
 */
#include "solvane/gx/StretchBox.h"

#include <gtest/gtest.h>

#include <set>

#include "SolvaneTestSupport.h"
#include "solvane/gx/Mesh.h"
#include "sprite_nodes/GxSpriteFrame.h"

namespace {

using solvane::StretchBox;
using solvanetest::Rgba;

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kStretchBoxGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

class StretchBoxTest : public solvanetest::SolvaneHeadlessTest {
 protected:
  /// 30 × 30: red corners, green edges and a blue centre, each a 10 × 10 cell.
  static gx::GxTexture2D* ninePatch() {
    return solvanetest::textureOf(30, 30, solvanetest::pixelsOf(30, 30, [](unsigned int x, unsigned int y) {
                                    // Columns 0 to 9 and 20 to 29 are outer, and rows likewise:
                                    // (25, 4) is outer both ways and so red, (15, 4) only by its
                                    // row and so green.
                                    const bool edgeX = x < 10 || x >= 20;
                                    const bool edgeY = y < 10 || y >= 20;
                                    if (edgeX && edgeY) return kRed;
                                    return edgeX || edgeY ? kStretchBoxGreen : kBlue;
                                  }));
  }
  static gx::GxSpriteFrame* wholeFrame(gx::GxTexture2D* texture) {
    return gx::GxSpriteFrame::createWithTexture(texture, gx::GxRect(0, 0, 30, 30));
  }
  /// Position and texture coordinate of vertex i of the strip.
  static void vertex(StretchBox* box, int i, float* x, float* y, float* u, float* v) {
    // Both arrays are flat, with three floats of position and two of texture coordinate a vertex,
    // so vertex 3 starts at 9 and at 6. The caller keeps i within 0 to 21.
    const solvane::Mesh* mesh = box->getMesh();
    *x = mesh->getPositions()[i * 3];
    *y = mesh->getPositions()[i * 3 + 1];
    *u = mesh->getTexCoords()[i * 2];
    *v = mesh->getTexCoords()[i * 2 + 1];
  }
};

TEST_F(StretchBoxTest, CornersOfAnUntrimmedFrame) {
  StretchBox* box = StretchBox::create(wholeFrame(ninePatch()), gx::GxSize(100, 40));
  ASSERT_NE(box, nullptr);
  std::set<float> xs, ys;
  for (int i = 0; i < 22; ++i) {
    float x, y, u, v;
    vertex(box, i, &x, &y, &u, &v);
    xs.insert(x);
    ys.insert(y);
  }
  // The 22 vertices collapse to four distinct values an axis. The outer thirds stay 10 wide, which
  // leaves 100 - 20 = 80 across and 40 - 20 = 20 upward for the middle. The sets compare floats
  // exactly, which suits whole numbers like these.
  EXPECT_EQ(xs, (std::set<float>{0, 10, 90, 100}));
  EXPECT_EQ(ys, (std::set<float>{0, 10, 30, 40}));
  struct Expected {
    int index;
    float x, y, u, v;
  };
  // Strip entries (0,0), (1,1), (3,0) and (3,3): top left, inner corner, top right, bottom right.
  for (const Expected& e : {Expected{0, 0, 40, 0, 0}, Expected{3, 10, 30, 1 / 3.f, 1 / 3.f},
                            Expected{6, 100, 40, 1, 0}, Expected{21, 100, 0, 1, 1}}) {
    // Adds the vertex index to a failure message, since the four entries share the same checks.
    SCOPED_TRACE(e.index);
    float x, y, u, v;
    vertex(box, e.index, &x, &y, &u, &v);
    EXPECT_FLOAT_EQ(x, e.x);
    EXPECT_FLOAT_EQ(y, e.y);
    EXPECT_NEAR(u, e.u, 1e-6);
    EXPECT_NEAR(v, e.v, 1e-6);
  }
}

TEST_F(StretchBoxTest, TrimmedMarginsStayOutside) {
  // A 20 × 24 region of an untrimmed 30 × 30 image, 4 points trimmed on the left and 2 at the top.
  gx::GxTexture2D* texture = ninePatch();
  gx::GxSpriteFrame* frame = gx::GxSpriteFrame::createWithTexture(texture, gx::GxRect(5, 5, 20, 24), false,
                                                                  gx::GxPoint(-1, 1), gx::GxSize(30, 30));
  StretchBox* box = StretchBox::create(frame, gx::GxSize(60, 60));
  float x, y, u, v;
  vertex(box, 0, &x, &y, &u, &v);  // top left: left = (30 - 20) / 2 - 1, top = 30 - (3 + 1) - 24
  EXPECT_FLOAT_EQ(x, 4);
  // The 2 points trimmed at the top keep their size in the larger box: 60 - 2 = 58.
  EXPECT_FLOAT_EQ(y, 58);
  EXPECT_NEAR(u, 5 / 30.f, 1e-6);  // clamped to the region
  EXPECT_NEAR(v, 5 / 30.f, 1e-6);
  vertex(box, 21, &x, &y, &u, &v);  // bottom right: right = 30 - 4 - 20, bottom = 4
  // The right margin is 30 - 4 - 20 = 6, which gives 60 - 6 = 54.
  EXPECT_FLOAT_EQ(x, 54);
  EXPECT_FLOAT_EQ(y, 4);
  EXPECT_NEAR(u, 25 / 30.f, 1e-6);
  EXPECT_NEAR(v, 29 / 30.f, 1e-6);
}

TEST_F(StretchBoxTest, RotatedFramesTransposeTheTextureGrid) {
  gx::GxSpriteFrame* frame = gx::GxSpriteFrame::createWithTexture(ninePatch(), gx::GxRect(0, 0, 30, 30), true,
                                                                  gx::GxPoint(0, 0), gx::GxSize(30, 30));
  StretchBox* box = StretchBox::create(frame, gx::GxSize(90, 90));
  float x, y, u, v;
  vertex(box, 0, &x, &y, &u, &v);  // column 0, row 0 reads texture column 3, row 0
  EXPECT_NEAR(u, 1, 1e-6);
  EXPECT_NEAR(v, 0, 1e-6);
  vertex(box, 21, &x, &y, &u, &v);  // column 3, row 3 reads texture column 0, row 3
  EXPECT_NEAR(u, 0, 1e-6);
  EXPECT_NEAR(v, 1, 1e-6);
}

TEST_F(StretchBoxTest, ColourChangesRebuildOnceAtTheNextDraw) {
  StretchBox* box = StretchBox::create(wholeFrame(ninePatch()), gx::GxSize(100, 40));
  scene->addChild(box);
  runFrames(1);
  // Read after a first frame, so that uploads for the new box do not count toward the difference.
  const uint32_t uploads = box->getMesh()->getUploadCount();
  box->setColor({255, 128, 0});
  box->setOpacity(51);
  runFrames(1);
  EXPECT_EQ(box->getMesh()->getUploadCount(), uploads + 1);
  // Element 1 is the first vertex's green and element 3 its alpha, 51 / 255 = 0.2. Green stays at
  // 128 / 255, so opacity is not multiplied into it.
  EXPECT_NEAR(box->getMesh()->getColors()[1], 128 / 255.f, 1e-6);
  EXPECT_NEAR(box->getMesh()->getColors()[3], 0.2f, 1e-6);
  runFrames(1);
  EXPECT_EQ(box->getMesh()->getUploadCount(), uploads + 1);
}

TEST_F(StretchBoxTest, DrawsCornersEdgesAndCentre) {
  StretchBox* box = StretchBox::create(wholeFrame(ninePatch()), gx::GxSize(100, 40));
  box->setPosition(gx::GxPoint(50, 50));
  scene->addChild(box);
  // The box covers 50 to 150 across and 50 to 90 upward, so its top-left cell spans 50 to 60 and
  // 80 to 90.
  const gxtest::CapturedImage image = capture();
  EXPECT_EQ(at(image, 55, 85), kRed);     // top-left corner: 10 × 10 points
  EXPECT_EQ(at(image, 145, 55), kRed);    // bottom-right corner
  EXPECT_EQ(at(image, 100, 85), kStretchBoxGreen);  // top edge, stretched across
  EXPECT_EQ(at(image, 55, 70), kStretchBoxGreen);   // left edge
  EXPECT_EQ(at(image, 100, 70), kBlue);   // centre
  // Two points left of the box and two above it, the background must still be opaque black.
  EXPECT_EQ(at(image, 48, 70), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(at(image, 100, 92), (Rgba{0, 0, 0, 255}));
}

}  // namespace
