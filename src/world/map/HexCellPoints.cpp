/*
 * Works out where the 13 points of a hexagon lie and which neighbouring cells have the same point.
 * Both functions read a constant table by point number, 0 to 11 round the rim and then the centre,
 * so the two tables must keep the same numbering. Neither checks the bounds of a map, so callers
 * must expect neighbours that do not exist.
 */
#include "map/HexCellPoints.h"

#include "base/GxLog.h"

namespace vorrak {

namespace {

// For each point 0..11: the neighbours (direction, their number of the point) that share it.
struct SharedEntry {
  int count;
  int direction[2];
  int k[2];
};
// Even points are corners shared with two neighbours; odd ones are edge points shared with one,
// and their second values are filler. Entries must mirror each other: point 1 is point 7 of
// neighbour 0, and entry 7 leads back through direction 3 to point 1.
constexpr SharedEntry kShared[12] = {
    {2, {0, 5}, {8, 4}},  {1, {0, 0}, {7, 0}},  {2, {1, 0}, {10, 6}}, {1, {1, 0}, {9, 0}},
    {2, {2, 1}, {0, 8}},  {1, {2, 0}, {11, 0}}, {2, {3, 2}, {2, 10}}, {1, {3, 0}, {1, 0}},
    {2, {4, 3}, {4, 0}},  {1, {4, 0}, {3, 0}},  {2, {5, 4}, {6, 2}},  {1, {5, 0}, {5, 0}},
};

// Each point relative to the cell's lowest point: x in tile widths, y in tile heights, row
// heights and row overlaps.
struct PointFactors {
  float width;
  float height;
  float row;
  float overlap;
};
constexpr PointFactors kPoints[kHexCellPointCount] = {
    {-0.5f, 0, 0, 1},     {-0.5f, 0.5f, 0, 0}, {-0.5f, 0, 1, 0},    {-0.25f, 0, 1, 0.5f}, {0, 1, 0, 0},
    {0.25f, 0, 1, 0.5f},  {0.5f, 0, 1, 0},     {0.5f, 0.5f, 0, 0},  {0.5f, 0, 0, 1},      {0.25f, 0, 0, 0.5f},
    {0, 0, 0, 0},         {-0.25f, 0, 0, 0.5f}, {0, 0.5f, 0, 0},
};

}  // namespace

gx::GxPoint hexCellPoint(const HexGeometry& geometry, int column, int row, int k) {
  const gx::GxPoint centre = tileToPosition(geometry, static_cast<float>(column), static_cast<float>(row));
  const gx::GxPoint base{centre.x, centre.y - geometry.tileHeight / 2};
  if (k < 0 || k > kHexCellCentre) {
    gx::gxAssertFailed("fatal error");
    return base;
  }
  const PointFactors& f = kPoints[k];
  return {base.x + f.width * geometry.tileWidth,
          base.y + f.height * geometry.tileHeight + f.row * geometry.rowHeight + f.overlap * geometry.rowOverlap};
}

int sharedCellPoints(int column, int row, int k, SharedCellPoint out[3]) {
  // Filled first, so the one entry reported for the centre or a bad k is valid.
  out[0] = {{column, row}, k};
  if (k == kHexCellCentre) return 1;
  if (k < 0 || k > kHexCellCentre) {
    gx::gxAssertFailed("fatal error");
    return 1;
  }
  int count = 1;
  const SharedEntry& entry = kShared[k];
  for (int i = 0; i < entry.count; ++i) {
    Coordinate neighbour;
    neighbourCoordinate({column, row}, entry.direction[i], neighbour);
    out[count++] = {neighbour, entry.k[i]};
  }
  return count;
}

}  // namespace vorrak
