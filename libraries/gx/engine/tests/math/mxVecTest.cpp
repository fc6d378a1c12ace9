/*
 * Checks the vector helpers, from degree conversion to cross product and length, and the two
 * transforms: the coordinate one divides by w, the four-component one keeps it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math/mxMat4.h"
#include "math/mxVec.h"

namespace {

using namespace gx;

TEST(mxVecTest, DegreesUseTheTruncatedConstant) {
  EXPECT_FLOAT_EQ(mxDegreesToRadians(180), 3.14154f);
  // The gap to the real pi is about 5.3e-5, so this fails if the constant is ever made more exact.
  EXPECT_GT(std::fabs(mxDegreesToRadians(180) - 3.14159265f), 4e-5f);
}

TEST(mxVecTest, CrossNormalizeAndSubtract) {
  const mxVec3 x{1, 0, 0};
  const mxVec3 y{0, 1, 0};
  mxVec3 z;
  mxVec3Cross(&z, &x, &y);
  EXPECT_EQ(z.x, 0.f);
  EXPECT_EQ(z.z, 1.f);

  mxVec3 v{3, 0, 4};
  EXPECT_EQ(mxVec3Length(&v), 5.f);
  mxVec3Normalize(&v, &v);
  EXPECT_FLOAT_EQ(v.x, 0.6f);
  EXPECT_FLOAT_EQ(v.z, 0.8f);

  mxVec3 d;
  mxVec3Subtract(&d, &x, &y);
  EXPECT_EQ(d.x, 1.f);
  EXPECT_EQ(d.y, -1.f);
  mxVec3Assign(&d, &d);
  EXPECT_EQ(d.y, -1.f);
}

TEST(mxVecTest, TransformCoordDividesByW) {
  mxMat4 m;
  mxMat4Identity(&m);
  m.mat[12] = 2;
  m.mat[15] = 2;  // w = 2
  const mxVec3 v{4, 6, 8};
  mxVec3 out;
  mxVec3TransformCoord(&out, &v, &m);
  // x is (4 + 2) / 2, y is 6 / 2 and z is 8 / 2.
  EXPECT_EQ(out.x, 3.f);
  EXPECT_EQ(out.y, 3.f);
  EXPECT_EQ(out.z, 4.f);

  mxVec4 h;
  mxVec4Fill(&h, 1, 1, 1, 1);
  mxVec4Transform(&h, &h, &m);
  EXPECT_EQ(h.x, 3.f);
  EXPECT_EQ(h.w, 2.f);
}

}  // namespace
