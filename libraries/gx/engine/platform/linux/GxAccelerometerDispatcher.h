#ifndef GX_PLATFORM_LINUX_GXACCELEROMETERDISPATCHER_H
#define GX_PLATFORM_LINUX_GXACCELEROMETERDISPATCHER_H

#include "input/GxAccelerometer.h"

namespace gx {

/// Interface orientations, as a phone's status bar reports them.
enum GxInterfaceOrientation {
  kGxOrientationPortrait = 1,
  kGxOrientationPortraitUpsideDown = 2,
  kGxOrientationLandscapeRight = 3,
  kGxOrientationLandscapeLeft = 4,
};

/// Receives the simulation's samples on the main thread, turns them to the interface
/// orientation and calls the engine delegate.
class GxAccelerometerDispatcher {
 public:
  static GxAccelerometerDispatcher* sharedAccelerometerDispatcher();
  static void destroy();

  /// Attaches this dispatcher to the simulation (starting it) when a delegate is given.
  void addDelegate(GxAccelerometerDelegate* delegate);
  void setAccelerometerInterval(float interval);
  /// Main thread: one sample from the simulation.
  void didAccelerate(const GxAcceleration& sample);
  /// A desktop window has no status bar; portrait (no turn) unless set.
  void setInterfaceOrientation(int orientation) { m_orientation = orientation; }
  GxAccelerometerDelegate* getDelegate() const { return m_delegate; }

 private:
  GxAccelerometerDispatcher() = default;
  GxAccelerometerDelegate* m_delegate = nullptr;
  GxAcceleration m_acceleration = {0, 0, 0, 0};
  int m_orientation = kGxOrientationPortrait;
};

}  // namespace gx

#endif
