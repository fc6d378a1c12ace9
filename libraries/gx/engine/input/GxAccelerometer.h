#ifndef GX_INPUT_GXACCELEROMETER_H
#define GX_INPUT_GXACCELEROMETER_H

namespace gx {

/// One acceleration sample, in g, with its time in seconds.
struct GxAcceleration {
  double x;
  double y;
  double z;
  double timestamp;
};

/// Receiver of acceleration samples, on the main thread.
class GxAccelerometerDelegate {
 public:
  virtual ~GxAccelerometerDelegate() = default;
  virtual void didAccelerate(GxAcceleration* accelerationValue) = 0;
};

/// The director's accelerometer: hands the delegate and interval to the platform, which
/// starts listening on first use.
class GxAccelerometer {
 public:
  /// Null detaches the delegate; samples are then dropped.
  void setDelegate(GxAccelerometerDelegate* delegate);
  void setAccelerometerInterval(float interval);
};

}  // namespace gx

#endif
