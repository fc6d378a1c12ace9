/*
 * Forwards both settings to the shared platform dispatcher, so every GxAccelerometer object acts
 * on the same one and holds no state.
 */
#include "input/GxAccelerometer.h"

#include "platform/linux/GxAccelerometerDispatcher.h"

namespace gx {

void GxAccelerometer::setDelegate(GxAccelerometerDelegate* delegate) {
  GxAccelerometerDispatcher::sharedAccelerometerDispatcher()->addDelegate(delegate);
}

void GxAccelerometer::setAccelerometerInterval(float interval) {
  GxAccelerometerDispatcher::sharedAccelerometerDispatcher()->setAccelerometerInterval(interval);
}

}  // namespace gx
