/*
 * Checks the two grid meshes, their index lists, the texture they are drawn from and the saving of
 * vertices for reuse. The plain grid shares points between neighbouring cells, while the tiled one
 * gives each tile four corners of its own, so the two differ in indices and in largest size. Bad
 * positions and sizes are logged and the run goes on, which is why those calls run under
 * captureStdout.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GxHeadlessTest.h"
#include "GxTestSupport.h"
#include "effects/GxGrid.h"
#include "textures/GxTexture2D.h"

namespace {

// The headless engine: a 960 × 640 pixel window of 480 × 320 points.
using GxGridTest = gxtest::GxHeadlessTest;

TEST_F(GxGridTest, MeshOfOneCellHasFourPointsAndTwoTriangles) {
  gx::GxGrid3D* grid = gx::GxGrid3D::create(gx::GxSize(1, 1));
  ASSERT_NE(grid, nullptr);
  EXPECT_FALSE(grid->isActive());
  EXPECT_EQ(grid->getReuseGrid(), 0);
  const std::vector<uint16_t> indices(grid->getIndices(), grid->getIndices() + 6);
  // Points 0 and 1 are the left column from the bottom up, 2 and 3 the right one. Both triangles
  // share the edge from 1 to 2 and wind the same way.
  EXPECT_EQ(indices, (std::vector<uint16_t>{0, 2, 1, 2, 3, 1}));
  // Points are stored columns first: (1, 0) is the window's bottom-right corner.
  const gx::gxVertex3F corner = grid->vertex(gx::GxPoint(1, 0));
  EXPECT_FLOAT_EQ(corner.x, 480);
  EXPECT_FLOAT_EQ(corner.y, 0);
  const gx::gxVertex3F top = grid->vertex(gx::GxPoint(1, 1));
  EXPECT_FLOAT_EQ(top.y, 320);
}

TEST_F(GxGridTest, TiledGridHasFourCornersPerTile) {
  gx::GxTiledGrid3D* grid = gx::GxTiledGrid3D::create(gx::GxSize(2, 1));
  ASSERT_NE(grid, nullptr);
  const std::vector<uint16_t> indices(grid->getIndices(), grid->getIndices() + 12);
  // The second tile repeats the pattern of the first with 4 added, as no corner is shared.
  EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 1, 2, 3, 4, 5, 6, 5, 6, 7}));
  const gx::gxQuad3 second = grid->tile(gx::GxPoint(1, 0));
  EXPECT_FLOAT_EQ(second.bl.x, 240);
  EXPECT_FLOAT_EQ(second.tr.x, 480);
  EXPECT_FLOAT_EQ(second.tr.y, 320);
}

TEST_F(GxGridTest, TextureCoversTheWindowInPowersOfTwo) {
  // The director's window here is 480 × 320 pixels (content scale 1; the view scales it up).
  gx::GxGrid3D* grid = gx::GxGrid3D::create(gx::GxSize(16, 12));
  ASSERT_NE(grid, nullptr);
  // 480 and 320 both round up to 512, so part of the texture stays unused.
  EXPECT_EQ(grid->getTexture()->getPixelsWide(), 512u);
  EXPECT_EQ(grid->getTexture()->getPixelsHigh(), 512u);
  EXPECT_FLOAT_EQ(grid->getTexture()->getContentSizeInPixels().width, 480);
  EXPECT_FLOAT_EQ(grid->getTexture()->getContentSizeInPixels().height, 320);
  EXPECT_FLOAT_EQ(grid->getStep().x, 30);
  EXPECT_FLOAT_EQ(grid->getStep().y, 320.0f / 12);
  // Texture coordinates reach the content's edge, not the texture's.
  const float* tex = grid->getTexCoordinates();
  // The last point is (16, 12). A column holds 13 points, so 16 full columns and 12 more points
  // come before it, with two floats for each.
  const size_t last = (16 * 13 + 12) * 2;
  EXPECT_FLOAT_EQ(tex[last], 480.0f / 512);
  EXPECT_FLOAT_EQ(tex[last + 1], 320.0f / 512);
}

TEST_F(GxGridTest, ReuseCopiesOnlyWhilePending) {
  gx::GxGrid3D* grid = gx::GxGrid3D::create(gx::GxSize(2, 2));
  ASSERT_NE(grid, nullptr);
  const gx::GxPoint p(1, 1);
  grid->setVertex(p, gx::gxVertex3F{1, 2, 3});
  // With no reuse pending, the original keeps its z of 0 although the vertex has moved.
  grid->reuse();
  EXPECT_FLOAT_EQ(grid->originalVertex(p).z, 0);

  // Allows two copies: each reuse() takes one off, so the z values 3 and 4 are saved and 5 is not.
  grid->setReuseGrid(2);
  grid->reuse();
  EXPECT_FLOAT_EQ(grid->originalVertex(p).z, 3);
  grid->setVertex(p, gx::gxVertex3F{1, 2, 4});
  grid->reuse();
  EXPECT_FLOAT_EQ(grid->originalVertex(p).z, 4);
  EXPECT_EQ(grid->getReuseGrid(), 0);
  grid->setVertex(p, gx::gxVertex3F{1, 2, 5});
  grid->reuse();
  EXPECT_FLOAT_EQ(grid->originalVertex(p).z, 4);
}

TEST_F(GxGridTest, PositionsMustBeWholeAndInside) {
  gx::GxGrid3D* grid = gx::GxGrid3D::create(gx::GxSize(2, 2));
  gx::GxTiledGrid3D* tiles = gx::GxTiledGrid3D::create(gx::GxSize(2, 2));
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(tiles, nullptr);
  std::string out = gxtest::captureStdout([&] { grid->vertex(gx::GxPoint(1.5f, 0)); });
  EXPECT_NE(out.find("Numbers must be integers"), std::string::npos);
  // Outside the grid nothing is read or written.
  out = gxtest::captureStdout([&] {
    // A grid of 2 × 2 cells has points 0 to 2 along each axis but tiles only 0 to 1, so 3 is the
    // first bad point and 2 the first bad tile.
    grid->setVertex(gx::GxPoint(3, 0), gx::gxVertex3F{9, 9, 9});
    tiles->setTile(gx::GxPoint(0, 2), gx::gxQuad3{});
    // Reading outside returns a zeroed tile.
    EXPECT_FLOAT_EQ(tiles->tile(gx::GxPoint(2, 0)).tr.x, 0);
  });
  EXPECT_NE(out.find("Grid position out of range"), std::string::npos);
  EXPECT_FLOAT_EQ(tiles->tile(gx::GxPoint(0, 1)).tr.y, 320);
}

TEST_F(GxGridTest, SizesBeyondSixteenBitIndicesAreRefused) {
  // Sixteen bits can number 65536 points. A plain grid needs (w + 1)(h + 1): 256 × 256 just fits,
  // 257 × 257 does not. A tiled one needs 4wh: 4 × 128 × 128 just fits, 4 × 129 × 128 does not. A
  // side of zero is refused too.
  const struct {
    gx::GxSize size;
    bool tiled;
    bool built;
  } cases[] = {
      {gx::GxSize(255, 255), false, true}, {gx::GxSize(256, 256), false, false}, {gx::GxSize(128, 128), true, true},
      {gx::GxSize(129, 128), true, false}, {gx::GxSize(0, 4), false, false},     {gx::GxSize(4, 0), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.width << " x " << c.size.height << (c.tiled ? " tiled" : ""));
    gx::GxGridBase* grid = nullptr;
    gxtest::captureStdout([&] {
      grid = c.tiled ? static_cast<gx::GxGridBase*>(gx::GxTiledGrid3D::create(c.size))
                     : static_cast<gx::GxGridBase*>(gx::GxGrid3D::create(c.size));
    });
    EXPECT_EQ(grid != nullptr, c.built);
  }
}

TEST_F(GxGridTest, DeactivatingReappliesTheDirectorsProjection) {
  gx::GxGrid3D* grid = gx::GxGrid3D::create(gx::GxSize(1, 1));
  ASSERT_NE(grid, nullptr);
  // A wrong viewport goes in first, so 960 × 640 can only come from setActive(false) setting it
  // again.
  glViewport(0, 0, 10, 10);
  grid->setActive(false);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 960);
  EXPECT_EQ(viewport[3], 640);
}

}  // namespace
