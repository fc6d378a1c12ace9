#include <gtest/gtest.h>

#include <set>

#include "MapOverlayTestSupport.h"
#include "map/FogOfWarLayer.h"
#include "map/HexCellPoints.h"

namespace vorrak::test {
namespace {

const gx::gxColor4B kLightFog{40, 40, 60, 160};
const gx::gxColor4B kDarkFog{10, 10, 20, 255};

class FogOfWarLayerTest : public MapTest {
 protected:
  FogOfWarLayer* makeFog(int width, int height) {
    makeMap(width, height);
    fog = FogOfWarLayer::create(map, kLightFog, kDarkFog);
    fog->setMapLayer(9);
    map->addMapObject(fog, 0, 0, 0);
    return fog;
  }
  static bool sameColour(const gx::gxColor4B& a, const gx::gxColor4B& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  }

  FogOfWarLayer* fog = nullptr;
};

TEST_F(FogOfWarLayerTest, CellPointsLieAroundTheTileCentre) {
  const HexGeometry geometry = HexGeometry::fromTileSize(64, 20);  // width 62, rows 15 apart
  struct Case {
    int column, row, k;
    float x, y;
  };
  const Case cases[] = {
      {0, 0, 0, -31, -5},   {0, 0, 1, -31, 0},    {0, 0, 2, -31, 5},   {0, 0, 3, -15.5f, 7.5f}, {0, 0, 4, 0, 10},
      {0, 0, 5, 15.5f, 7.5f}, {0, 0, 6, 31, 5},   {0, 0, 7, 31, 0},    {0, 0, 8, 31, -5},       {0, 0, 9, 15.5f, -7.5f},
      {0, 0, 10, 0, -10},   {0, 0, 11, -15.5f, -7.5f}, {0, 0, 12, 0, 0}, {0, 1, 12, 31, 15},     {-1, -1, 12, -31, -15},
      {0, 0, 13, 0, -10},  // out of range: the cell's lowest point
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << c.column << "," << c.row << " point " << c.k);
    const gx::GxPoint point = hexCellPoint(geometry, c.column, c.row, c.k);
    EXPECT_TRUE(near(point.x, point.y, c.x, c.y)) << point.x << ", " << point.y;
  }
}

TEST_F(FogOfWarLayerTest, NeighbouringCellsShareTheirVertices) {
  makeFog(3, 3);
  // Every slot of every cell holds a vertex at that cell's point: shared ones agree for all.
  std::set<FogVertex*> distinct;
  for (int column = -5; column < 8; ++column) {
    for (int row = -5; row < 8; ++row) {
      FogOfWarTile* cell = fog->cellAt(column, row);
      ASSERT_NE(cell, nullptr);
      for (int k = 0; k < kHexCellPointCount; ++k) {
        FogVertex* vertex = cell->getVertex(k);
        ASSERT_NE(vertex, nullptr);
        distinct.insert(vertex);
        const FogVertexRecord& record = fog->getVertexRecords()[vertex->getRecordIndex()];
        const gx::GxPoint point = fog->vertexPosition(column, row, k);
        ASSERT_TRUE(near(record.x, record.y, point.x, point.y)) << column << "," << row << " k " << k;
      }
    }
  }
  EXPECT_EQ(distinct.size(), fog->getVertexRecords().size());
  // Corners are shared by three cells and side middles by two: about 6 vertices per cell.
  EXPECT_LT(fog->getVertexRecords().size(), 13u * 13u * 8u);
  EXPECT_EQ(fog->cellAt(0, 0)->getVertex(0), fog->cellAt(-1, 0)->getVertex(8));
  EXPECT_EQ(fog->cellAt(0, 0)->getVertex(0), fog->cellAt(-1, -1)->getVertex(4));
  EXPECT_EQ(fog->cellAt(0, 1)->getVertex(5), fog->cellAt(1, 2)->getVertex(11));
  EXPECT_EQ(fog->cellAt(8, 0), nullptr);
  // Tiles know their cells; margin cells and their vertices are outside.
  EXPECT_EQ(map->getTile(1, 1)->getFogTile(), fog->cellAt(1, 1));
  EXPECT_TRUE(fog->cellAt(-1, 0)->isOutside());
  EXPECT_FALSE(fog->cellAt(0, 0)->isOutside());
  EXPECT_TRUE(fog->cellAt(0, 0)->getVertex(1)->isOutside());
}

TEST_F(FogOfWarLayerTest, VertexLevelsFollowTheDistanceToSeenTiles) {
  makeFog(12, 8);
  fog->cellAt(5, 4)->setClear(true);
  fog->cellAt(0, 4)->setClear(true);
  // Explored ground far from sight.
  for (int column = 9; column < 12; ++column) fog->cellAt(column, 1)->setExplored(true);
  fog->recomputeFog();

  const gx::gxColor4B clear{0, 0, 0, 0};
  const gx::gxColor4B light{127, 127, 127, kLightFog.a};
  const gx::gxColor4B level2{169, 169, 169, static_cast<uint8_t>(static_cast<int>(kLightFog.a * 0.6666667f + 255 * 0.33333334f))};
  const gx::gxColor4B full{255, 255, 255, 255};
  struct Case {
    const char* what;
    int column, row, k;
    gx::gxColor4B colour;
  };
  const Case cases[] = {
      {"a seen tile's centre", 5, 4, 12, clear},
      {"a corner shared with hidden neighbours", 5, 4, 0, light},
      {"a hidden neighbour's centre", 6, 4, 12, light},
      {"two cells away", 7, 4, 12, level2},
      {"unexplored, four away", 9, 4, 12, full},
      {"explored but hidden, far away", 10, 1, 12, level2},
      {"the map's outer edge, over a seen tile", 0, 4, 1, full},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const gx::gxColor4B target = fog->cellAt(c.column, c.row)->getVertex(c.k)->getTarget();
    EXPECT_TRUE(sameColour(target, c.colour)) << int(target.r) << " " << int(target.a);
  }
  EXPECT_TRUE(sameColour(fog->getLevelColor(3), {212, 212, 212, static_cast<uint8_t>(int(kLightFog.a * 0.33333334f + 255 * 0.6666667f))}));
  EXPECT_TRUE(sameColour(fog->getLevelColor(-2), clear));
}

TEST_F(FogOfWarLayerTest, ManyChangesInAFrameCostOneRecompute) {
  makeFog(6, 6);
  const unsigned int before = fog->getRecomputeCount();
  lightAllTiles();  // every tile's counter rises: 36 writes to the fog
  map->getTile(2, 2)->changeVisibility(true, false);
  EXPECT_TRUE(FogOfWarLayer::isFogDirty());
  fog->visit();
  fog->visit();
  EXPECT_EQ(fog->getRecomputeCount(), before + 1);
  EXPECT_FALSE(FogOfWarLayer::isFogDirty());
  EXPECT_TRUE(fog->cellAt(3, 3)->isClear());
  EXPECT_FALSE(fog->cellAt(2, 2)->isClear());
}

TEST_F(FogOfWarLayerTest, VerticesFadeToTheirNewColourOverHalfASecond) {
  makeFog(4, 4);
  fog->cellAt(1, 1)->setClear(true);
  fog->visit();  // recomputes; the fades start with the next visit
  FogVertex* centre = fog->cellAt(1, 1)->getVertex(12);
  EXPECT_TRUE(centre->isQueued());
  EXPECT_EQ(fog->getPendingCount(), fog->getVertices().size());
  fog->visit();
  EXPECT_EQ(fog->getFadeGroupCount(), 1u);
  const FogVertexRecord& record = fog->getVertexRecords()[centre->getRecordIndex()];
  fog->update(0.25f);
  // Half way from the initial colour (the second one given) to clear, truncated.
  EXPECT_EQ(record.colour.a, kDarkFog.a / 2);
  EXPECT_EQ(record.colour.r, kDarkFog.r / 2);

  // Asked again mid-fade, the vertex keeps its group and starts from where it is.
  fog->cellAt(1, 1)->setClear(false);
  fog->recomputeFog();
  EXPECT_EQ(fog->getPendingCount(), 0u);
  const uint8_t midway = record.colour.a;
  fog->update(0.125f);
  EXPECT_EQ(record.colour.a, midway + (255 - midway) * 3 / 4);
  fog->update(0.2f);
  EXPECT_EQ(record.colour.a, 255);
  EXPECT_FALSE(centre->isQueued());
  EXPECT_EQ(fog->getFadeGroupCount(), 1u);
}

TEST_F(FogOfWarLayerTest, LargeMapsDrawInRangesOfSixteenBitIndices) {
  makeFog(100, 100);
  const std::vector<FogVertexRecord>& records = fog->getVertexRecords();
  ASSERT_GT(records.size(), 65536u);
  const MeshIndexRanges& indices = fog->getIndices();
  ASSERT_GT(indices.getRanges().size(), 1u);
  // Every triangle, read through its range, is a cell's (k, k + 1, centre) of the cell's own
  // vertices, in the order the cells were built.
  size_t next = 0;
  auto global = [&](size_t i) {
    for (const MeshIndexRanges::Range& range : indices.getRanges()) {
      if (i >= range.firstIndex && i < range.firstIndex + range.indexCount) return range.baseVertex + indices.getIndices()[i];
    }
    return uint32_t(-1);
  };
  for (int column = -5; column < 105; column += 7) {
    for (int row = -5; row < 105; ++row) {
      next = static_cast<size_t>((column + 5) * 110 + (row + 5)) * 36;
      FogOfWarTile* cell = fog->cellAt(column, row);
      for (int k = 0; k < 12; ++k) {
        ASSERT_EQ(global(next + k * 3), cell->getVertex(k)->getRecordIndex()) << column << "," << row;
        ASSERT_EQ(global(next + k * 3 + 2), cell->getVertex(12)->getRecordIndex());
      }
    }
  }
  size_t counted = 0;
  for (const MeshIndexRanges::Range& range : indices.getRanges()) counted += range.indexCount;
  EXPECT_EQ(counted, indices.size());
  EXPECT_EQ(counted, 110u * 110u * 36u);
}

// Corners all clear draw nothing, so such triangles are left out of the draw: a lit centre
// brings back its cell's twelve, a lit corner the two of each of its three cells.
TEST_F(FogOfWarLayerTest, OnlyTrianglesWithACornerInFogAreDrawn) {
  makeFog(4, 4);
  const auto lightAll = [&](uint8_t alpha) {
    for (size_t i = 0; i < fog->getVertexRecords().size(); ++i) fog->recordAt(i).colour.a = alpha;
  };
  const auto drawnTriangles = [&] {
    fog->selectDrawnTriangles();
    return fog->getDrawnIndices().size() / 3;
  };
  EXPECT_EQ(drawnTriangles(), fog->getIndices().size() / 3) << "the initial fog covers everything";
  lightAll(0);
  EXPECT_EQ(drawnTriangles(), 0u);
  fog->recordAt(fog->cellAt(1, 1)->getVertex(kHexCellCentre)->getRecordIndex()).colour.a = 1;
  EXPECT_EQ(drawnTriangles(), 12u);
  fog->recordAt(fog->cellAt(1, 1)->getVertex(0)->getRecordIndex()).colour.a = 200;
  EXPECT_EQ(drawnTriangles(), 16u);
  // A scattered fog: the triangles drawn are those of the whole mesh with a corner in fog.
  for (size_t i = 0; i < fog->getVertexRecords().size(); ++i) fog->recordAt(i).colour.a = i % 7 == 0 ? 90 : 0;
  std::multiset<std::set<uint32_t>> expected;
  std::multiset<std::set<uint32_t>> drawn;
  const auto collect = [&](const MeshIndexRanges& indices, bool onlyInFog, std::multiset<std::set<uint32_t>>& into) {
    for (const MeshIndexRanges::Range& range : indices.getRanges()) {
      for (size_t i = range.firstIndex; i + 3 <= range.firstIndex + range.indexCount; i += 3) {
        std::set<uint32_t> corners;
        bool inFog = false;
        for (size_t c = i; c < i + 3; ++c) {
          const uint32_t record = range.baseVertex + indices.getIndices()[c];
          corners.insert(record);
          inFog = inFog || fog->getVertexRecords()[record].colour.a != 0;
        }
        if (inFog || !onlyInFog) into.insert(corners);
      }
    }
  };
  fog->selectDrawnTriangles();
  collect(fog->getIndices(), true, expected);
  collect(fog->getDrawnIndices(), false, drawn);
  EXPECT_FALSE(drawn.empty());
  EXPECT_EQ(drawn, expected);
}

}  // namespace
}  // namespace vorrak::test
