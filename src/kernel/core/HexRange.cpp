/*
 * Computes distances, areas and neighbours on offset hex rows by parity and skewed-axis
 * arithmetic, without keeping any state.
 */
#include "core/HexRange.h"

#include <algorithm>
#include <cstdlib>

namespace vorrak {

namespace {

bool isOdd(int value) { return (value & 1) != 0; }

void addRow(std::set<Coordinate>& tiles, int y, int lo, int hi) {
  for (int x = lo; x <= hi; ++x) tiles.insert({x, y});
}

void addAround(std::set<Coordinate>& tiles, const Coordinate& centre, int radius) {
  if (radius <= 0) return;
  int lo = centre.x - radius;
  int hi = centre.x + radius;
  addRow(tiles, centre.y, lo, hi);
  // Rows i above and below share a parity, hence one span, which loses one tile per step. Around
  // (5, 4) with radius 2, row 4 spans 3..7, rows 3 and 5 span 3..6, and rows 2 and 6 span 4..6.
  for (int i = 1; i <= radius; ++i) {
    if (isOdd(centre.y + i)) {
      --hi;
    } else {
      ++lo;
    }
    if (lo > hi) continue;
    addRow(tiles, centre.y + i, lo, hi);
    addRow(tiles, centre.y - i, lo, hi);
  }
}

}  // namespace

int hexDistance(int x1, int y1, int x2, int y2) {
  const int dq = (x2 - y2 / 2) - (x1 - y1 / 2);
  const int dr = y2 - y1;
  // With equal signs no step serves both axes, so they add: (0, 0) to (2, 2) gives dq 1, dr 2,
  // distance 3. With opposite signs a diagonal step covers both, so the larger counts.
  if ((dq >= 0) == (dr >= 0)) return std::abs(dq + dr);
  return std::max(std::abs(dq), std::abs(dr));
}

std::set<Coordinate> collectTilesInRange(const std::vector<Coordinate>& centres, int radius) {
  std::set<Coordinate> tiles;
  for (const Coordinate& centre : centres) addAround(tiles, centre, radius);
  return tiles;
}

std::set<Coordinate> collectTilesAround(const Coordinate& centre, int radius) {
  std::set<Coordinate> tiles;
  addAround(tiles, centre, radius);
  return tiles;
}

std::array<Coordinate, 6> hexNeighbours(const Coordinate& tile) {
  const int shift = isOdd(tile.y) ? 1 : 0;
  return {{{tile.x + shift - 1, tile.y - 1},
           {tile.x + shift, tile.y - 1},
           {tile.x - 1, tile.y},
           {tile.x + 1, tile.y},
           {tile.x + shift - 1, tile.y + 1},
           {tile.x + shift, tile.y + 1}}};
}

}  // namespace vorrak
