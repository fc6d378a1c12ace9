/*
 * Checks the ordering, equality and text form of Coordinate, which sets and logs of tiles build
 * on.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <vector>

#include "core/Coordinate.h"

namespace vorrak::test {
namespace {

TEST(CoordinateTest, SetsOfCoordinatesAreWalkedRowByRow) {
  const std::set<Coordinate> tiles = {{3, 1}, {0, 2}, {5, 0}, {1, 1}, {-1, 2}};
  const std::vector<Coordinate> walked(tiles.begin(), tiles.end());
  // The order compares y first and x second, so {5, 0} comes before {1, 1} despite its larger x.
  EXPECT_EQ(walked, (std::vector<Coordinate>{{5, 0}, {1, 1}, {3, 1}, {-1, 2}, {0, 2}}));
}

TEST(CoordinateTest, OrderAndEqualityAgree) {
  const std::vector<Coordinate> samples = {{0, 0}, {1, 0}, {0, 1}, {-1, 1}, {2, -3}};
  for (const Coordinate& a : samples) {
    for (const Coordinate& b : samples) {
      SCOPED_TRACE(testing::Message() << a.x << "," << a.y << " / " << b.x << "," << b.y);
      // std::set treats two keys as one when neither is less, so the order must agree with ==.
      EXPECT_EQ(a == b, !(a < b) && !(b < a));
      EXPECT_FALSE(a < b && b < a);
      EXPECT_EQ(a != b, !(a == b));
    }
  }
}

TEST(CoordinateTest, ACoordinateIsWrittenInBraces) {
  std::ostringstream out;
  out << Coordinate{3, 4} << Coordinate{-1, 0};
  EXPECT_EQ(out.str(), "{3:4}{-1:0}");
}

}  // namespace
}  // namespace vorrak::test
