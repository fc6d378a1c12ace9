#ifndef GX_MATH_MXMAT4_H
#define GX_MATH_MXMAT4_H

#include "math/mxVec.h"

namespace gx {

/// 4×4 matrix, column-major: row r, column c at mat[4c + r]; mat[12..14] hold the translation.
struct mxMat4 {
  float mat[16];
};

// Each function writes its result into out and returns it; out may be one of the inputs.
mxMat4* mxMat4Identity(mxMat4* out);
mxMat4* mxMat4Assign(mxMat4* out, const mxMat4* m);
/// a × b
mxMat4* mxMat4Multiply(mxMat4* out, const mxMat4* a, const mxMat4* b);
/// Null, with out untouched, when m is singular.
mxMat4* mxMat4Inverse(mxMat4* out, const mxMat4* m);
mxMat4* mxMat4Translation(mxMat4* out, float x, float y, float z);
mxMat4* mxMat4Scaling(mxMat4* out, float x, float y, float z);
/// Counter-clockwise about the (normalised) axis.
mxMat4* mxMat4RotationAxisAngle(mxMat4* out, const mxVec3* axis, float radians);
mxMat4* mxMat4OrthographicProjection(mxMat4* out, float left, float right, float bottom, float top, float nearVal,
                                     float farVal);
/// Null, with out untouched, when aspect is 0, near equals far or the field of view is 0.
mxMat4* mxMat4PerspectiveProjection(mxMat4* out, float fovY, float aspect, float zNear, float zFar);
mxMat4* mxMat4LookAt(mxMat4* out, const mxVec3* eye, const mxVec3* center, const mxVec3* up);

/// Solves a·x = b in place by Gauss–Jordan elimination with full pivoting: a becomes its inverse, b the
/// solution. False on a zero pivot (singular a); a and b are then partly eliminated.
bool mxGaussJordan(mxMat4* a, mxMat4* b);

}  // namespace gx

#endif
