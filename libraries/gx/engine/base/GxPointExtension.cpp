/*
 * Free functions for 2D vector maths on GxPoint, without shared state. The small ones build on
 * each other: dot product gives squared length, that gives length, and length gives the unit
 * vectors that the angle functions need. The line functions share one solver, gxpLineIntersect,
 * whose two parameters tell the segment test and the crossing point where along each line they
 * are.
 */
#include "base/GxPointExtension.h"

#include <cfloat>
#include <cmath>
#include <utility>

namespace gx {

GxPoint gxpNeg(const GxPoint& v) { return -v; }

GxPoint gxpAdd(const GxPoint& v1, const GxPoint& v2) { return v1 + v2; }

GxPoint gxpSub(const GxPoint& v1, const GxPoint& v2) { return v1 - v2; }

GxPoint gxpMult(const GxPoint& v, float s) { return v * s; }

GxPoint gxpMidpoint(const GxPoint& v1, const GxPoint& v2) { return (v1 + v2) * 0.5f; }

float gxpDot(const GxPoint& v1, const GxPoint& v2) { return v1.x * v2.x + v1.y * v2.y; }

float gxpCross(const GxPoint& v1, const GxPoint& v2) { return v1.x * v2.y - v1.y * v2.x; }

GxPoint gxpPerp(const GxPoint& v) { return GxPoint(-v.y, v.x); }

GxPoint gxpRPerp(const GxPoint& v) { return GxPoint(v.y, -v.x); }

// v2 must not be the zero vector, since its squared length is the divisor. For v1 (3, 4) and v2
// (2, 0) the factor is 6 / 4 = 1.5, which gives (3, 0).
GxPoint gxpProject(const GxPoint& v1, const GxPoint& v2) { return v2 * (gxpDot(v1, v2) / gxpDot(v2, v2)); }

// Rotating (1, 0) by (0, 1), a quarter turn, gives (0, 1). Only a v2 of length 1 keeps the length
// of v1.
GxPoint gxpRotate(const GxPoint& v1, const GxPoint& v2) {
  return GxPoint(v1.x * v2.x - v1.y * v2.y, v1.y * v2.x + v1.x * v2.y);
}

// Undoes gxpRotate exactly only for a unit v2, apart from rounding; otherwise the round trip
// scales by the squared length of v2.
GxPoint gxpUnrotate(const GxPoint& v1, const GxPoint& v2) {
  return GxPoint(v1.x * v2.x + v1.y * v2.y, v1.y * v2.x - v1.x * v2.y);
}

float gxpLengthSQ(const GxPoint& v) { return gxpDot(v, v); }

float gxpDistanceSQ(const GxPoint& v1, const GxPoint& v2) { return gxpLengthSQ(v1 - v2); }

float gxpLength(const GxPoint& v) { return std::sqrt(gxpLengthSQ(v)); }

float gxpDistance(const GxPoint& v1, const GxPoint& v2) { return gxpLength(v1 - v2); }

GxPoint gxpNormalize(const GxPoint& v) {
  const float length = gxpLength(v);
  if (length == 0.f) return GxPoint(1.f, 0.f);
  return GxPoint(v.x / length, v.y / length);
}

GxPoint gxpForAngle(float a) { return GxPoint(std::cos(a), std::sin(a)); }

float gxpToAngle(const GxPoint& v) { return std::atan2(v.y, v.x); }

float clampf(float value, float minInclusive, float maxInclusive) {
  if (minInclusive > maxInclusive) std::swap(minInclusive, maxInclusive);
  // A NaN value fails both comparisons and comes out as the upper bound.
  return value < minInclusive ? minInclusive : value < maxInclusive ? value : maxInclusive;
}

GxPoint gxpClamp(const GxPoint& p, const GxPoint& minInclusive, const GxPoint& maxInclusive) {
  return GxPoint(clampf(p.x, minInclusive.x, maxInclusive.x), clampf(p.y, minInclusive.y, maxInclusive.y));
}

GxPoint gxpFromSize(const GxSize& s) { return GxPoint(s.width, s.height); }

// Alpha is not clamped, so values outside 0 to 1 run past the end points on the same line.
GxPoint gxpLerp(const GxPoint& a, const GxPoint& b, float alpha) { return a * (1.f - alpha) + b * alpha; }

bool gxpFuzzyEqual(const GxPoint& a, const GxPoint& b, float variance) { return a.equalsWithin(b, variance); }

GxPoint gxpCompMult(const GxPoint& a, const GxPoint& b) { return GxPoint(a.x * b.x, a.y * b.y); }

float gxpAngleSigned(const GxPoint& a, const GxPoint& b) { return a.signedAngleTo(b); }

// A zero vector counts as (1, 0) here, because gxpNormalize replaces it.
float gxpAngle(const GxPoint& a, const GxPoint& b) {
  // Rounding can push the dot product of two unit vectors just past +-1, where acos has no value.
  const float dot = clampf(gxpDot(gxpNormalize(a), gxpNormalize(b)), -1.f, 1.f);
  const float angle = std::acos(dot);
  if (std::fabs(angle) < FLT_EPSILON) return 0.f;
  return angle;
}

GxPoint gxpRotateByAngle(const GxPoint& v, const GxPoint& pivot, float angle) { return v.rotateByAngle(pivot, angle); }

bool gxpLineIntersect(const GxPoint& A, const GxPoint& B, const GxPoint& C, const GxPoint& D, float* S, float* T) {
  if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y)) return false;

  const float bax = B.x - A.x;
  const float bay = B.y - A.y;
  const float dcx = D.x - C.x;
  const float dcy = D.y - C.y;
  const float acx = A.x - C.x;
  const float acy = A.y - C.y;

  // Solves A + S(B - A) = C + T(D - C) with cross products. For A (0, 0), B (4, 0), C (1, -1), D
  // (1, 1) this gives s = 2, t = 4 and denominator 8, so S = 0.25 and T = 0.5, which meet at (1,
  // 0).
  const float s = dcx * acy - acx * dcy;
  const float t = bax * acy - bay * acx;
  const float denominator = bax * dcy - bay * dcx;

  // The denominator is the cross product of the two directions, zero when they are parallel, so
  // dividing must be avoided.
  if (denominator == 0.f) {
    if (S) *S = s;
    if (T) *T = t;
    return s == 0.f || t == 0.f;
  }
  if (S) *S = s / denominator;
  if (T) *T = t / denominator;
  return true;
}

bool gxpSegmentIntersect(const GxPoint& A, const GxPoint& B, const GxPoint& C, const GxPoint& D) {
  float s = 0.f;
  float t = 0.f;
  // Both ranges include their ends, so segments that cross just at an end point count.
  return gxpLineIntersect(A, B, C, D, &s, &t) && s >= 0.f && s <= 1.f && t >= 0.f && t <= 1.f;
}

GxPoint gxpIntersectPoint(const GxPoint& A, const GxPoint& B, const GxPoint& C, const GxPoint& D) {
  float s = 0.f;
  float t = 0.f;
  if (gxpLineIntersect(A, B, C, D, &s, &t)) return A + (B - A) * s;
  // The origin can also be a real crossing; a caller that must tell the two apart needs the result
  // of gxpLineIntersect.
  return GxPointZero;
}

}  // namespace gx
