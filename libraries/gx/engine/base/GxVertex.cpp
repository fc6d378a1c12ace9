/*
 * Builds the outline of a thick polyline as a triangle strip. Each point gets two vertices, half
 * the stroke to either side, and a second pass uses the line intersection test to put each pair in
 * an order that keeps the strip flat. A call can extend an earlier strip, so the pair before
 * offset must already be filled in.
 */
#include "base/GxVertex.h"

#include <cmath>
#include <utility>

#include "base/GxPointExtension.h"

namespace gx {

namespace {

constexpr float kSharpCorner = 1.2217305f;   // 70 degrees
constexpr float kStraightLine = 2.9670596f;  // 170 degrees

}  // namespace

void gxVertexPolylineToStrip(const GxPoint* points, float stroke, GxPoint* vertices, unsigned int offset,
                             unsigned int count) {
  const unsigned int end = offset + count;
  if (end < 2) return;

  const float halfWidth = stroke * 0.5f;
  for (unsigned int i = offset; i < end; ++i) {
    const GxPoint p1 = points[i];
    GxPoint perpendicular;
    if (i == 0) {
      perpendicular = gxpPerp(gxpNormalize(gxpSub(p1, points[1])));
    } else if (i == end - 1) {
      perpendicular = gxpPerp(gxpNormalize(gxpSub(points[end - 2], p1)));
    } else {
      const GxPoint next = gxpNormalize(gxpSub(points[i + 1], p1));
      const GxPoint previous = gxpNormalize(gxpSub(points[i - 1], p1));
      const float angle = std::acos(gxpDot(next, previous));
      // The angle lies between the directions to both neighbours, so a straight run gives 180
      // degrees. Near that, the two unit vectors almost cancel and their midpoint has no usable
      // direction, hence the neighbour-to-neighbour chord in the last case.
      if (angle < kSharpCorner) {
        perpendicular = gxpPerp(gxpNormalize(gxpMidpoint(next, previous)));
      } else if (angle < kStraightLine) {
        perpendicular = gxpNormalize(gxpMidpoint(next, previous));
      } else {
        perpendicular = gxpPerp(gxpNormalize(gxpSub(points[i + 1], points[i - 1])));
      }
    }
    perpendicular = gxpMult(perpendicular, halfWidth);
    vertices[i * 2] = gxpAdd(p1, perpendicular);
    vertices[i * 2 + 1] = gxpSub(p1, perpendicular);
  }

  // The mixed orientations above can twist a quad; swapping the far pair untwists it.
  for (unsigned int j = offset > 0 ? offset - 1 : 0; j < end - 1; ++j) {
    float t = 0.f;
    const bool crosses =
        gxStripLineIntersect(vertices[j * 2], vertices[j * 2 + 3], vertices[j * 2 + 1], vertices[j * 2 + 2], &t);
    if (!crosses || t < 0.f || t > 1.f) std::swap(vertices[j * 2 + 2], vertices[j * 2 + 3]);
  }
}

bool gxStripLineIntersect(const GxPoint& A, const GxPoint& B, const GxPoint& C, const GxPoint& D, float* t) {
  if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y)) return false;

  const float dx = B.x - A.x;
  const float dy = B.y - A.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  const float ux = dx / length;
  const float uy = dy / length;

  // Coordinates in a frame with A as origin and AB as axis. With A (0,0), B (4,0), C (1,-1), D
  // (3,1), along is 1 and 3, across is -1 and 1, so t = (3 + 1·(1-3)/2)/4 = 0.5.
  const float cAlong = (C.x - A.x) * ux + (C.y - A.y) * uy;
  const float cAcross = (C.y - A.y) * ux - (C.x - A.x) * uy;
  const float dAlong = (D.x - A.x) * ux + (D.y - A.y) * uy;
  const float dAcross = (D.y - A.y) * ux - (D.x - A.x) * uy;
  if (cAcross == dAcross) return false;

  *t = (dAlong + dAcross * (cAlong - dAlong) / (dAcross - cAcross)) / length;
  return true;
}

}  // namespace gx
