/*
 * Checks the point, size and rectangle types: tolerant comparison, conversion, arithmetic, angles
 * and containment. Plain equality accepts component differences below FLT_EPSILON. Rectangles
 * count their edges as inside.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "GxTestSupport.h"
#include "base/GxGeometry.h"

namespace {

using namespace gx;

TEST(GxGeometryTest, EqualsUsesAStrictEpsilonTolerance) {
  // The tolerance is absolute, about 1.2e-7, so 1e-8 passes and 2e-7 does not.
  const struct {
    GxPoint a, b;
    bool equal;
  } rows[] = {
      {GxPoint(0, 0), GxPoint(1e-8f, 0), true},
      {GxPoint(0, 0), GxPoint(2e-7f, 0), false},
      {GxPoint(1, 1), GxPoint(std::nextafter(1.f, 2.f), 1), false},  // difference of exactly FLT_EPSILON
      {GxPoint(0, 0), GxPoint(0, -1e-8f), true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.b.x << "," << row.b.y);
    EXPECT_EQ(row.a.equals(row.b), row.equal);
    EXPECT_EQ(GxSize(row.a).equals(GxSize(row.b)), row.equal);
  }
  EXPECT_FALSE(GxRect(0, 0, 1, 1).equals(GxRect(0, 0, 1, std::nextafter(1.f, 2.f))));
  EXPECT_TRUE(GxRect(0, 0, 1, 1).equals(GxRect(1e-8f, 0, 1, 1)));
}

TEST(GxGeometryTest, EqualsWithinIncludesTheBounds) {
  // Both components differ by exactly 0.5 and pass, unlike in equals(), where a difference equal
  // to the tolerance fails.
  EXPECT_TRUE(GxPoint(1, 1).equalsWithin(GxPoint(1.5f, 0.5f), 0.5f));
  EXPECT_FALSE(GxPoint(1, 1).equalsWithin(GxPoint(1.5f, 0.25f), 0.5f));
}

TEST(GxGeometryTest, PointAndSizeConvertIntoEachOther) {
  GxPoint p(GxSize(3, 4));
  EXPECT_EQ(p.x, 3.f);
  EXPECT_EQ(p.y, 4.f);
  p = GxSize(5, 6);
  EXPECT_EQ(p.x, 5.f);
  GxSize s(GxPoint(7, 8));
  EXPECT_EQ(s.height, 8.f);
  s = GxPoint(1, 2);
  EXPECT_EQ(s.width, 1.f);
}

TEST(GxGeometryTest, NegationFlipsTheSignOfZero) {
  const GxPoint n = -GxPoint(0, 1);
  // Negative zero compares equal to zero, so only the sign bit tells them apart. Computing 0 - x
  // would give a positive zero here.
  EXPECT_TRUE(std::signbit(n.x));
  EXPECT_EQ(n.y, -1.f);
}

TEST(GxGeometryTest, DivisionByZeroAssertsAndStillDivides) {
  GxPoint p;
  const std::string out = gxtest::captureStdout([&] { p = GxPoint(1, -1) / 0.f; });
  EXPECT_NE(out.find("Assert failed: GxPoint division by 0."), std::string::npos);
  // The assertion does not stop the division, and the numerator's sign decides which infinity
  // results.
  EXPECT_TRUE(std::isinf(p.x) && p.x > 0);
  EXPECT_TRUE(std::isinf(p.y) && p.y < 0);

  GxSize s;
  const std::string sizeOut = gxtest::captureStdout([&] { s = GxSize(1, 1) / 0.f; });
  EXPECT_NE(sizeOut.find("Assert failed: GxSize division by 0."), std::string::npos);
  EXPECT_TRUE(std::isinf(s.width));
}

TEST(GxGeometryTest, SignedAngleIsCounterClockwiseAndSnapsTinyAnglesToZero) {
  EXPECT_FLOAT_EQ(GxPoint(1, 0).signedAngleTo(GxPoint(0, 1)), static_cast<float>(M_PI / 2));
  // Only direction matters, so the length 3 has no effect; clockwise turns are negative.
  EXPECT_FLOAT_EQ(GxPoint(1, 0).signedAngleTo(GxPoint(0, -3)), static_cast<float>(-M_PI / 2));
  EXPECT_EQ(GxPoint(2, 2).signedAngleTo(GxPoint(5, 5)), 0.f);
  // A zero vector counts as the x axis.
  EXPECT_FLOAT_EQ(GxPoint(0, 0).signedAngleTo(GxPoint(0, 1)), static_cast<float>(M_PI / 2));
}

TEST(GxGeometryTest, RotateByAngleTurnsAboutThePivot) {
  // The offset from the pivot is (1,0), which turns into (0,1); adding the pivot back gives (1,2).
  const GxPoint r = GxPoint(2, 1).rotateByAngle(GxPoint(1, 1), static_cast<float>(M_PI / 2));
  EXPECT_NEAR(r.x, 1.f, 1e-6f);
  EXPECT_NEAR(r.y, 2.f, 1e-6f);
}

TEST(GxGeometryTest, RectEdgesContainAndTouchingRectsIntersect) {
  const GxRect r(0, 0, 10, 10);
  EXPECT_EQ(r.getMidX(), 5.f);
  EXPECT_EQ(r.getMaxY(), 10.f);
  EXPECT_TRUE(r.containsPoint(GxPoint(10, 10)));
  EXPECT_TRUE(r.containsPoint(GxPoint(0, 0)));
  EXPECT_FALSE(r.containsPoint(GxPoint(10.001f, 5)));
  // The two share only the line x = 10.
  EXPECT_TRUE(r.intersectsRect(GxRect(10, 0, 5, 5)));
  EXPECT_FALSE(r.intersectsRect(GxRect(10.5f, 0, 5, 5)));
  EXPECT_FALSE(GxRect(5, 5, 5, 5).intersectsRect(GxRect(0, 0, 4, 4)));
}

TEST(GxGeometryTest, NegativeSizesAreNotNormalised) {
  // The right edge is 10 - 10 = 0, left of the origin at 10, so no x lies between them and even
  // (5,5) is outside.
  const GxRect r(10, 0, -10, 10);
  EXPECT_EQ(r.getMaxX(), 0.f);
  EXPECT_FALSE(r.containsPoint(GxPoint(5, 5)));
}

TEST(GxGeometryTest, ZeroConstantsAndMakersMatchTheDefaults) {
  // These comparisons use the tolerance of equals(), so they would not notice a difference below
  // FLT_EPSILON.
  EXPECT_TRUE(GxRectZero.equals(GxRect()));
  EXPECT_TRUE(GxPointZero.equals(GxPoint()));
  EXPECT_TRUE(GxSizeZero.equals(GxSize()));
  const GxRect r = GxRectMake(1, 2, 3, 4);
  EXPECT_TRUE(r.origin.equals(GxPointMake(1, 2)));
  EXPECT_TRUE(r.size.equals(GxSizeMake(3, 4)));
}

}  // namespace
