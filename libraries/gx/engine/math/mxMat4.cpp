/*
 * Builds, multiplies and inverts 4×4 matrices held as 16 floats, column after column. Vectors are
 * treated as columns, so in a product the right-hand matrix acts first. Functions that read a
 * matrix while computing another work on local copies and write the result last, which is what
 * lets out be an input too.
 */
#include "math/mxMat4.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace gx {

namespace {

// Row 1, column 3 is element 4 * 3 + 1 = 13, the y translation.
float& at(mxMat4* m, int row, int column) { return m->mat[4 * column + row]; }

}  // namespace

mxMat4* mxMat4Identity(mxMat4* out) {
  std::memset(out->mat, 0, sizeof(out->mat));
  out->mat[0] = out->mat[5] = out->mat[10] = out->mat[15] = 1.f;
  return out;
}

mxMat4* mxMat4Assign(mxMat4* out, const mxMat4* m) {
  if (out != m) *out = *m;
  return out;
}

mxMat4* mxMat4Multiply(mxMat4* out, const mxMat4* a, const mxMat4* b) {
  // Collected in a local because out may be a or b, whose elements are still being read.
  mxMat4 product;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      float sum = 0.f;
      for (int k = 0; k < 4; ++k) sum += a->mat[4 * k + r] * b->mat[4 * c + k];
      product.mat[4 * c + r] = sum;
    }
  }
  *out = product;
  return out;
}

bool mxGaussJordan(mxMat4* a, mxMat4* b) {
  constexpr int n = 4;
  int columnOfStep[n];
  int rowOfStep[n];
  // One flag array covers rows and columns alike, because each pivot is swapped onto the diagonal
  // and so uses up the row and the column of the same index.
  int pivotUsed[n] = {0, 0, 0, 0};

  for (int step = 0; step < n; ++step) {
    float largest = 0.f;
    int pivotRow = -1;
    int pivotColumn = -1;
    for (int row = 0; row < n; ++row) {
      if (pivotUsed[row] == 1) continue;
      for (int column = 0; column < n; ++column) {
        if (pivotUsed[column] != 0) continue;
        const float magnitude = std::fabs(at(a, row, column));
        // With >= even an all-zero remainder yields a candidate, which the zero pivot test below
        // then rejects as singular.
        if (magnitude >= largest) {
          largest = magnitude;
          pivotRow = row;
          pivotColumn = column;
        }
      }
    }
    // No candidate at all happens only with NaN elements.
    if (pivotRow < 0) return false;
    ++pivotUsed[pivotColumn];

    if (pivotRow != pivotColumn) {
      for (int column = 0; column < n; ++column) {
        std::swap(at(a, pivotRow, column), at(a, pivotColumn, column));
        std::swap(at(b, pivotRow, column), at(b, pivotColumn, column));
      }
    }
    rowOfStep[step] = pivotRow;
    columnOfStep[step] = pivotColumn;

    const float pivot = at(a, pivotColumn, pivotColumn);
    if (pivot == 0.f) return false;
    const float inversePivot = 1.f / pivot;
    // The inverse is built in the place of a: writing 1 before the scaling leaves 1 / pivot here,
    // so a pivot of 2 becomes 0.5.
    at(a, pivotColumn, pivotColumn) = 1.f;
    for (int column = 0; column < n; ++column) {
      at(a, pivotColumn, column) *= inversePivot;
      at(b, pivotColumn, column) *= inversePivot;
    }

    for (int row = 0; row < n; ++row) {
      if (row == pivotColumn) continue;
      // The factor must be saved before its element is cleared; the subtraction then leaves the
      // inverse's entry in that element.
      const float factor = at(a, row, pivotColumn);
      at(a, row, pivotColumn) = 0.f;
      for (int column = 0; column < n; ++column) {
        at(a, row, column) -= at(a, pivotColumn, column) * factor;
        at(b, row, column) -= at(b, pivotColumn, column) * factor;
      }
    }
  }

  // Undo the row interchanges as column interchanges, last step first.
  for (int step = n - 1; step >= 0; --step) {
    // The pivot was already on the diagonal, so this step swapped nothing.
    if (rowOfStep[step] == columnOfStep[step]) continue;
    for (int row = 0; row < n; ++row) std::swap(at(a, row, rowOfStep[step]), at(a, row, columnOfStep[step]));
  }
  return true;
}

mxMat4* mxMat4Inverse(mxMat4* out, const mxMat4* m) {
  // Eliminating on a copy keeps out untouched on failure and allows out to be m. The identity only
  // serves as the required right-hand side; the result is read from the first matrix.
  mxMat4 inverse = *m;
  mxMat4 rightHandSide;
  mxMat4Identity(&rightHandSide);
  if (!mxGaussJordan(&inverse, &rightHandSide)) return nullptr;
  *out = inverse;
  return out;
}

