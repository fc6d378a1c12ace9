#ifndef GX_MATH_MXVEC_H
#define GX_MATH_MXVEC_H

namespace gx {

struct mxMat4;

struct mxVec3 {
  float x, y, z;
};

struct mxVec4 {
  float x, y, z, w;
};

inline float mxSQR(float s) { return s * s; }
/// degrees × 0.017453: deliberately this truncated constant, not the full π/180.
inline float mxDegreesToRadians(float degrees) { return degrees * 0.017453f; }

// Each function writes into out and returns it; out may be one of the inputs.
mxVec3* mxVec3Fill(mxVec3* out, float x, float y, float z);
float mxVec3Length(const mxVec3* v);
/// Divides by the length without a zero check: a zero vector gives non-finite components.
mxVec3* mxVec3Normalize(mxVec3* out, const mxVec3* v);
mxVec3* mxVec3Cross(mxVec3* out, const mxVec3* a, const mxVec3* b);
/// a − b
mxVec3* mxVec3Subtract(mxVec3* out, const mxVec3* a, const mxVec3* b);
mxVec3* mxVec3Assign(mxVec3* out, const mxVec3* v);
/// (x, y, z, 1) transformed by m, then divided by the resulting w.
mxVec3* mxVec3TransformCoord(mxVec3* out, const mxVec3* v, const mxMat4* m);

mxVec4* mxVec4Fill(mxVec4* out, float x, float y, float z, float w);
/// m · v
mxVec4* mxVec4Transform(mxVec4* out, const mxVec4* v, const mxMat4* m);

}  // namespace gx

#endif
