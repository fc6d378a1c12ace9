#ifndef VORRAK_CORE_COORDINATE_H
#define VORRAK_CORE_COORDINATE_H

#include <iosfwd>

namespace vorrak {

/// A tile of the offset hex layout: column x, row y. Coordinates order by row, then column, so
/// ordered sets of them are walked row by row.
struct Coordinate {
  int x = 0;
  int y = 0;
};

constexpr bool operator==(const Coordinate& a, const Coordinate& b) { return a.x == b.x && a.y == b.y; }
constexpr bool operator!=(const Coordinate& a, const Coordinate& b) { return !(a == b); }
constexpr bool operator<(const Coordinate& a, const Coordinate& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; }
/// "{x:y}", as logs name tiles.
std::ostream& operator<<(std::ostream& out, const Coordinate& coordinate);

}  // namespace vorrak

#endif
