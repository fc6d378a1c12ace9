/*
 * Hands accelerometer samples to one engine delegate, with the axes turned to the interface
 * orientation. addDelegate hooks this object into the simulation, which then calls didAccelerate
 * for each sample; a null delegate unhooks it.
 */
#include "platform/linux/GxAccelerometerDispatcher.h"

#include "platform/linux/GxAccelerometerSimulation.h"

namespace gx {

namespace {
GxAccelerometerDispatcher* g_sharedDispatcher = nullptr;
}

GxAccelerometerDispatcher* GxAccelerometerDispatcher::sharedAccelerometerDispatcher() {
  if (!g_sharedDispatcher) g_sharedDispatcher = new GxAccelerometerDispatcher();
  return g_sharedDispatcher;
}

void GxAccelerometerDispatcher::destroy() {
  if (g_sharedDispatcher) {
    // Unhooked before deletion, or the simulation would keep a dangling pointer.
    // existingAccelerometer avoids starting a simulation just to detach from it.
    if (GxAccelerometerSimulation* simulation = GxAccelerometerSimulation::existingAccelerometer())
      simulation->setDelegate(nullptr);
  }
  delete g_sharedDispatcher;
  g_sharedDispatcher = nullptr;
}

void GxAccelerometerDispatcher::addDelegate(GxAccelerometerDelegate* delegate) {
  m_delegate = delegate;
  GxAccelerometerSimulation::getAccelerometer()->setDelegate(delegate ? this : nullptr);
}

void GxAccelerometerDispatcher::setAccelerometerInterval(float interval) {
  GxAccelerometerSimulation::getAccelerometer()->setUpdateInterval(interval);
}

void GxAccelerometerDispatcher::didAccelerate(const GxAcceleration& sample) {
  if (!m_delegate) return;
  m_acceleration = sample;
  // Both inputs are kept because each output may need the other axis. In landscape right, (0.5,
  // 0.2) becomes (-0.2, 0.5).
  const double x0 = sample.x, y0 = sample.y;
  switch (m_orientation) {
    case kGxOrientationPortraitUpsideDown:
      m_acceleration.x = -y0;
      m_acceleration.y = -x0;
      break;
    case kGxOrientationLandscapeRight:
      m_acceleration.x = -y0;
      m_acceleration.y = x0;
      break;
    case kGxOrientationLandscapeLeft:
      m_acceleration.x = y0;
      m_acceleration.y = -x0;
      break;
    default:
      break;
  }
  m_delegate->didAccelerate(&m_acceleration);
}

}  // namespace gx
