/*
 * Page curl that wraps each vertex of the original mesh around a cone, which narrows and whose tip
 * slides down the y axis as t grows. At t = 0 the formulas give back x and y for vertices above
 * the tip.
 */
#include "actions/GxActionPageTurn3D.h"

#include <algorithm>
#include <cmath>

namespace gx {

namespace {
constexpr float kActionPageTurn3DPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
}  // namespace

GxPageTurn3D* GxPageTurn3D::create(float duration, const GxSize& gridSize) {
  return gxCreateGridAction<GxPageTurn3D>(duration, gridSize);
}

GxObject* GxPageTurn3D::copyWithZone(GxZone* zone) {
  auto* copy = gxGridActionCopy<GxPageTurn3D>(zone, this);
  copy->initWithDuration(m_duration, m_gridSize);
  return copy;
}

void GxPageTurn3D::update(float t) {
  GxGrid3D* grid = targetGrid();
  if (!grid) return;
  // The tip stays at y = -100 until t = 0.25, then speeds away: at t = 1, tt is 0.75 and ay is
  // -381.25.
  const float tt = std::max(0.0f, t - 0.25f);
  const float deltaAy = tt * tt * 500;
  const float ay = -100 - deltaAy;
  // The cone angle falls from a quarter turn at t = 0 to half of that at t = 0.25 and to 0 at t =
  // 1.
  const float theta = kHalfPi - kHalfPi * std::sqrt(t);
  const float sinTheta = std::sin(theta);
  const float cosTheta = std::cos(theta);
  gxForEachGridPoint(m_gridSize, 0, 0, [&](const GxPoint& pos, unsigned int, unsigned int) {
    gxVertex3F p = grid->originalVertex(pos);
    const float R = std::sqrt(p.x * p.x + (p.y - ay) * (p.y - ay));
    const float r = R * sinTheta;
    const float alpha = std::asin(p.x / R);
    // At the last frame theta reaches 0: the page lies flat, folded at its spine, instead
    // of dividing by zero into NaN vertices.
    const float beta = sinTheta != 0 ? alpha / sinTheta : 0;
    const float cosBeta = std::cos(beta);
    // Beyond half a turn the sine can go negative and carry the vertex across the spine, so x is
    // held at 0.
    p.x = static_cast<double>(beta) <= static_cast<double>(kActionPageTurn3DPi) ? r * std::sin(beta) : 0;
    p.y = R + ay - (r * (1 - cosBeta) * sinTheta);
    p.z = (r * (1 - cosBeta) * cosTheta) / 7;
    if (p.z < 0.5f) p.z = 0.5f;
    grid->setVertex(pos, p);
  });
}

}  // namespace gx
