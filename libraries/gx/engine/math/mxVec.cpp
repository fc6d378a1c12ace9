/*
 * Does the arithmetic for three- and four-component float vectors and transforms them by a 4×4
 * matrix. Apart from the plain copy, vector results leave through the two fill functions, whose
 * arguments are fully computed before the first component is written; this is what lets out alias
 * an input. Points go through the four-component transform with w set to 1.
 */
#include "math/mxVec.h"

#include <cmath>

#include "math/mxMat4.h"

namespace gx {

mxVec3* mxVec3Fill(mxVec3* out, float x, float y, float z) {
  out->x = x;
  out->y = y;
  out->z = z;
  return out;
}

float mxVec3Length(const mxVec3* v) { return std::sqrt(mxSQR(v->x) + mxSQR(v->y) + mxSQR(v->z)); }

mxVec3* mxVec3Normalize(mxVec3* out, const mxVec3* v) {
  const float length = mxVec3Length(v);
  return mxVec3Fill(out, v->x / length, v->y / length, v->z / length);
}

mxVec3* mxVec3Cross(mxVec3* out, const mxVec3* a, const mxVec3* b) {
  return mxVec3Fill(out, a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
}

mxVec3* mxVec3Subtract(mxVec3* out, const mxVec3* a, const mxVec3* b) {
  return mxVec3Fill(out, a->x - b->x, a->y - b->y, a->z - b->z);
}

mxVec3* mxVec3Assign(mxVec3* out, const mxVec3* v) {
  if (out != v) *out = *v;
  return out;
}

mxVec3* mxVec3TransformCoord(mxVec3* out, const mxVec3* v, const mxMat4* m) {
  mxVec4 in;
  mxVec4 result;
  // With w = 1 the translation in elements 12 to 14 applies: an identity matrix with e[12] = 5
  // takes (1, 2, 3) to (6, 2, 3).
  mxVec4Fill(&in, v->x, v->y, v->z, 1.f);
  mxVec4Transform(&result, &in, m);
  return mxVec3Fill(out, result.x / result.w, result.y / result.w, result.z / result.w);
}

mxVec4* mxVec4Fill(mxVec4* out, float x, float y, float z, float w) {
  out->x = x;
  out->y = y;
  out->z = z;
  out->w = w;
  return out;
}

mxVec4* mxVec4Transform(mxVec4* out, const mxVec4* v, const mxMat4* m) {
  const float* e = m->mat;
  return mxVec4Fill(out, v->x * e[0] + v->y * e[4] + v->z * e[8] + v->w * e[12],
                    v->x * e[1] + v->y * e[5] + v->z * e[9] + v->w * e[13],
                    v->x * e[2] + v->y * e[6] + v->z * e[10] + v->w * e[14],
                    v->x * e[3] + v->y * e[7] + v->z * e[11] + v->w * e[15]);
}

}  // namespace gx
