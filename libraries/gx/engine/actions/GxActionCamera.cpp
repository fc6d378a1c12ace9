/*
 * Swings the eye of a node's camera by interpolating a radius and two angles and converting them
 * to x, y and z on each update. The settings are in degrees, while update works with the radian
 * fields, which are complete only after startWithTarget. The radius is a multiple of
 * GxCamera::getZEye().
 */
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
  m_radius = radius;
  m_deltaRadius = deltaRadius;
  m_angleZ = angleZ;
  m_deltaAngleZ = deltaAngleZ;
  m_angleX = angleX;
  m_deltaAngleX = deltaAngleX;
  // The deltas can be converted now, but the start angles may still be NaN and wait for
  // startWithTarget.
  m_radDeltaZ = deltaAngleZ * kDegreesToRadians;
  m_radDeltaX = deltaAngleX * kDegreesToRadians;
  return true;
}

GxObject* GxOrbitCamera::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxOrbitCamera>(zone);
  GxActionCamera::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_duration, m_radius, m_deltaRadius, m_angleZ, m_deltaAngleZ, m_angleX, m_deltaAngleX);
  return copy;
}

// Measures the eye's offset from the camera's centre and needs m_target to be set. asinf covers
// only -90 to 90 degrees, so a negative x mirrors the angle: offset (-1, 1, 0) gives 180 - 45 =
// 135 degrees.
void GxOrbitCamera::sphericalRadius(float* radius, float* zenith, float* azimuth) {
  float eyeX, eyeY, eyeZ, centerX, centerY, centerZ;
  GxCamera* camera = m_target->getCamera();
  camera->getEyeXYZ(&eyeX, &eyeY, &eyeZ);
  camera->getCenterXYZ(&centerX, &centerY, &centerZ);
  const float x = eyeX - centerX;
  const float y = eyeY - centerY;
  const float z = eyeZ - centerZ;
  float r = sqrtf(x * x + y * y + z * z);
  float s = sqrtf(x * x + y * y);
  // Avoids a division by zero: an eye on the z axis through the centre has x = y = 0 and gets
  // azimuth 0.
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
  // A value filled in here stays in the field, so a later start uses it instead of asking the
  // camera again.
  if (std::isnan(m_radius)) m_radius = radius;
  if (std::isnan(m_angleZ)) m_angleZ = zenith * kRadiansToDegrees;
  if (std::isnan(m_angleX)) m_angleX = azimuth * kRadiansToDegrees;
  m_radZ = m_angleZ * kDegreesToRadians;
  m_radX = m_angleX * kDegreesToRadians;
}

void GxOrbitCamera::update(float t) {
  if (!m_target) return;
  const float r = (m_radius + m_deltaRadius * t) * GxCamera::getZEye();
  const float za = m_radZ + m_radDeltaZ * t;
  const float xa = m_radX + m_radDeltaX * t;
  // With radius 1, angleZ 0, deltaAngleZ 180 and no azimuth, t = 0.5 makes za 90 degrees and puts
  // the eye at (getZEye(), 0, 0).
  m_target->getCamera()->setEyeXYZ(sinf(za) * cosf(xa) * r, sinf(za) * sinf(xa) * r, cosf(za) * r);
}

GxActionInterval* GxOrbitCamera::reverse() { return GxReverseTime::create(this); }

}  // namespace gx
