/*
 * Checks the point helpers against values worked out by hand, mostly small integers whose float
 * results are exact and can be compared with EXPECT_EQ. Inputs with no natural answer get the most
 * care: the zero vector, reversed bounds, parallel or coincident lines and lines of no length.
 * Tables of rows carry a trace, so a failure names its row.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/GxPointExtension.h"

namespace {

using namespace gx;

TEST(GxPointExtensionTest, NormalizeOfZeroIsTheXAxis) {
  const GxPoint n = gxpNormalize(gxp(0, 0));
  EXPECT_EQ(n.x, 1.f);
  EXPECT_EQ(n.y, 0.f);
  EXPECT_FLOAT_EQ(gxpLength(gxpNormalize(gxp(3, 4))), 1.f);
}

TEST(GxPointExtensionTest, AngleOfEqualVectorsIsExactlyZero) {
  // The unit vector of (0.1, 0.6) dotted with itself rounds to just above 1, where acos has no value.
  const GxPoint rows[] = {gxp(1, 0), gxp(3, 4), gxp(0.1f, 0.6f), gxp(0.1f, 2.5f), gxp(-5.5f, 2.25f)};
  for (const GxPoint& v : rows) {
    SCOPED_TRACE(testing::Message() << v.x << "," << v.y);
    EXPECT_EQ(gxpAngle(v, v), 0.f);
  }
  // Opposite directions give pi whatever the lengths, as the vectors are normalized first.
  EXPECT_FLOAT_EQ(gxpAngle(gxp(1, 0), gxp(-2, 0)), static_cast<float>(M_PI));
  EXPECT_FLOAT_EQ(gxpAngleSigned(gxp(1, 0), gxp(0, 1)), static_cast<float>(M_PI / 2));
}

TEST(GxPointExtensionTest, ClampfSwapsReversedBounds) {
  // Three rows give the larger bound first: 11 in 10..0 must still come out as 10.
  const struct {
    float value, lo, hi, expected;
  } rows[] = {
      {5, 10, 0, 5}, {-1, 10, 0, 0}, {11, 10, 0, 10}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {3, 3, 3, 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.value << " in " << row.lo << ".." << row.hi);
    EXPECT_EQ(clampf(row.value, row.lo, row.hi), row.expected);
  }
  const GxPoint p = gxpClamp(gxp(-5, 50), gxp(0, 0), gxp(10, 10));
  EXPECT_EQ(p.x, 0.f);
  EXPECT_EQ(p.y, 10.f);
}

TEST(GxPointExtensionTest, VectorFormulas) {
  const GxPoint a = gxp(1, 2);
  const GxPoint b = gxp(3, -4);
  EXPECT_EQ(gxpDot(a, b), -5.f);
  EXPECT_EQ(gxpCross(a, b), -10.f);
  EXPECT_TRUE(gxpPerp(a).equals(gxp(-2, 1)));
  EXPECT_TRUE(gxpRPerp(a).equals(gxp(2, -1)));
  // Rotation is the complex product: (1 + 2i)(3 - 4i) = 11 + 2i. It also scales by the length of
  // b, so undoing it leaves a times the squared length, 9 + 16 = 25.
  EXPECT_TRUE(gxpRotate(a, b).equals(gxp(11, 2)));
  EXPECT_TRUE(gxpUnrotate(gxpRotate(a, b), b).equals(a * 25.f));
  EXPECT_TRUE(gxpProject(gxp(2, 3), gxp(4, 0)).equals(gxp(2, 0)));
  EXPECT_TRUE(gxpMidpoint(a, b).equals(gxp(2, -1)));
  EXPECT_TRUE(gxpLerp(a, b, 0.25f).equals(gxp(1.5f, 0.5f)));
  EXPECT_TRUE(gxpCompMult(a, b).equals(gxp(3, -8)));
  EXPECT_EQ(gxpDistanceSQ(a, b), 40.f);
  EXPECT_FLOAT_EQ(gxpDistance(gxp(0, 0), gxp(3, 4)), 5.f);
  EXPECT_FLOAT_EQ(gxpToAngle(gxpForAngle(0.5f)), 0.5f);
  EXPECT_TRUE(gxpFuzzyEqual(a, gxp(1.1f, 1.9f), 0.11f));
  EXPECT_TRUE(gxpFromSize(GxSize(7, 8)).equals(gxp(7, 8)));
}

TEST(GxPointExtensionTest, LineIntersection) {
  // s runs along AB and t along CD, 0 at the first point and 1 at the second. In the second row
  // the lines meet at (3, 0), three lengths of AB from A and one length of CD before C, hence 3
  // and -1.
  const struct {
    const char* name;
    GxPoint A, B, C, D;
    bool result;
    float s, t;  // checked only when the lines cross in one point
  } rows[] = {
      {"crossing segments", gxp(0, 0), gxp(2, 0), gxp(1, 1), gxp(1, -1), true, 0.5f, 0.5f},
      {"crossing outside the segments", gxp(0, 0), gxp(1, 0), gxp(3, 1), gxp(3, 2), true, 3.f, -1.f},
      {"parallel distinct", gxp(0, 0), gxp(1, 0), gxp(0, 1), gxp(1, 1), false, 0, 0},
      {"coincident", gxp(0, 0), gxp(1, 0), gxp(2, 0), gxp(3, 0), true, NAN, NAN},
      {"degenerate AB", gxp(1, 1), gxp(1, 1), gxp(0, 0), gxp(2, 2), false, 0, 0},
      {"degenerate CD", gxp(0, 0), gxp(1, 0), gxp(2, 2), gxp(2, 2), false, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    float s = 42.f;
    float t = 42.f;
    EXPECT_EQ(gxpLineIntersect(row.A, row.B, row.C, row.D, &s, &t), row.result);
    // NAN marks the coincident row, where no single crossing exists to compare.
    if (row.result && !std::isnan(row.s)) {
      EXPECT_FLOAT_EQ(s, row.s);
      EXPECT_FLOAT_EQ(t, row.t);
    }
  }
  // The preset 42 shows that a line of no length leaves both outputs untouched.
  float s = 42.f;
  float t = 42.f;
  gxpLineIntersect(gxp(1, 1), gxp(1, 1), gxp(0, 0), gxp(2, 2), &s, &t);
  EXPECT_EQ(s, 42.f);
  EXPECT_EQ(t, 42.f);
}

TEST(GxPointExtensionTest, SegmentsAndIntersectionPoint) {
  EXPECT_TRUE(gxpSegmentIntersect(gxp(0, 0), gxp(2, 0), gxp(1, 1), gxp(1, -1)));
  EXPECT_TRUE(gxpSegmentIntersect(gxp(0, 0), gxp(2, 0), gxp(2, 1), gxp(2, -1)));  // end point counts
  EXPECT_FALSE(gxpSegmentIntersect(gxp(0, 0), gxp(1, 0), gxp(3, 1), gxp(3, -1)));
  EXPECT_TRUE(gxpIntersectPoint(gxp(0, 0), gxp(2, 0), gxp(1, 1), gxp(1, -1)).equals(gxp(1, 0)));
  // Parallel lines yield the zero point, so a caller can't tell this result from a real crossing
  // at the origin.
  EXPECT_TRUE(gxpIntersectPoint(gxp(0, 0), gxp(1, 0), gxp(0, 1), gxp(1, 1)).equals(GxPointZero));
}

}  // namespace
