/*
 * Builds small tile maps as TGA bytes in memory and checks how a tile map atlas turns them into
 * quads, reads and edits them, and reports bad input. A map pixel stands for one tile: its red
 * value picks the tile in the sheet, and red 0 means an empty cell. The fixture writes the sheet
 * before each test; load() then writes the map and creates the atlas from both files. Messages are
 * checked by capturing standard output around the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../sprite_nodes/GxSpriteTestSupport.h"
#include "GxTempDir.h"
#include "GxTestSupport.h"
#include "base/GxDictionary.h"
#include "base/GxValues.h"
#include "images/GxTga.h"
#include "platform/linux/GxPNGWriter.h"
#include "textures/GxTextureAtlas.h"
#include "tilemap_parallax_nodes/GxTileMapAtlas.h"

using gx::GxPoint;
using gx::GxTileMapAtlas;

namespace {

// One map pixel. Since rows are stored bottom-up, y 0 is the bottom row, which matches the atlas's
// own cell positions.
struct Cell {
  int x, y;
  unsigned char r, g, b;
};

// An uncompressed true-colour TGA, rows stored bottom-up; cells not listed are black.
std::string tga(int width, int height, const std::vector<Cell>& cells, int depth = 24) {
  const int bytes = depth / 8;
  std::string out(18, '\0');
  out[2] = 2;
  // Sizes are stored low byte first, so a width of 4 becomes the bytes 4, 0.
  out[12] = char(width & 0xff);
  out[13] = char(width >> 8);
  out[14] = char(height & 0xff);
  out[15] = char(height >> 8);
  out[16] = char(depth);
  std::string pixels(size_t(width) * height * bytes, '\0');
  for (const Cell& c : cells) {
    // In a map 4 wide at 24 bits, cell (2, 1) starts at (1 * 4 + 2) * 3 = byte 18 of the pixels.
    char* p = &pixels[(size_t(c.y) * width + c.x) * bytes];
    // TGA keeps the channels in the order blue, green, red. At 32 bits the fourth byte stays 0.
    p[0] = char(c.b);
    p[1] = char(c.g);
    p[2] = char(c.r);
  }
  return out + pixels;
}

class GxTileMapAtlasTest : public gxtest::GxSpriteTest {
 protected:
  void SetUp() override {
    GxSpriteTest::SetUp();
    // A sheet of 8 × 2 tiles of 8 × 8 pixels.
    std::vector<uint8_t> rgba(64 * 16 * 4, 255);
    sheet = dir.path() + "sheet.png";
    // A fatal failure here makes gtest skip the test body, so no test runs without its sheet.
    ASSERT_TRUE(gx::gxWritePNG(sheet, rgba.data(), 64, 16));
  }
  // May return null, which the refusal test relies on; the other tests assert the result before
  // using it. Each call writes the same map.tga name.
  GxTileMapAtlas* load(const std::string& map) {
    const std::string file = dir.write("map.tga", map);
    return GxTileMapAtlas::create(sheet.c_str(), file.c_str(), 8, 8);
  }
  gxtest::TempDir dir;
  std::string sheet;
};

TEST_F(GxTileMapAtlasTest, NonEmptyCellsBecomeQuadsColumnByColumn) {
  GxTileMapAtlas* atlas = load(tga(4, 2, {{2, 1, 11, 0, 0}, {1, 0, 3, 20, 30}}));
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->getItemsToRender(), 2);
  EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 2u);
  // Four columns and two rows of 8 point tiles give 32 by 16, counting the empty cells too.
  EXPECT_EQ(atlas->getContentSize().width, 32);
  EXPECT_EQ(atlas->getContentSize().height, 16);
  // Keys have the form "x,y". A missing key gives -1, so the comparison fails instead of reading
  // through null.
  auto indexOf = [&](const char* key) {
    auto* value = dynamic_cast<gx::GxInteger*>(atlas->getPosToAtlasIndex()->objectForKey(std::string(key)));
    return value ? value->getValue() : -1;
  };
  EXPECT_EQ(indexOf("1,0"), 0);
  EXPECT_EQ(indexOf("2,1"), 1);

  const gx::gxV3F_C4B_T2F_Quad* quads = atlas->getTextureAtlas()->getQuads();
  EXPECT_EQ(quads[0].bl.vertices.x, 8);
  EXPECT_EQ(quads[0].bl.vertices.y, 0);
  EXPECT_EQ(quads[0].tr.vertices.x, 16);
  EXPECT_EQ(quads[0].tr.vertices.y, 8);
  // Red 3 with 8 tiles a row: sheet column 3 of row 0.
  EXPECT_FLOAT_EQ(quads[0].tl.texCoords.u, 3 * 8 / 64.0f);
  EXPECT_FLOAT_EQ(quads[0].tl.texCoords.v, 0);
  // Red 11: column 3 of row 1.
  EXPECT_FLOAT_EQ(quads[1].tl.texCoords.u, 3 * 8 / 64.0f);
  // Red 11 is 1 * 8 + 3. Row 1 starts at pixel 8 of 16, so v runs from 0.5 at the tile's top to
  // 1.0 at its bottom.
  EXPECT_FLOAT_EQ(quads[1].tl.texCoords.v, 0.5f);
  EXPECT_FLOAT_EQ(quads[1].br.texCoords.u, 4 * 8 / 64.0f);
  EXPECT_FLOAT_EQ(quads[1].br.texCoords.v, 1.0f);
  EXPECT_EQ(quads[1].bl.vertices.x, 16);
  EXPECT_EQ(quads[1].bl.vertices.y, 8);
  EXPECT_EQ(quads[1].tl.colors.a, 255);
}

TEST_F(GxTileMapAtlasTest, CellsReadBackAndChangeInPlace) {
  GxTileMapAtlas* atlas = load(tga(4, 2, {{1, 0, 3, 20, 30}, {2, 1, 7, 0, 0}}));
  ASSERT_NE(atlas, nullptr);
  const gx::gxColor3B cell = atlas->tileAt(GxPoint(1, 0));
  EXPECT_EQ(cell.r, 3);
  EXPECT_EQ(cell.g, 20);
  EXPECT_EQ(cell.b, 30);

  // Red 9 is 1 * 8 + 1, so the quad of cell (2, 1), the second one, must now show column 1 of row
  // 1.
  atlas->setTile(gx::gxColor3B{9, 1, 2}, GxPoint(2, 1));
  EXPECT_EQ(atlas->tileAt(GxPoint(2, 1)).r, 9);
  const gx::gxV3F_C4B_T2F_Quad* quads = atlas->getTextureAtlas()->getQuads();
  EXPECT_FLOAT_EQ(quads[1].tl.texCoords.u, 1 * 8 / 64.0f);
  EXPECT_FLOAT_EQ(quads[1].tl.texCoords.v, 0.5f);
  EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 2u);

  // An empty cell has no quad to change, so it can't be filled later: the call reports this and
  // the cell stays 0.
  const std::string out = gxtest::captureStdout([&] { atlas->setTile(gx::gxColor3B{5, 0, 0}, GxPoint(0, 0)); });
  EXPECT_NE(out.find("gx: Value.r must be non 0."), std::string::npos);
  EXPECT_EQ(atlas->tileAt(GxPoint(0, 0)).r, 0);
}

// Positions are cut down, not rounded: 2.9 means 2, where rounding would give 3 and leave the 3 by
// 3 map. The different reds in the corners also expose swapped axes.
TEST_F(GxTileMapAtlasTest, FractionalPositionsMeanTheCellTheyLieIn) {
  GxTileMapAtlas* atlas = load(tga(3, 3, {{2, 2, 4, 0, 0}, {2, 0, 5, 0, 0}, {0, 2, 6, 0, 0}}));
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->tileAt(GxPoint(2.9f, 2.9f)).r, 4);
  EXPECT_EQ(atlas->tileAt(GxPoint(2.9f, 0.5f)).r, 5);
  EXPECT_EQ(atlas->tileAt(GxPoint(0.5f, 2.9f)).r, 6);
  atlas->setTile(gx::gxColor3B{7, 0, 0}, GxPoint(2.9f, 2.9f));
  EXPECT_EQ(atlas->tileAt(GxPoint(2, 2)).r, 7);
}

TEST_F(GxTileMapAtlasTest, BadPositionsAndReleasedMapsAreReported) {
  GxTileMapAtlas* atlas = load(tga(4, 2, {{1, 0, 3, 0, 0}}));
  ASSERT_NE(atlas, nullptr);
  const std::string out = gxtest::captureStdout([&] {
    // Valid x values are 0 to 3 here, so 4 is the first one past the edge. A bad read yields red
    // 0.
    EXPECT_EQ(atlas->tileAt(GxPoint(4, 0)).r, 0);
    EXPECT_EQ(atlas->tileAt(GxPoint(0, -1)).r, 0);
    atlas->setTile(gx::gxColor3B{5, 0, 0}, GxPoint(100, 100));
    // Red 0 would empty an occupied cell; it is refused, and the cell still reads 3 below.
    atlas->setTile(gx::gxColor3B{0, 0, 0}, GxPoint(1, 0));
  });
  EXPECT_NE(out.find("Invalid position.x"), std::string::npos);
  EXPECT_NE(out.find("Invalid position.y"), std::string::npos);
  EXPECT_NE(out.find("R component must be non 0"), std::string::npos);
  EXPECT_EQ(atlas->tileAt(GxPoint(1, 0)).r, 3);

  // Releasing the map drops only the cell data: reads then give 0 and writes are refused, while
  // the quad already built remains.
  atlas->releaseMap();
  EXPECT_EQ(atlas->getTGAInfo(), nullptr);
  const std::string released = gxtest::captureStdout([&] {
    EXPECT_EQ(atlas->tileAt(GxPoint(1, 0)).r, 0);
    atlas->setTile(gx::gxColor3B{5, 0, 0}, GxPoint(1, 0));
  });
  EXPECT_NE(released.find("tgaInfo must not be nil"), std::string::npos);
  EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 1u);
}

TEST_F(GxTileMapAtlasTest, RefusesMapsThatAreNotTwentyFourBitsOrCannotBeRead) {
  std::string out = gxtest::captureStdout([&] { EXPECT_EQ(load(tga(2, 2, {{0, 0, 1, 0, 0}}, 32)), nullptr); });
  EXPECT_NE(out.find("tile maps need 24"), std::string::npos);
  out = gxtest::captureStdout([&] { EXPECT_EQ(load("not a tga"), nullptr); });
  EXPECT_NE(out.find("TileMapAtlasLoadTGA : TileMapAtlas cannot load TGA file"), std::string::npos);
  // Calls create directly because load() takes a std::string, which can't carry a null file name.
  out = gxtest::captureStdout([&] { EXPECT_EQ(GxTileMapAtlas::create(sheet.c_str(), nullptr, 8, 8), nullptr); });
  EXPECT_NE(out.find("file must be non-nil"), std::string::npos);
}

}  // namespace
