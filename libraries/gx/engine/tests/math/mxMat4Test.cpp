/*
 * Checks the 4x4 matrix functions: products, inverses, rotations, projections and look-at.
 * Elements are stored by column, so row r, column c is mat[4 * c + r] and a translation sits in
 * mat[12] to mat[14]. Results go to an out pointer; the inverse and the perspective projection
 * return that pointer, or null with out untouched when there is no result. Expected values are
 * worked out by hand or follow from a property, such as a matrix times its inverse giving the
 * identity.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math/mxMat4.h"

namespace {

using namespace gx;

// Lets a test write a matrix row by row as on paper. The value in rows[0][3], the x translation,
// ends up in mat[12].
mxMat4 fromRows(const float (&rows)[4][4]) {
  mxMat4 m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.mat[4 * c + r] = rows[r][c];
  return m;
}

void expectNearMxMat4(const mxMat4& actual, const mxMat4& expected, float tolerance) {
  for (int i = 0; i < 16; ++i) {
    // The trace lasts for one turn of the loop, so a failure names just the element it belongs to.
    SCOPED_TRACE(testing::Message() << "element " << i);
    EXPECT_NEAR(actual.mat[i], expected.mat[i], tolerance);
  }
}

mxMat4 identity() {
  mxMat4 m;
  return *mxMat4Identity(&m);
}

TEST(mxMat4Test, MultiplyIsColumnMajorAndMayWriteIntoAnInput) {
  mxMat4 translate;
  mxMat4 scale;
  mxMat4Translation(&translate, 1, 2, 3);
  mxMat4Scaling(&scale, 2, 2, 2);
  mxMat4 product;
  mxMat4Multiply(&product, &translate, &scale);  // scale first, then translate
  EXPECT_EQ(product.mat[0], 2.f);
  EXPECT_EQ(product.mat[12], 1.f);
  EXPECT_EQ(product.mat[14], 3.f);

  mxMat4Multiply(&scale, &scale, &translate);  // translate first, then scale; out aliases a
  // The scale now acts on the translation too, so (1, 2, 3) becomes (2, 4, 6). Writing into out
  // before a was fully read would spoil these values.
  EXPECT_EQ(scale.mat[12], 2.f);
  EXPECT_EQ(scale.mat[13], 4.f);
  EXPECT_EQ(scale.mat[15], 1.f);
}

TEST(mxMat4Test, InverseOfARotationIsItsTranspose) {
  const mxVec3 z{0, 0, 1};
  mxMat4 rotation;
  mxMat4RotationAxisAngle(&rotation, &z, mxDegreesToRadians(30));
  mxMat4 inverse;
  ASSERT_NE(mxMat4Inverse(&inverse, &rotation), nullptr);
  mxMat4 transpose;
  // Swapping r and c in the index on the right reads the element from the mirrored place.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) transpose.mat[4 * c + r] = rotation.mat[4 * r + c];
  expectNearMxMat4(inverse, transpose, 1e-6f);
}

TEST(mxMat4Test, InverseTimesMatrixIsIdentity) {
  const mxMat4 rows[] = {
      fromRows({{2, 0, 0, 5}, {0, 3, 0, -1}, {0, 0, 4, 2}, {0, 0, 0, 1}}),
      fromRows({{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}}),  // needs row interchanges
      fromRows({{1, 2, 3, 4}, {0, 1, 5, 6}, {7, 0, 1, 8}, {9, 10, 0, 1}}),
      fromRows({{1e-3f, 0, 0, 0}, {0, 1e3f, 0, 0}, {0, 0, -2, 1}, {0, 0, 1, 3}}),
  };
  for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i) {
    SCOPED_TRACE(testing::Message() << "matrix " << i);
    mxMat4 inverse;
    // The test has to stop here on null, since the product below would otherwise read a matrix
    // that was never filled.
    ASSERT_EQ(mxMat4Inverse(&inverse, &rows[i]), &inverse);
    mxMat4 product;
    expectNearMxMat4(*mxMat4Multiply(&product, &rows[i], &inverse), identity(), 1e-4f);
  }
}

TEST(mxMat4Test, SingularInverseReturnsNullAndLeavesOutAlone) {
  const mxMat4 rows[] = {
      fromRows({{1, 2, 3, 4}, {0, 0, 0, 0}, {5, 6, 7, 8}, {0, 0, 0, 1}}),  // zero row
      fromRows({{1, 2, 3, 4}, {2, 4, 6, 8}, {0, 1, 0, 0}, {0, 0, 1, 0}}),  // dependent rows
      fromRows({{NAN, NAN, NAN, NAN}, {NAN, NAN, NAN, NAN}, {NAN, NAN, NAN, NAN}, {NAN, NAN, NAN, NAN}}),
  };
  for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i) {
    SCOPED_TRACE(testing::Message() << "matrix " << i);
    mxMat4 out;
    // A known fill makes even a partial write visible after a refusal.
    for (float& e : out.mat) e = 7.f;
    // The NaN matrix has to be refused as well, although NaN == 0 is false and a plain test for a
    // zero pivot would let it through.
    EXPECT_EQ(mxMat4Inverse(&out, &rows[i]), nullptr);
    for (float e : out.mat) EXPECT_EQ(e, 7.f);
  }
}

TEST(mxMat4Test, RotationIsCounterClockwise) {
  const mxVec3 z{0, 0, 2};  // the axis is normalised
  mxMat4 rotation;
  mxMat4RotationAxisAngle(&rotation, &z, static_cast<float>(M_PI / 2));
  mxVec3 x{1, 0, 0};
  mxVec3 turned;
  mxVec3TransformCoord(&turned, &x, &rotation);
  // A counter-clockwise quarter turn takes (1, 0, 0) to (0, 1, 0); a clockwise one would give y =
  // -1.
  EXPECT_NEAR(turned.x, 0.f, 1e-6f);
  EXPECT_NEAR(turned.y, 1.f, 1e-6f);
  EXPECT_NEAR(turned.z, 0.f, 1e-6f);
}

TEST(mxMat4Test, OrthographicMapsTheBoxToClipSpace) {
  mxMat4 ortho;
  mxMat4OrthographicProjection(&ortho, 0, 480, 0, 320, -1024, 1024);
  // The view looks down the negative z axis, so the near distance -1024 is the plane z = 1024 and
  // maps to -1, while z = -1024 is the far plane and maps to 1.
  const mxVec3 corners[2] = {{0, 0, 1024}, {480, 320, -1024}};
  mxVec3 clip;
  mxVec3TransformCoord(&clip, &corners[0], &ortho);
  EXPECT_FLOAT_EQ(clip.x, -1.f);
  EXPECT_FLOAT_EQ(clip.y, -1.f);
  EXPECT_FLOAT_EQ(clip.z, -1.f);
  mxVec3TransformCoord(&clip, &corners[1], &ortho);
  EXPECT_FLOAT_EQ(clip.x, 1.f);
  EXPECT_FLOAT_EQ(clip.y, 1.f);
  EXPECT_FLOAT_EQ(clip.z, 1.f);
}

TEST(mxMat4Test, PerspectiveElementsAndRefusals) {
  mxMat4 p;
  ASSERT_EQ(mxMat4PerspectiveProjection(&p, 90, 2, 1, 3), &p);
  // Half of 90 degrees in radians, using the shortened pi of mxDegreesToRadians: 45 * 3.14154 /
  // 180 = 0.785385. The exact pi would give a slightly different cotangent.
  const float cot = static_cast<float>(std::cos(0.78538500) / std::sin(0.78538500));
  EXPECT_FLOAT_EQ(p.mat[0], cot / 2);
  EXPECT_FLOAT_EQ(p.mat[5], cot);
  // With near 1 and far 3 this is (3 + 1) / (1 - 3) = -2, and mat[14] is 2 * 3 * 1 / (1 - 3) = -3.
  EXPECT_FLOAT_EQ(p.mat[10], -2.f);
  EXPECT_EQ(p.mat[11], -1.f);
  EXPECT_FLOAT_EQ(p.mat[14], -3.f);
  EXPECT_EQ(p.mat[15], 0.f);

  const struct {
    const char* name;
    float fov, aspect, zNear, zFar;
  } refused[] = {{"near = far", 60, 1.5f, 5, 5}, {"aspect 0", 60, 0, 1, 10}, {"field of view 0", 0, 1, 1, 10}};
  for (const auto& row : refused) {
    SCOPED_TRACE(row.name);
    mxMat4 out = identity();
    // The 9 marks an element that neither an identity nor a projection would set, so the checks
    // below notice a reset as well as a partial result.
    out.mat[3] = 9.f;
    EXPECT_EQ(mxMat4PerspectiveProjection(&out, row.fov, row.aspect, row.zNear, row.zFar), nullptr);
    EXPECT_EQ(out.mat[3], 9.f);
    EXPECT_EQ(out.mat[0], 1.f);
  }
}

TEST(mxMat4Test, LookAtFromTheZAxisOnlyTranslates) {
  const mxVec3 eye{0, 0, 10};
  const mxVec3 center{0, 0, 0};
  // The length 3 must not reach the view as a scale; only the direction of up counts.
  const mxVec3 up{0, 3, 0};
  mxMat4 view;
  mxMat4LookAt(&view, &eye, &center, &up);
  mxMat4 expected;
  mxMat4Translation(&expected, 0, 0, -10);
  expectNearMxMat4(view, expected, 1e-6f);
}

TEST(mxMat4Test, LookAtPutsTheCentreOnTheNegativeZAxis) {
  const mxVec3 eye{3, 4, 5};
  const mxVec3 center{-1, 2, 0};
  const mxVec3 up{0, 1, 0};
  mxMat4 view;
  mxMat4LookAt(&view, &eye, &center, &up);
  mxVec3 seen;
  mxVec3TransformCoord(&seen, &center, &view);
  EXPECT_NEAR(seen.x, 0.f, 1e-5f);
  EXPECT_NEAR(seen.y, 0.f, 1e-5f);
  // The centre differs from the eye by 4, 2 and 5, so it lies sqrt(45), about 6.71, straight
  // ahead, which is negative z in view space.
  EXPECT_NEAR(seen.z, -std::sqrt(16.f + 4.f + 25.f), 1e-5f);
}

}  // namespace