mxMat4* mxMat4Translation(mxMat4* out, float x, float y, float z) {
  mxMat4Identity(out);
  out->mat[12] = x;
  out->mat[13] = y;
  out->mat[14] = z;
  return out;
}

mxMat4* mxMat4Scaling(mxMat4* out, float x, float y, float z) {
  std::memset(out->mat, 0, sizeof(out->mat));
  out->mat[0] = x;
  out->mat[5] = y;
  out->mat[10] = z;
  out->mat[15] = 1.f;
  return out;
}

mxMat4* mxMat4RotationAxisAngle(mxMat4* out, const mxVec3* axis, float radians) {
  mxVec3 unit;
  mxVec3Normalize(&unit, axis);
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  const float t = 1.f - c;
  const float x = unit.x, y = unit.y, z = unit.z;

  float* e = out->mat;
  // A quarter turn about z has c = 0, s = 1 and t = 1, giving e[1] = 1 and e[4] = -1, so the x
  // axis turns onto the y axis.
  e[0] = c + t * x * x;
  e[1] = t * x * y + s * z;
  e[2] = t * x * z - s * y;
  e[3] = 0.f;
  e[4] = t * x * y - s * z;
  e[5] = c + t * y * y;
  e[6] = t * y * z + s * x;
  e[7] = 0.f;
  e[8] = t * x * z + s * y;
  e[9] = t * y * z - s * x;
  e[10] = c + t * z * z;
  e[11] = 0.f;
  e[12] = e[13] = e[14] = 0.f;
  e[15] = 1.f;
  return out;
}

mxMat4* mxMat4OrthographicProjection(mxMat4* out, float left, float right, float bottom, float top, float nearVal,
                                     float farVal) {
  mxMat4Identity(out);
  // Maps each range onto -1..1, so the two bounds of a pair must differ. For x from 0 to 480 the
  // scale is 2 / 480 and the offset -1: 0 lands on -1 and 480 on 1.
  out->mat[0] = 2.f / (right - left);
  out->mat[5] = 2.f / (top - bottom);
  out->mat[10] = -2.f / (farVal - nearVal);
  out->mat[12] = -((right + left) / (right - left));
  out->mat[13] = -((top + bottom) / (top - bottom));
  out->mat[14] = -((farVal + nearVal) / (farVal - nearVal));
  return out;
}

mxMat4* mxMat4PerspectiveProjection(mxMat4* out, float fovY, float aspect, float zNear, float zFar) {
  // fovY is the full vertical angle in degrees. For 60 the half angle is 30 and the cotangent
  // about 1.732; an aspect of 1.5 then gives a horizontal scale of about 1.155.
  const float r = mxDegreesToRadians(fovY / 2.f);
  const float deltaZ = zFar - zNear;
  const double s = std::sin(static_cast<double>(r));
  if (deltaZ == 0.f || s == 0.0 || aspect == 0.f) return nullptr;

  const float cotangent = static_cast<float>(std::cos(static_cast<double>(r)) / s);
  std::memset(out->mat, 0, sizeof(out->mat));
  out->mat[0] = cotangent / aspect;
  out->mat[5] = cotangent;
  out->mat[10] = -(zFar + zNear) / deltaZ;
  // Makes w equal to -z, so the later division by w shrinks distant points.
  out->mat[11] = -1.f;
  out->mat[14] = -2.f * zNear * zFar / deltaZ;
  return out;
}

mxMat4* mxMat4LookAt(mxMat4* out, const mxVec3* eye, const mxVec3* center, const mxVec3* up) {
  mxVec3 f;
  mxVec3Subtract(&f, center, eye);
  mxVec3Normalize(&f, &f);
  mxVec3 upUnit;
  mxVec3Normalize(&upUnit, up);
  mxVec3 s;
  // The up vector must not be parallel to the viewing direction, or this cross product is zero and
  // gives no sideways axis. The second cross product needs no normalising, as s and f are
  // perpendicular unit vectors.
  mxVec3Cross(&s, &f, &upUnit);
  mxVec3Normalize(&s, &s);
  mxVec3 u;
  mxVec3Cross(&u, &s, &f);

  mxMat4 view;
  mxMat4Identity(&view);
  view.mat[0] = s.x;
  view.mat[4] = s.y;
  view.mat[8] = s.z;
  view.mat[1] = u.x;
  view.mat[5] = u.y;
  view.mat[9] = u.z;
  view.mat[2] = -f.x;
  view.mat[6] = -f.y;
  view.mat[10] = -f.z;

  mxMat4 translation;
  mxMat4Translation(&translation, -eye->x, -eye->y, -eye->z);
  // The translation acts first and brings the eye to the origin, then the rotation turns the view
  // direction onto negative z.
  return mxMat4Multiply(out, &view, &translation);
}

}  // namespace gx
