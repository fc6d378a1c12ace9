#include "actions/GxActionCamera.h"

#include <cfloat>
#include <cmath>

#include "actions/GxActionComposition.h"
#include "math/GxCamera.h"
#include "nodes/GxNode.h"

namespace gx {

namespace {
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kPi = 3.1415927f;
}  // namespace

GxObject* GxActionCamera::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxActionCamera>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  return copy;
}

GxOrbitCamera* GxOrbitCamera::create(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                     float angleX, float deltaAngleX) {
  auto* action = new GxOrbitCamera();
  action->initWithDuration(duration, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX);
  return gxAutorelease(action);
}

bool GxOrbitCamera::initWithDuration(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                     float angleX, float deltaAngleX) {
  GxActionInterval::initWithDuration(duration);
  m_fRadius = radius;
  m_fDeltaRadius = deltaRadius;
  m_fAngleZ = angleZ;
  m_fDeltaAngleZ = deltaAngleZ;
  m_fAngleX = angleX;
  m_fDeltaAngleX = deltaAngleX;
  m_fRadDeltaZ = deltaAngleZ * kDegreesToRadians;
  m_fRadDeltaX = deltaAngleX * kDegreesToRadians;
  return true;
}

GxObject* GxOrbitCamera::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxOrbitCamera>(zone);
  GxActionCamera::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_fDuration, m_fRadius, m_fDeltaRadius, m_fAngleZ, m_fDeltaAngleZ, m_fAngleX, m_fDeltaAngleX);
  return copy;
}

void GxOrbitCamera::sphericalRadius(float* radius, float* zenith, float* azimuth) {
  float eyeX, eyeY, eyeZ, centerX, centerY, centerZ;
  GxCamera* camera = m_pTarget->getCamera();
  camera->getEyeXYZ(&eyeX, &eyeY, &eyeZ);
  camera->getCenterXYZ(&centerX, &centerY, &centerZ);
  const float x = eyeX - centerX;
  const float y = eyeY - centerY;
  const float z = eyeZ - centerZ;
  float r = sqrtf(x * x + y * y + z * z);
  float s = sqrtf(x * x + y * y);
  if (s == 0) s = FLT_EPSILON;
  if (r == 0) r = FLT_EPSILON;
  *zenith = acosf(z / r);
  *azimuth = x < 0 ? kPi - asinf(y / s) : asinf(y / s);
  *radius = r / GxCamera::getZEye();
}

void GxOrbitCamera::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  float radius, zenith, azimuth;
  sphericalRadius(&radius, &zenith, &azimuth);
  if (std::isnan(m_fRadius)) m_fRadius = radius;
  if (std::isnan(m_fAngleZ)) m_fAngleZ = zenith * kRadiansToDegrees;
  if (std::isnan(m_fAngleX)) m_fAngleX = azimuth * kRadiansToDegrees;
  m_fRadZ = m_fAngleZ * kDegreesToRadians;
  m_fRadX = m_fAngleX * kDegreesToRadians;
}

void GxOrbitCamera::update(float t) {
  if (!m_pTarget) return;
  const float r = (m_fRadius + m_fDeltaRadius * t) * GxCamera::getZEye();
  const float za = m_fRadZ + m_fRadDeltaZ * t;
  const float xa = m_fRadX + m_fRadDeltaX * t;
  m_pTarget->getCamera()->setEyeXYZ(sinf(za) * cosf(xa) * r, sinf(za) * sinf(xa) * r, cosf(za) * r);
}

GxActionInterval* GxOrbitCamera::reverse() { return GxReverseTime::create(this); }

}  // namespace gx
