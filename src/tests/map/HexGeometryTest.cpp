/*
 * Checks the arithmetic between tile coordinates and map points on a staggered hex grid, whose odd
 * rows sit half a tile to the right and whose rows grow upwards. Most checks share one geometry
 * and go from a tile to its centre, back from points to tiles, and between neighbouring tiles. The
 * point conversion is compared with a slow search for the nearest centre, which rests on
 * tileToPosition, so the fixed centres tested first are what anchor it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "map/HexGeometry.h"

namespace vorrak::test {
namespace {

const HexGeometry kGeometry = HexGeometry::fromTileSize(64, 20);

TEST(HexGeometryTest, TileSizesGiveEvenTileWidths) {
  EXPECT_EQ(kGeometry.halfTileWidth, 31);
  EXPECT_EQ(kGeometry.tileWidth, 62);
  EXPECT_EQ(kGeometry.tileHeight, 20);
  EXPECT_EQ(kGeometry.rowHeight, 15);
  EXPECT_EQ(kGeometry.rowOverlap, 5);
  // The half width has to be whole, so that odd rows shift by whole units, and may lose up to 1 in
  // rounding: 64 / 2 = 32 gives 31 above.
  for (float width = 20; width <= 140; width += 2) {
    for (float height = 10; height <= 80; height += 2) {
      const HexGeometry geometry = HexGeometry::fromTileSize(width, height);
      SCOPED_TRACE(testing::Message() << width << " x " << height);
      EXPECT_EQ(geometry.halfTileWidth, std::floor(geometry.halfTileWidth));
      EXPECT_LE(geometry.halfTileWidth, width / 2);
      EXPECT_GE(geometry.halfTileWidth, width / 2 - 1);
      EXPECT_EQ(geometry.tileWidth, 2 * geometry.halfTileWidth);
    }
  }
}

TEST(HexGeometryTest, TileCentres) {
  struct Row {
    float x, y, px, py;
  };
  // x is 62 per column plus 31 on odd rows, y is 15 per row: tile (3, 7) lies at 3 * 62 + 31 = 217
  // and 7 * 15 = 105.
  for (const Row& row : {Row{0, 0, 0, 0}, Row{1, 1, 93, 15}, Row{1, 2, 62, 30}, Row{3, 7, 217, 105}}) {
    SCOPED_TRACE(testing::Message() << row.x << ", " << row.y);
    const gx::GxPoint centre = tileToPosition(kGeometry, row.x, row.y);
    EXPECT_EQ(centre.x, row.px);
    EXPECT_EQ(centre.y, row.py);
  }
}

// The tile of a point is the hex whose centre is nearest once x is scaled so that the hexes are
// regular; points about as near to two centres lie on a border and are left out.
Coordinate nearestTile(const gx::GxPoint& point, bool& onBorder) {
  // The root is the distance from centre to side of a regular hex whose corners lie one radius
  // from its centre. Dividing it by the half width stretches x until the tile's sides lie at that
  // distance.
  const float scale = std::sqrt(kGeometry.radius * kGeometry.radius - kGeometry.radius * kGeometry.radius / 4) /
                      kGeometry.halfTileWidth;
  float best = std::numeric_limits<float>::max();
  float second = best;
  Coordinate nearest;
  // The candidates reach beyond the sampled points on all sides, so a point near the edge of the
  // sample still meets the neighbours that could hold it.
  for (int y = -1; y <= 10; ++y) {
    for (int x = -1; x <= 12; ++x) {
      const gx::GxPoint centre = tileToPosition(kGeometry, static_cast<float>(x), static_cast<float>(y));
      const float dx = (point.x - centre.x) * scale;
      const float dy = point.y - centre.y;
      const float distance = dx * dx + dy * dy;
      if (distance < best) {
        // The old best has to move down before it is overwritten, or the runner-up would be lost
        // and borders missed.
        second = best;
        best = distance;
        nearest = {x, y};
      } else if (distance < second) {
        second = distance;
      }
    }
  }
  // Both values are squared distances, so 0.5 is a difference of squares and not a width in
  // points.
  onBorder = second - best < 0.5f;
  return nearest;
}

TEST(HexGeometryTest, PointsConvertToTheTileThatHoldsThem) {
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 10; ++x) {
      const gx::GxPoint centre = tileToPosition(kGeometry, static_cast<float>(x), static_cast<float>(y));
      EXPECT_EQ(positionToTile(kGeometry, centre), (Coordinate{x, y})) << x << ", " << y;
    }
  }
  int checked = 0;
  for (int py = 0; py < 110; ++py) {
    for (int px = 0; px < 600; px += 3) {
      bool onBorder = false;
      const Coordinate expected = nearestTile({static_cast<float>(px), static_cast<float>(py)}, onBorder);
      if (onBorder) continue;
      ++checked;
      ASSERT_EQ(positionToTile(kGeometry, {static_cast<float>(px), static_cast<float>(py)}), expected)
          << px << ", " << py;
    }
  }
  // 110 rows of 200 points make 22000 samples; this bound keeps the border test from quietly
  // skipping most of them.
  EXPECT_GT(checked, 20000);
}

TEST(HexGeometryTest, APointOnABorderBelongsToTheUpperTile) {
  // The bottom tip of tile (0, 2) touches (-1, 1) and (0, 1) below it.
  EXPECT_EQ(positionToTile(kGeometry, {0, 20}), (Coordinate{0, 2}));
  // x = 0 is midway between the centres of (-1, 1) at -31 and (0, 1) at 31, and the right-hand
  // tile gets it.
  EXPECT_EQ(positionToTile(kGeometry, {0, 19}), (Coordinate{0, 1}));
  // The top tip of tile (0, 1) touches (0, 2) and (1, 2) above it.
  EXPECT_EQ(positionToTile(kGeometry, {31, 25}).y, 2);
  EXPECT_EQ(positionToTile(kGeometry, {31, 24}), (Coordinate{0, 1}));
}

TEST(HexGeometryTest, Neighbours) {
  Coordinate neighbour;
  // The column change depends on the row's parity: going north-west from even row 2 lowers x by
  // one, while from odd row 3 it stays, yet both centres move 31 to the left.
  ASSERT_TRUE(neighbourCoordinate({3, 2}, kDirectionNorthWest, neighbour));
  EXPECT_EQ(neighbour, (Coordinate{2, 3}));
  ASSERT_TRUE(neighbourCoordinate({3, 3}, kDirectionNorthWest, neighbour));
  EXPECT_EQ(neighbour, (Coordinate{3, 4}));
  EXPECT_FALSE(neighbourCoordinate({3, 3}, 6, neighbour));
  EXPECT_FALSE(neighbourCoordinate({3, 3}, -1, neighbour));

  // The last tile has a negative odd row, where a parity taken with % 2 would be -1 instead of 1.
  for (const Coordinate tile : {Coordinate{3, 2}, Coordinate{3, 3}, Coordinate{0, 0}, Coordinate{-2, -1}}) {
    for (int direction = 0; direction < 6; ++direction) {
      SCOPED_TRACE(testing::Message() << tile.x << ", " << tile.y << " direction " << direction);
      ASSERT_TRUE(neighbourCoordinate(tile, direction, neighbour));
      EXPECT_EQ(directionTo(tile, neighbour), direction);
      Coordinate back;
      // Opposite directions are three apart, so stepping there and back must end on the starting
      // tile.
      ASSERT_TRUE(neighbourCoordinate(neighbour, (direction + 3) % 6, back));
      EXPECT_EQ(back, tile);
      // Neighbouring centres are a tile width apart along a row, half of it across rows.
      const gx::GxPoint a = tileToPosition(kGeometry, static_cast<float>(tile.x), static_cast<float>(tile.y));
      const gx::GxPoint b = tileToPosition(kGeometry, static_cast<float>(neighbour.x), static_cast<float>(neighbour.y));
      const float dx = std::fabs(a.x - b.x);
      const float dy = std::fabs(a.y - b.y);
      EXPECT_TRUE((dy == 0 && dx == kGeometry.tileWidth) || (dy == kGeometry.rowHeight && dx == kGeometry.halfTileWidth));
    }
  }
  // Only adjacent tiles have a direction; the tile itself and one two columns away have none.
  EXPECT_EQ(directionTo({3, 3}, {3, 3}), kDirectionNone);
  EXPECT_EQ(directionTo({3, 3}, {5, 3}), kDirectionNone);
}

TEST(HexGeometryTest, ZOrder) {
  // In the first four cases a column takes off 10 and a row 100, so lower rows get the greater
  // values: 800 - 9 * 10 - 7 * 100 = 10.
  EXPECT_EQ(calculateZOrder(10, 8, 0, 0, 2, 0), 800);
  EXPECT_EQ(calculateZOrder(10, 8, 9, 7, 2, 0), 10);
  EXPECT_EQ(calculateZOrder(10, 8, 1, 0, 2, 0), 790);
  EXPECT_EQ(calculateZOrder(10, 8, 0, 1, 2, 0), 700);
  EXPECT_EQ(calculateZOrder(10, 8, 9, 7, 3, 4), 804);
}

}  // namespace
}  // namespace vorrak::test
