#ifndef GX_MATH_GXCAMERA_H
#define GX_MATH_GXCAMERA_H

#include <string>

#include "base/GxObject.h"
#include "math/mxMat4.h"

namespace gx {

/// A node's look-at transform: eye, centre and up, with the matrix cached behind a dirty flag.
class GxCamera : public GxObject {
 public:
  GxCamera();

  /// Eye (0, 0, FLT_EPSILON), centre (0, 0, 0), up (0, 1, 0), not dirty, identity matrix.
  void init();
  /// Same as init.
  void restore();

  /// Multiplies the current matrix stack by the look-at matrix, recomputing it first when dirty.
  void locate();

  /// FLT_EPSILON, whatever the eye position.
  static float getZEye();

  void setEyeXYZ(float eyeX, float eyeY, float eyeZ);
  void setCenterXYZ(float centerX, float centerY, float centerZ);
  void setUpXYZ(float upX, float upY, float upZ);
  void getEyeXYZ(float* eyeX, float* eyeY, float* eyeZ) const;
  void getCenterXYZ(float* centerX, float* centerY, float* centerZ) const;
  void getUpXYZ(float* upX, float* upY, float* upZ) const;

  bool isDirty() const { return m_dirty; }
  void setDirty(bool dirty) { m_dirty = dirty; }

  /// "<GxCamera | center = (x,y,z)>" with two decimals.
  std::string description() const;

 private:
  float m_eyeX, m_eyeY, m_eyeZ;
  float m_centerX, m_centerY, m_centerZ;
  float m_upX, m_upY, m_upZ;
  bool m_dirty;
  mxMat4 m_lookupMatrix;
};

}  // namespace gx

#endif
