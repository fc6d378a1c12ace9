/*
 * Checks how a line of points is widened into a triangle strip. Point i gives vertices 2i and 2i +
 * 1, half the width to either side of it, so the output array needs twice as many entries as there
 * are points.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/GxVertex.h"

namespace {

using namespace gx;

void expectPoints(const GxPoint* actual, const std::vector<GxPoint>& expected) {
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-5f);
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-5f);
  }
}

TEST(GxVertexTest, StraightPolylineBecomesAnUntwistedStrip) {
  const GxPoint points[] = {{0, 0}, {1, 0}, {2, 0}};
  GxPoint vertices[6];
  gxVertexPolylineToStrip(points, 2.f, vertices, 0, 3);
  expectPoints(vertices, {{0, -1}, {0, 1}, {1, -1}, {1, 1}, {2, -1}, {2, 1}});
}

TEST(GxVertexTest, RightAngleCornerUsesTheBisector) {
  const GxPoint points[] = {{0, 0}, {2, 0}, {2, 2}};
  GxPoint vertices[6];
  gxVertexPolylineToStrip(points, 2.f, vertices, 0, 3);
  // The corner's two vertices lie on the diagonal at distance 1 from (2, 0), since h² + h² = 1.
  const float h = 0.70710678f;
  expectPoints(vertices, {{0, -1}, {0, 1}, {2 + h, -h}, {2 - h, h}, {3, 2}, {1, 2}});
}

TEST(GxVertexTest, AppendingPointsGivesTheSameStripAsOneCall) {
  const GxPoint points[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  const std::vector<GxPoint> expected = {{0, -1}, {0, 1}, {1, -1}, {1, 1}, {2, -1}, {2, 1}, {3, -1}, {3, 1}};
  GxPoint whole[8];
  gxVertexPolylineToStrip(points, 2.f, whole, 0, 4);
  expectPoints(whole, expected);

  GxPoint parts[8];
  gxVertexPolylineToStrip(points, 2.f, parts, 0, 2);
  // Starts at point 2 and writes from vertex 4, leaving the first four as they are. It needs the
  // whole point array, not just the new points.
  gxVertexPolylineToStrip(points, 2.f, parts, 2, 2);
  expectPoints(parts, expected);
}

TEST(GxVertexTest, TooShortLinesWriteNothing) {
  const GxPoint points[] = {{0, 0}};
  GxPoint vertices[2] = {{7, 7}, {7, 7}};
  gxVertexPolylineToStrip(points, 2.f, vertices, 0, 1);
  EXPECT_EQ(vertices[0].x, 7.f);
  EXPECT_EQ(vertices[1].y, 7.f);
}

}  // namespace
