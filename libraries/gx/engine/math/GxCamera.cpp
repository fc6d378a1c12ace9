/*
 * Caches a look-at matrix built from an eye, a centre and an up vector. The setters only store
 * values and mark the cache dirty; locate rebuilds the matrix if needed and multiplies it onto the
 * current matrix stack, so several changes cost one rebuild.
 */
#include "math/GxCamera.h"

#include <cfloat>
#include <cstdio>

#include "math/mxMatrixStack.h"

namespace gx {

GxCamera::GxCamera() { init(); }

void GxCamera::init() { restore(); }

void GxCamera::restore() {
  m_eyeX = m_eyeY = 0.f;
  // The eye must not coincide with the centre, or the viewing direction would have no length; this
  // tiny offset makes it look down the negative z axis.
  m_eyeZ = getZEye();
  m_centerX = m_centerY = m_centerZ = 0.f;
  m_upX = 0.f;
  m_upY = 1.f;
  m_upZ = 0.f;
  // The identity stored below already serves as the matrix for these defaults, so the first locate
  // needs no rebuild.
  m_dirty = false;
  mxMat4Identity(&m_lookupMatrix);
}

void GxCamera::locate() {
  if (m_dirty) {
    const mxVec3 eye{m_eyeX, m_eyeY, m_eyeZ};
    const mxVec3 center{m_centerX, m_centerY, m_centerZ};
    const mxVec3 up{m_upX, m_upY, m_upZ};
    mxMat4LookAt(&m_lookupMatrix, &eye, &center, &up);
    m_dirty = false;
  }
  mxGLMultMatrix(&m_lookupMatrix);
}

float GxCamera::getZEye() { return FLT_EPSILON; }

void GxCamera::setEyeXYZ(float eyeX, float eyeY, float eyeZ) {
  m_eyeX = eyeX;
  m_eyeY = eyeY;
  m_eyeZ = eyeZ;
  m_dirty = true;
}

void GxCamera::setCenterXYZ(float centerX, float centerY, float centerZ) {
  m_centerX = centerX;
  m_centerY = centerY;
  m_centerZ = centerZ;
  m_dirty = true;
}

void GxCamera::setUpXYZ(float upX, float upY, float upZ) {
  m_upX = upX;
  m_upY = upY;
  m_upZ = upZ;
  m_dirty = true;
}

void GxCamera::getEyeXYZ(float* eyeX, float* eyeY, float* eyeZ) const {
  *eyeX = m_eyeX;
  *eyeY = m_eyeY;
  *eyeZ = m_eyeZ;
}

void GxCamera::getCenterXYZ(float* centerX, float* centerY, float* centerZ) const {
  *centerX = m_centerX;
  *centerY = m_centerY;
  *centerZ = m_centerZ;
}

void GxCamera::getUpXYZ(float* upX, float* upY, float* upZ) const {
  *upX = m_upX;
  *upY = m_upY;
  *upZ = m_upZ;
}

std::string GxCamera::description() const {
  char text[128];
  // snprintf cuts the text to fit the buffer, so very large coordinates shorten it instead of
  // overrunning.
  std::snprintf(text, sizeof(text), "<GxCamera | center = (%.2f,%.2f,%.2f)>", m_centerX, m_centerY, m_centerZ);
  return text;
}

}  // namespace gx
