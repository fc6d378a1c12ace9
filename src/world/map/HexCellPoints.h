#ifndef VORRAK_MAP_HEXCELLPOINTS_H
#define VORRAK_MAP_HEXCELLPOINTS_H

#include "base/GxGeometry.h"
#include "core/Coordinate.h"
#include "map/HexGeometry.h"

namespace vorrak {

/// The 13 points of a hex cell: 0 to 11 clockwise around the outline from the lower-left corner
/// (even numbers at the corners, odd ones at the middles of the sides), 12 the centre.
constexpr int kHexCellPointCount = 13;
constexpr int kHexCellCentre = 12;

/// Point k of cell (column, row) in map points; the centre lies on the tile's position. A k
/// outside 0..12 reports "fatal error" and gives the cell's lowest point (below the centre by
/// half a tile height).
gx::GxPoint hexCellPoint(const HexGeometry& geometry, int column, int row, int k);

/// A cell that holds a shared point, with its own number for that point.
struct SharedCellPoint {
  Coordinate cell;
  int k;
};

/// The cells that hold point k of cell (column, row): the cell itself first, then its
/// neighbours that share the point; returns how many were written (at most 3). Point 12 is not
/// shared; a k above 12 reports "fatal error" and yields the cell alone.
int sharedCellPoints(int column, int row, int k, SharedCellPoint out[3]);

}  // namespace vorrak

#endif
