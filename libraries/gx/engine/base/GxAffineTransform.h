#ifndef GX_BASE_GXAFFINETRANSFORM_H
#define GX_BASE_GXAFFINETRANSFORM_H

#include "base/GxGeometry.h"

namespace gx {

/// 2D affine map (x, y) -> (a·x + c·y + tx, b·x + d·y + ty). Angles are radians, counter-clockwise.
struct GxAffineTransform {
  float a, b, c, d;
  float tx, ty;
};

inline constexpr GxAffineTransform GxAffineTransformIdentity{1.f, 0.f, 0.f, 1.f, 0.f, 0.f};

GxAffineTransform GxAffineTransformMake(float a, float b, float c, float d, float tx, float ty);
GxAffineTransform GxAffineTransformMakeIdentity();

/// Products and sums in double precision, rounded to float.
GxPoint GxPointApplyAffineTransform(const GxPoint& point, const GxAffineTransform& t);
/// Ignores the translation; double precision as for points.
GxSize GxSizeApplyAffineTransform(const GxSize& size, const GxAffineTransform& t);
/// Axis-aligned bounding box of the four transformed corners.
GxRect GxRectApplyAffineTransform(const GxRect& rect, const GxAffineTransform& t);

/// The translation applied before t.
GxAffineTransform GxAffineTransformTranslate(const GxAffineTransform& t, float tx, float ty);
/// The rotation applied before t.
GxAffineTransform GxAffineTransformRotate(const GxAffineTransform& t, float angle);
/// The scaling applied before t.
GxAffineTransform GxAffineTransformScale(const GxAffineTransform& t, float sx, float sy);
/// t1 followed by t2.
GxAffineTransform GxAffineTransformConcat(const GxAffineTransform& t1, const GxAffineTransform& t2);
/// Exact equality of all six members.
bool GxAffineTransformEqualToTransform(const GxAffineTransform& t1, const GxAffineTransform& t2);
/// A singular transform yields infinities or NaN.
GxAffineTransform GxAffineTransformInvert(const GxAffineTransform& t);

// Older spellings kept for callers that use them.
inline GxAffineTransform __GxAffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
  return GxAffineTransformMake(a, b, c, d, tx, ty);
}
inline GxPoint __GxPointApplyAffineTransform(const GxPoint& point, const GxAffineTransform& t) {
  return GxPointApplyAffineTransform(point, t);
}
inline GxSize __GxSizeApplyAffineTransform(const GxSize& size, const GxAffineTransform& t) {
  return GxSizeApplyAffineTransform(size, t);
}

}  // namespace gx

#endif
