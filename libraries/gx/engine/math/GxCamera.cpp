#include "math/GxCamera.h"

#include <cfloat>
#include <cstdio>

#include "math/mxMatrixStack.h"

namespace gx {

GxCamera::GxCamera() { init(); }

void GxCamera::init() { restore(); }

void GxCamera::restore() {
  m_fEyeX = m_fEyeY = 0.f;
  m_fEyeZ = getZEye();
  m_fCenterX = m_fCenterY = m_fCenterZ = 0.f;
  m_fUpX = 0.f;
  m_fUpY = 1.f;
  m_fUpZ = 0.f;
  m_bDirty = false;
  mxMat4Identity(&m_lookupMatrix);
}

void GxCamera::locate() {
  if (m_bDirty) {
    const mxVec3 eye{m_fEyeX, m_fEyeY, m_fEyeZ};
    const mxVec3 center{m_fCenterX, m_fCenterY, m_fCenterZ};
    const mxVec3 up{m_fUpX, m_fUpY, m_fUpZ};
    mxMat4LookAt(&m_lookupMatrix, &eye, &center, &up);
    m_bDirty = false;
  }
  mxGLMultMatrix(&m_lookupMatrix);
}

float GxCamera::getZEye() { return FLT_EPSILON; }

void GxCamera::setEyeXYZ(float eyeX, float eyeY, float eyeZ) {
  m_fEyeX = eyeX;
  m_fEyeY = eyeY;
  m_fEyeZ = eyeZ;
  m_bDirty = true;
}

void GxCamera::setCenterXYZ(float centerX, float centerY, float centerZ) {
  m_fCenterX = centerX;
  m_fCenterY = centerY;
  m_fCenterZ = centerZ;
  m_bDirty = true;
}

void GxCamera::setUpXYZ(float upX, float upY, float upZ) {
  m_fUpX = upX;
  m_fUpY = upY;
  m_fUpZ = upZ;
  m_bDirty = true;
}

void GxCamera::getEyeXYZ(float* eyeX, float* eyeY, float* eyeZ) const {
  *eyeX = m_fEyeX;
  *eyeY = m_fEyeY;
  *eyeZ = m_fEyeZ;
}

void GxCamera::getCenterXYZ(float* centerX, float* centerY, float* centerZ) const {
  *centerX = m_fCenterX;
  *centerY = m_fCenterY;
  *centerZ = m_fCenterZ;
}

void GxCamera::getUpXYZ(float* upX, float* upY, float* upZ) const {
  *upX = m_fUpX;
  *upY = m_fUpY;
  *upZ = m_fUpZ;
}

std::string GxCamera::description() const {
  char text[128];
  std::snprintf(text, sizeof(text), "<GxCamera | center = (%.2f,%.2f,%.2f)>", m_fCenterX, m_fCenterY, m_fCenterZ);
  return text;
}

}  // namespace gx
