#ifndef GX_BASE_GXPOINTEXTENSION_H
#define GX_BASE_GXPOINTEXTENSION_H

#include "base/GxGeometry.h"

namespace gx {

/// Angle conversions; rotations are stored in degrees, the maths takes radians.
constexpr float kGxDegreesToRadians = 0.017453292f;
constexpr float kGxRadiansToDegrees = 57.29578f;

inline GxPoint gxp(float x, float y) { return GxPoint(x, y); }

GxPoint gxpNeg(const GxPoint& v);
GxPoint gxpAdd(const GxPoint& v1, const GxPoint& v2);
GxPoint gxpSub(const GxPoint& v1, const GxPoint& v2);
GxPoint gxpMult(const GxPoint& v, float s);
GxPoint gxpMidpoint(const GxPoint& v1, const GxPoint& v2);
float gxpDot(const GxPoint& v1, const GxPoint& v2);
float gxpCross(const GxPoint& v1, const GxPoint& v2);
/// Counter-clockwise perpendicular (-y, x).
GxPoint gxpPerp(const GxPoint& v);
/// Clockwise perpendicular (y, -x).
GxPoint gxpRPerp(const GxPoint& v);
/// Projection of v1 onto v2.
GxPoint gxpProject(const GxPoint& v1, const GxPoint& v2);
/// Complex product: rotates v1 by the angle of v2 and scales by its length.
GxPoint gxpRotate(const GxPoint& v1, const GxPoint& v2);
/// Complex product with the conjugate of v2.
GxPoint gxpUnrotate(const GxPoint& v1, const GxPoint& v2);
float gxpLengthSQ(const GxPoint& v);
float gxpDistanceSQ(const GxPoint& v1, const GxPoint& v2);
float gxpLength(const GxPoint& v);
float gxpDistance(const GxPoint& v1, const GxPoint& v2);
/// Unit vector; a zero vector gives (1, 0).
GxPoint gxpNormalize(const GxPoint& v);
/// (cos a, sin a).
GxPoint gxpForAngle(float a);
/// atan2(v.y, v.x).
float gxpToAngle(const GxPoint& v);
/// Clamps value to the bounds, swapping them first when they are given the wrong way round.
float clampf(float value, float minInclusive, float maxInclusive);
GxPoint gxpClamp(const GxPoint& p, const GxPoint& minInclusive, const GxPoint& maxInclusive);
GxPoint gxpFromSize(const GxSize& s);
/// a at alpha 0, b at alpha 1.
GxPoint gxpLerp(const GxPoint& a, const GxPoint& b, float alpha);
bool gxpFuzzyEqual(const GxPoint& a, const GxPoint& b, float variance);
/// Component-wise product.
GxPoint gxpCompMult(const GxPoint& a, const GxPoint& b);
/// Signed angle from a to b in radians, counter-clockwise positive.
float gxpAngleSigned(const GxPoint& a, const GxPoint& b);
/// Unsigned angle between a and b in radians; tiny angles are exactly 0.
float gxpAngle(const GxPoint& a, const GxPoint& b);
GxPoint gxpRotateByAngle(const GxPoint& v, const GxPoint& pivot, float angle);

/// Crossing of the lines AB and CD as parameters S along AB and T along CD.
/// False for a degenerate line (S, T untouched) or parallel distinct lines; coincident lines give true with
/// S and T left as the undivided numerators.
bool gxpLineIntersect(const GxPoint& A, const GxPoint& B, const GxPoint& C, const GxPoint& D, float* S, float* T);
/// The segments AB and CD cross.
bool gxpSegmentIntersect(const GxPoint& A, const GxPoint& B, const GxPoint& C, const GxPoint& D);
/// Crossing point of the lines AB and CD, or GxPointZero when there is none.
GxPoint gxpIntersectPoint(const GxPoint& A, const GxPoint& B, const GxPoint& C, const GxPoint& D);

}  // namespace gx

#endif
