/*
 * Prints a tile column first: x 3, y 5 gives {3:5}.
 */
#include "core/Coordinate.h"

#include <ostream>

namespace vorrak {

std::ostream& operator<<(std::ostream& out, const Coordinate& coordinate) {
  return out << '{' << coordinate.x << ':' << coordinate.y << '}';
}

}  // namespace vorrak
