/*
 * Builds, combines and applies 2D affine maps as plain values: each function returns a new result
 * and changes no argument. Translate, Rotate and Scale are written-out products, and rectangles go
 * through the point function corner by corner, so they share its rounding.
 */
#include "base/GxAffineTransform.h"

#include <algorithm>
#include <cmath>

namespace gx {

GxAffineTransform GxAffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
  return GxAffineTransform{a, b, c, d, tx, ty};
}

GxAffineTransform GxAffineTransformMakeIdentity() { return GxAffineTransformIdentity; }

GxPoint GxPointApplyAffineTransform(const GxPoint& point, const GxAffineTransform& t) {
  const double x = point.x;
  const double y = point.y;
  return GxPoint(static_cast<float>(static_cast<double>(t.a) * x + static_cast<double>(t.c) * y + t.tx),
                 static_cast<float>(static_cast<double>(t.b) * x + static_cast<double>(t.d) * y + t.ty));
}

// The size is treated as a vector, so the result can be negative: with a = -1, d = 1 and b = c =
// 0, 4 by 3 becomes -4 by 3.
GxSize GxSizeApplyAffineTransform(const GxSize& size, const GxAffineTransform& t) {
  const double w = size.width;
  const double h = size.height;
  return GxSize(static_cast<float>(static_cast<double>(t.a) * w + static_cast<double>(t.c) * h),
                static_cast<float>(static_cast<double>(t.b) * w + static_cast<double>(t.d) * h));
}

// All four corners are needed because a rotation changes which of them are outermost. A quarter
// turn (a = 0, b = 1, c = -1, d = 0) takes a 2 by 1 rectangle at (0, 0) to corners between (-1, 0)
// and (0, 2), so the result is 1 by 2 at (-1, 0).
GxRect GxRectApplyAffineTransform(const GxRect& rect, const GxAffineTransform& t) {
  const float x0 = rect.getMinX();
  const float x1 = rect.getMaxX();
  const float y0 = rect.getMinY();
  const float y1 = rect.getMaxY();

  const GxPoint corners[4] = {
      GxPointApplyAffineTransform(GxPoint(x0, y0), t),
      GxPointApplyAffineTransform(GxPoint(x1, y0), t),
      GxPointApplyAffineTransform(GxPoint(x0, y1), t),
      GxPointApplyAffineTransform(GxPoint(x1, y1), t),
  };
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const GxPoint& p : corners) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return GxRect(minX, minY, maxX - minX, maxY - minY);
}

// The step passes through t's own linear part: with a scale of 2 and t.tx = 10, moving by 3 gives
// 10 + 2 * 3 = 16.
GxAffineTransform GxAffineTransformTranslate(const GxAffineTransform& t, float tx, float ty) {
  return GxAffineTransform{t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty};
}

GxAffineTransform GxAffineTransformRotate(const GxAffineTransform& t, float angle) {
  const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
  const float k = static_cast<float>(std::cos(static_cast<double>(angle)));
  return GxAffineTransform{t.a * k + t.c * s, t.b * k + t.d * s, t.c * k - t.a * s, t.d * k - t.b * s, t.tx, t.ty};
}

GxAffineTransform GxAffineTransformScale(const GxAffineTransform& t, float sx, float sy) {
  return GxAffineTransform{t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty};
}

// Order matters: scaling by 2 and then moving by 5 takes x = 3 to 11, while the other order gives
// tx = 5 * 2 = 10 and takes it to 16.
GxAffineTransform GxAffineTransformConcat(const GxAffineTransform& t1, const GxAffineTransform& t2) {
  return GxAffineTransform{t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
                           t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
                           t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

// Rounding differences count, and a NaN member makes a transform unequal even to itself.
bool GxAffineTransformEqualToTransform(const GxAffineTransform& t1, const GxAffineTransform& t2) {
  return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx && t1.ty == t2.ty;
}

GxAffineTransform GxAffineTransformInvert(const GxAffineTransform& t) {
  // Holds the reciprocal of the determinant. A scale of 2 with tx = 10 gives 0.25, then a = 0.5
  // and tx = 0.25 * (0 - 20) = -5, which takes 16 back to 3.
  const float determinant = 1.f / (t.a * t.d - t.b * t.c);
  return GxAffineTransform{determinant * t.d,
                           -determinant * t.b,
                           -determinant * t.c,
                           determinant * t.a,
                           determinant * (t.c * t.ty - t.d * t.tx),
                           determinant * (t.b * t.tx - t.a * t.ty)};
}

}  // namespace gx
