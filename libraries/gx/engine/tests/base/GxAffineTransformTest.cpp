/*
 * Checks the affine transform functions on small matrices worked out by hand, where a point maps
 * to x' = a*x + c*y + tx and y' = b*x + d*y + ty. Rotations and inversions are compared with a
 * tolerance, since sine, cosine and division round. The composition tests pin the order of steps:
 * a builder's own step acts on the point before the transform it is given, and a concatenation
 * applies its left argument first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/GxAffineTransform.h"

namespace {

using namespace gx;

// The tolerance is absolute and the same for the matrix part and the translation, so a large tx or
// ty gets no extra slack.
void expectNear(const GxAffineTransform& t, const GxAffineTransform& expected, float tolerance) {
  EXPECT_NEAR(t.a, expected.a, tolerance);
  EXPECT_NEAR(t.b, expected.b, tolerance);
  EXPECT_NEAR(t.c, expected.c, tolerance);
  EXPECT_NEAR(t.d, expected.d, tolerance);
  EXPECT_NEAR(t.tx, expected.tx, tolerance);
  EXPECT_NEAR(t.ty, expected.ty, tolerance);
}

TEST(GxAffineTransformTest, AppliesToPointsAndSizes) {
  const GxAffineTransform t = GxAffineTransformMake(2, 1, -1, 3, 10, 20);
  // x = 2*1 - 1*2 + 10 = 10 and y = 1*1 + 3*2 + 20 = 27.
  const GxPoint p = GxPointApplyAffineTransform(GxPoint(1, 2), t);
  EXPECT_EQ(p.x, 10.f);
  EXPECT_EQ(p.y, 27.f);
  // Sizes skip the translation: 2*1 - 1*2 = 0 and 1*1 + 3*2 = 7.
  const GxSize s = GxSizeApplyAffineTransform(GxSize(1, 2), t);
  EXPECT_EQ(s.width, 0.f);
  EXPECT_EQ(s.height, 7.f);
}

TEST(GxAffineTransformTest, PointProductsAreRoundedOnceFromDouble) {
  // 16777216 + 1 + 1 rounds twice in float to 16777216; in double it reaches 16777218.
  const GxAffineTransform t = GxAffineTransformMake(1, 0, 1, 1, 16777216.f, 0);
  EXPECT_EQ(GxPointApplyAffineTransform(GxPoint(1, 1), t).x, 16777218.f);
}

TEST(GxAffineTransformTest, RectUnderQuarterTurnIsTheBoundingBox) {
  const GxAffineTransform t = GxAffineTransformRotate(GxAffineTransformIdentity, static_cast<float>(M_PI / 2));
  // The corners (2,0) and (0,1) go to (0,2) and (-1,0), so the box spans x from -1 to 0 and y from
  // 0 to 2.
  const GxRect r = GxRectApplyAffineTransform(GxRect(0, 0, 2, 1), t);
  EXPECT_NEAR(r.origin.x, -1.f, 1e-6f);
  EXPECT_NEAR(r.origin.y, 0.f, 1e-6f);
  EXPECT_NEAR(r.size.width, 1.f, 1e-6f);
  EXPECT_NEAR(r.size.height, 2.f, 1e-6f);
}

TEST(GxAffineTransformTest, BuildersApplyBeforeTheGivenTransform) {
  const GxAffineTransform base = GxAffineTransformMake(2, 0, 0, 3, 5, 7);
  const GxPoint p(1, 1);

  const GxPoint translated = GxPointApplyAffineTransform(p, GxAffineTransformTranslate(base, 1, 2));
  // The shift turns (1,1) into (2,3) and base then gives (9,16); shifting after base would give
  // (8,12).
  EXPECT_TRUE(translated.equals(GxPointApplyAffineTransform(GxPoint(2, 3), base)));

  const GxPoint scaled = GxPointApplyAffineTransform(p, GxAffineTransformScale(base, 4, 5));
  EXPECT_TRUE(scaled.equals(GxPointApplyAffineTransform(GxPoint(4, 5), base)));

  const GxPoint rotated = GxPointApplyAffineTransform(GxPoint(1, 0), GxAffineTransformRotate(base, M_PI / 2));
  const GxPoint expected = GxPointApplyAffineTransform(GxPoint(0, 1), base);
  EXPECT_NEAR(rotated.x, expected.x, 1e-5f);
  EXPECT_NEAR(rotated.y, expected.y, 1e-5f);
}

TEST(GxAffineTransformTest, ConcatAppliesTheFirstTransformFirst) {
  const GxAffineTransform scale = GxAffineTransformMake(2, 0, 0, 2, 0, 0);
  const GxAffineTransform move = GxAffineTransformMake(1, 0, 0, 1, 10, 0);
  const GxPoint p = GxPointApplyAffineTransform(GxPoint(1, 1), GxAffineTransformConcat(scale, move));
  // Scaling first gives 1*2 + 10 = 12; moving first would give (1 + 10)*2 = 22.
  EXPECT_EQ(p.x, 12.f);
  EXPECT_EQ(p.y, 2.f);
}

TEST(GxAffineTransformTest, ConcatWithIdentityAndWithTheInverse) {
  // Each row has a nonzero determinant, which the inverse needs; the second has 2*3 - 0.5*(-1.5) =
  // 6.75.
  const GxAffineTransform rows[] = {
      GxAffineTransformMake(1, 0, 0, 1, 5, -3),
      GxAffineTransformMake(2, 0.5f, -1.5f, 3, 100, 20),
      GxAffineTransformRotate(GxAffineTransformMake(0.25f, 0, 0, 4, -7, 9), 1.1f),
      GxAffineTransformMake(-1, 0, 0, 1, 0, 0),
  };
  for (const GxAffineTransform& t : rows) {
    SCOPED_TRACE(testing::Message() << t.a << " " << t.b << " " << t.c << " " << t.d << " " << t.tx << " " << t.ty);
    EXPECT_TRUE(GxAffineTransformEqualToTransform(GxAffineTransformConcat(t, GxAffineTransformIdentity), t));
    expectNear(GxAffineTransformConcat(t, GxAffineTransformInvert(t)), GxAffineTransformIdentity, 1e-5f);
  }
}

TEST(GxAffineTransformTest, EqualityHasNoTolerance) {
  GxAffineTransform t = GxAffineTransformMakeIdentity();
  GxAffineTransform u = t;
  EXPECT_TRUE(GxAffineTransformEqualToTransform(t, u));
  u.tx = 1e-8f;
  EXPECT_FALSE(GxAffineTransformEqualToTransform(t, u));
}

TEST(GxAffineTransformTest, InvertingASingularTransformGivesNonFiniteValues) {
  // The determinant is 1*4 - 2*2 = 0. The caller gets no refusal, only unusable numbers.
  const GxAffineTransform inverse = GxAffineTransformInvert(GxAffineTransformMake(1, 2, 2, 4, 0, 0));
  EXPECT_FALSE(std::isfinite(inverse.a));
}

}  // namespace
