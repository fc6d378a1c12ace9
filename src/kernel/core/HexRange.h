#ifndef VORRAK_CORE_HEXRANGE_H
#define VORRAK_CORE_HEXRANGE_H

#include <array>
#include <set>
#include <vector>

#include "core/Coordinate.h"

namespace vorrak {

// Distances and areas on the offset hex layout (odd rows shifted right by half a tile). None of
// these check map bounds.

/// Steps between two tiles. Halving a row rounds toward zero, as the saved games and the AI's
/// ratings expect, which is exact for rows of a map.
int hexDistance(int x1, int y1, int x2, int y2);
inline int hexDistance(const Coordinate& a, const Coordinate& b) { return hexDistance(a.x, a.y, b.x, b.y); }

/// Every tile within `radius` steps of any centre, the centres included; empty for a radius of
/// 0 or less.
std::set<Coordinate> collectTilesInRange(const std::vector<Coordinate>& centres, int radius);
std::set<Coordinate> collectTilesAround(const Coordinate& centre, int radius);

/// The six neighbours in coordinate order: the row above, then left and right, then the row
/// below (the order collectTilesAround walks them).
std::array<Coordinate, 6> hexNeighbours(const Coordinate& tile);

}  // namespace vorrak

#endif
