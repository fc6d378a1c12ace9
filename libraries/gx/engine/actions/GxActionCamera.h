#ifndef GX_ACTIONS_GXACTIONCAMERA_H
#define GX_ACTIONS_GXACTIONCAMERA_H

#include "actions/GxActionInterval.h"

namespace gx {

/// Base of the actions that move a node's camera.
class GxActionCamera : public GxActionInterval {
 public:
  GxObject* copyWithZone(GxZone* zone) override;
};

/// Moves the eye of the target's camera on a sphere around the origin of camera space.
/// Angles in degrees: angleZ from the z axis (zenith), angleX in the x-y plane (azimuth).
/// A NaN radius or angle means the camera's value at start.
class GxOrbitCamera : public GxActionCamera {
 public:
  static GxOrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                               float angleX, float deltaAngleX);
  bool initWithDuration(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ, float angleX,
                        float deltaAngleX);

  /// Radius (in units of the camera's z eye), zenith and azimuth (radians) of the camera's eye.
  void sphericalRadius(float* radius, float* zenith, float* azimuth);

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void update(float t) override;
  /// Reverse-time on this very action.
  GxActionInterval* reverse() override;

 protected:
  float m_radius = 0, m_deltaRadius = 0;
  float m_angleZ = 0, m_deltaAngleZ = 0;
  float m_angleX = 0, m_deltaAngleX = 0;
  float m_radZ = 0, m_radDeltaZ = 0;
  float m_radX = 0, m_radDeltaX = 0;
};

}  // namespace gx

#endif
