/*
 * Does the arithmetic and comparisons for points, sizes and rectangles. The arithmetic operators
 * return new values and leave their operands alone; assignment and the set methods change the
 * object in place. Rectangle edges are worked out from origin and size at each call, so either may
 * be changed directly without anything else to update.
 */
#include "base/GxGeometry.h"

#include <cfloat>
#include <cmath>

#include "base/GxLog.h"

namespace gx {

namespace {

// A zero vector has no direction; (1, 0) keeps angle formulas finite.
GxPoint unitOrXAxis(const GxPoint& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  if (length == 0.f) return GxPoint(1.f, 0.f);
  return GxPoint(v.x / length, v.y / length);
}

// The tolerance is absolute, not scaled to the values. Neighbouring floats from 1 upwards are at
// least FLT_EPSILON apart, so for such values this amounts to exact equality. A NaN on either side
// gives false.
bool nearlyEqual(float a, float b) { return std::fabs(a - b) < FLT_EPSILON; }

}  // namespace

GxPoint& GxPoint::operator=(const GxSize& size) {
  x = size.width;
  y = size.height;
  return *this;
}

void GxPoint::setPoint(float px, float py) {
  x = px;
  y = py;
}

GxPoint GxPoint::operator+(const GxPoint& right) const { return GxPoint(x + right.x, y + right.y); }

GxPoint GxPoint::operator-(const GxPoint& right) const { return GxPoint(x - right.x, y - right.y); }

GxPoint GxPoint::operator-() const { return GxPoint(-x, -y); }

GxPoint GxPoint::operator*(float a) const { return GxPoint(x * a, y * a); }

GxPoint GxPoint::operator/(float a) const {
  GX_ASSERT(a != 0.f, "GxPoint division by 0.");
  return GxPoint(x / a, y / a);
}

bool GxPoint::equals(const GxPoint& target) const { return nearlyEqual(x, target.x) && nearlyEqual(y, target.y); }

bool GxPoint::equalsWithin(const GxPoint& target, float variance) const {
  // Both ends are included: x = 10 with a variance of 0.5 accepts 9.5 to 10.5. A negative variance
  // leaves an empty range, so nothing matches.
  return x - variance <= target.x && target.x <= x + variance && y - variance <= target.y && target.y <= y + variance;
}

float GxPoint::signedAngleTo(const GxPoint& other) const {
  const GxPoint a = unitOrXAxis(*this);
  const GxPoint b = unitOrXAxis(other);
  // The arguments are the cross and dot products of the unit vectors, and the sign of the cross
  // product gives the direction. From (1, 0) to (0, 1) they are 1 and 0, which gives pi/2; the
  // other way round gives -pi/2.
  const float angle = std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
  if (std::fabs(angle) < FLT_EPSILON) return 0.f;
  return angle;
}

// Works on the offset from the pivot and then adds the pivot back. Turning (2, 1) about (1, 1) by
// pi/2 has the offset (1, 0), which becomes (0, 1), so the result is (1, 2) up to rounding.
GxPoint GxPoint::rotateByAngle(const GxPoint& pivot, float angle) const {
  const GxPoint d = *this - pivot;
  const float cosa = std::cos(angle);
  const float sina = std::sin(angle);
  return GxPoint(pivot.x + d.x * cosa - d.y * sina, pivot.y + d.y * cosa + d.x * sina);
}

GxSize& GxSize::operator=(const GxPoint& point) {
  width = point.x;
  height = point.y;
  return *this;
}

void GxSize::setSize(float w, float h) {
  width = w;
  height = h;
}

GxSize GxSize::operator+(const GxSize& right) const { return GxSize(width + right.width, height + right.height); }

GxSize GxSize::operator-(const GxSize& right) const { return GxSize(width - right.width, height - right.height); }

GxSize GxSize::operator*(float a) const { return GxSize(width * a, height * a); }

GxSize GxSize::operator/(float a) const {
  GX_ASSERT(a != 0.f, "GxSize division by 0.");
  return GxSize(width / a, height / a);
}

bool GxSize::equals(const GxSize& target) const {
  return nearlyEqual(width, target.width) && nearlyEqual(height, target.height);
}

void GxRect::setRect(float x, float y, float width, float height) {
  origin.setPoint(x, y);
  size.setSize(width, height);
}

float GxRect::getMinX() const { return origin.x; }
float GxRect::getMidX() const { return origin.x + size.width * 0.5f; }
float GxRect::getMaxX() const { return origin.x + size.width; }
float GxRect::getMinY() const { return origin.y; }
float GxRect::getMidY() const { return origin.y + size.height * 0.5f; }
float GxRect::getMaxY() const { return origin.y + size.height; }

bool GxRect::equals(const GxRect& rect) const { return origin.equals(rect.origin) && size.equals(rect.size); }

bool GxRect::containsPoint(const GxPoint& point) const {
  // A negative width or height puts the maximum below the minimum, and then no point is inside.
  return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
}

bool GxRect::intersectsRect(const GxRect& rect) const {
  // Two rectangles are apart when there is a real gap on at least one axis. The spans 0..10 and
  // 10..20 leave none, since 10 < 10 is false.
  return !(getMaxX() < rect.getMinX() || rect.getMaxX() < getMinX() || getMaxY() < rect.getMinY() ||
           rect.getMaxY() < getMinY());
}

}  // namespace gx
