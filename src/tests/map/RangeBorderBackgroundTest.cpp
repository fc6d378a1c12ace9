/*
 * Builds range backgrounds from lists of tiles and checks the mesh or sprites that come out. Each
 * kept tile adds 13 vertices in list order, six corners at the even numbers 0 to 10 and the centre
 * at 12, whichever mode is chosen; the mode decides which indices join them, or whether sprites in
 * a batch stand in for the mesh. Colours are packed with alpha in the top byte and red in the
 * lowest, and come out multiplied by alpha.
 */
#include <gtest/gtest.h>

#include "MapOverlayTestSupport.h"
#include "framework/core/PolygonBatchIndexNode.h"
#include "framework/core/PolygonBatchNode.h"
#include "map/HexCellPoints.h"
#include "map/RangeBorderBackground.h"

namespace vorrak::test {
namespace {

using Background = RangeBorderBackground;

class RangeBorderBackgroundTest : public MapTest {
 protected:
  /// The vertex numbers of the background's indices, each read through its range.
  static std::vector<uint32_t> globalIndices(const Background* background) {
    std::vector<uint32_t> out;
    const MeshIndexRanges& indices = background->getIndices();
    for (const MeshIndexRanges::Range& range : indices.getRanges()) {
      // Each range counts its indices from its own base vertex, so the base is added back to get a
      // number valid for the whole vertex list.
      for (size_t i = 0; i < range.indexCount; ++i) out.push_back(range.baseVertex + indices.getIndices()[range.firstIndex + i]);
    }
    return out;
  }
};

TEST_F(RangeBorderBackgroundTest, EachModeFillsTheTilesItsWay) {
  makeMap(6, 6);
  struct Case {
    int mode;
    std::vector<Coordinate> tiles;
    std::vector<uint32_t> indices;
  };
  // Solid needs four triangles over the six corners; fading needs six, each ending in the centre,
  // 12. Lines join the two corners of a side shared by two tiles, so a lone tile has none, and 6,
  // 8 is the right side of the first tile.
  const Case cases[] = {
      {Background::kModeSolid, {{2, 2}}, {4, 6, 2, 2, 6, 0, 6, 8, 0, 0, 8, 10}},
      {Background::kModeFading, {{2, 2}}, {4, 6, 12, 6, 8, 12, 8, 10, 12, 10, 0, 12, 0, 2, 12, 2, 4, 12}},
      {Background::kModeLines, {{2, 2}}, {}},
      // The shared side is drawn once, from the tile on the left.
      {Background::kModeLines, {{2, 2}, {3, 2}}, {6, 8}},
      // (2, 3) is the upper-right neighbour of (2, 2), an even row; (2, 1) the lower-right.
      {Background::kModeLines, {{2, 2}, {2, 3}, {2, 1}}, {4, 6, 8, 10}},
      {Background::kModeSprites, {{2, 2}, {3, 2}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.tiles.size() << " tiles");
    Background* background = Background::create(tilesAt(map, c.tiles), nullptr, 0xff808080u, c.mode);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getVertices().size(), 13 * c.tiles.size());
    EXPECT_EQ(globalIndices(background), c.indices);
  }
  // The points are the fog's cell points.
  Background* one = Background::create(tilesAt(map, {{2, 2}}), nullptr, 0xffffffffu, 1);
  const gx::GxPoint top = hexCellPoint(map->getGeometry(), 2, 2, 4);
  EXPECT_TRUE(near(one->getVertices()[4].x, one->getVertices()[4].y, top.x, top.y));
  EXPECT_EQ(Background::create(nullptr, nullptr, 0, 1), nullptr);
}

TEST_F(RangeBorderBackgroundTest, FadingCentresStayClear) {
  makeMap(6, 6);
  Background* background = Background::create(tilesAt(map, {{1, 1}, {2, 1}}), nullptr, 0xc8ff8040u, 2);
  ASSERT_NE(background, nullptr);
  for (int fade : {255, 100}) {
    background->setOpacity(static_cast<uint8_t>(fade));
    // At opacity 100 this is 78, from 100 * 200 / 255 cut down, and the red 0x40 then becomes 64 *
    // 78 / 255 = 19.
    const int alpha = static_cast<int>(fade * (200 / 255.0f));
    for (size_t i = 0; i < background->getVertices().size(); ++i) {
      SCOPED_TRACE(i);
      const gx::gxColor4B& c = background->getVertices()[i].colour;
      if (i % 13 == 12) {
        // The four channels are unsigned, so a sum of 0 means that each is 0.
        EXPECT_EQ(c.a + c.r + c.g + c.b, 0);
      } else {
        EXPECT_EQ(c.a, alpha);
        EXPECT_EQ(c.r, 0x40 * alpha / 255);
        EXPECT_EQ(c.b, 0xff * alpha / 255);
      }
    }
  }
}

TEST_F(RangeBorderBackgroundTest, ExcludedAndMissingTilesAreLeftOut) {
  makeMap(6, 6);
  gx::GxArray* tiles = tilesAt(map, {{1, 1}, {2, 1}, {3, 1}});
  tiles->addObject(gx::GxArray::create());  // not a tile
  Background* background = Background::create(tiles, tilesAt(map, {{2, 1}}), 0xffffffffu, 1);
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->getVertices().size(), 26u);
  const gx::GxPoint centre = map->tileToPosition(3, 1);
  // Vertex 25 is the centre of the second tile kept. That it belongs to (3, 1) shows that the
  // excluded (2, 1) leaves no gap in the numbering.
  EXPECT_TRUE(near(background->getVertices()[25].x, background->getVertices()[25].y, centre.x, centre.y));
}

TEST_F(RangeBorderBackgroundTest, PreviewSpritesTakeThePremultipliedColour) {
  addTestFrames({"preview_tile"});
  makeMap(6, 6);
  Background* background = Background::create(tilesAt(map, {{1, 1}, {2, 1}}), nullptr, 0x80ffffffu, 3);
  ASSERT_NE(background, nullptr);
  ASSERT_NE(background->getBatch(), nullptr);
  ASSERT_EQ(background->getBatch()->getChildrenCount(), 2u);
  auto* sprite = dynamic_cast<zqutil::PolygonBatchIndexNode*>(background->getBatch()->getChildren()->objectAtIndex(0));
  ASSERT_NE(sprite, nullptr);
  // White at alpha 128 gives a red of 255 * 128 / 255 = 128.
  EXPECT_EQ(sprite->getColor().r, 128);
  EXPECT_EQ(sprite->getOpacity(), 128);
  const gx::GxPoint centre = map->tileToPosition(1, 1);
  EXPECT_TRUE(near(sprite->getPosition().x, sprite->getPosition().y, centre.x, centre.y));
  EXPECT_EQ(background->getIndices().size(), 0u);
}

TEST_F(RangeBorderBackgroundTest, LargeRangesDrawInRangesOfSixteenBitIndices) {
  makeMap(80, 80);
  std::vector<Coordinate> tiles;
  for (int i = 0; i < 6000; ++i) tiles.push_back({i % 80, i / 80});
  Background* background = Background::create(tilesAt(map, tiles), nullptr, 0xffffffffu, 1);
  ASSERT_NE(background, nullptr);
  // 6000 tiles of 13 vertices exceed the 65536 that a 16-bit index can number, so one base vertex
  // cannot serve the whole mesh.
  ASSERT_EQ(background->getVertices().size(), 78000u);
  EXPECT_GT(background->getIndices().getRanges().size(), 1u);
  const std::vector<uint32_t> indices = globalIndices(background);
  ASSERT_EQ(indices.size(), 6000u * 12u);
  const uint32_t solid[12] = {4, 6, 2, 2, 6, 0, 6, 8, 0, 0, 8, 10};
  for (size_t i = 0; i < indices.size(); ++i) {
    // Index 12 is the first of the second tile: 1 * 13 + 4 = 17.
    ASSERT_EQ(indices[i], (i / 12) * 13 + solid[i % 12]) << i;
  }
}

}  // namespace
}  // namespace vorrak::test
