#ifndef GX_PLATFORM_LINUX_GXDIRECTORCALLER_H
#define GX_PLATFORM_LINUX_GXDIRECTORCALLER_H

#include <cstdint>
#include <functional>
#include <string>

namespace gx {

enum GxTouchPhase { kGxTouchPhaseBegan = 0, kGxTouchPhaseMoved, kGxTouchPhaseEnded, kGxTouchPhaseCancelled };

/// Most touches one platform event hands to the view.
constexpr int kGxMaxIntakeTouches = 10;

/// The touches of one platform event: platform ids and positions in drawable pixels.
struct GxTouchBatch {
  int count = 0;
  intptr_t ids[kGxMaxIntakeTouches] = {};
  float xs[kGxMaxIntakeTouches] = {};
  float ys[kGxMaxIntakeTouches] = {};
  /// False, and nothing stored, when the batch is full.
  bool add(intptr_t id, float x, float y);
};

/// Receives each batch of touches, in the order the platform delivered them; without one they
/// go to the shared GxEGLView.
using GxTouchSink = std::function<void(GxTouchPhase phase, const GxTouchBatch& batch)>;

/// Platform id of the touch the left mouse button makes.
constexpr intptr_t kGxMouseTouchId = -1;
/// Platform ids of the two fingers that the right mouse button (a two-finger pan) and the wheel
/// (a pinch about the pointer) stand in for.
constexpr intptr_t kGxEmulatedTouchIds[2] = {-2, -3};
/// Half the distance between the two emulated fingers, in window pixels.
constexpr float kGxEmulatedFingerSpread = 40.0f;
/// One wheel notch away from the user spreads the fingers by this factor; towards the user
/// brings them together by it.
constexpr float kGxWheelPinchFactor = 1.2f;

/// What the window's life cycle tells the application.
class GxLifecycleListener {
 public:
  virtual ~GxLifecycleListener() = default;
  virtual void applicationWillResignActive() {}
  virtual void applicationDidBecomeActive() {}
  virtual void applicationDidEnterBackground() {}
  virtual void applicationWillEnterForeground() {}
  /// The window was closed; the run loop ends after this frame.
  virtual void applicationWillTerminate() {}
};

/// Test and tool settings of the frame driver.
struct GxFrameDriverOptions {
  bool fixedStep = false;   ///< the frame clock advances exactly one interval per frame
  int runFrames = 0;        ///< run() stops after this many frames; 0 = until quit
  std::string capturePath;  ///< PNG written from one frame; empty = none
  int captureFrame = 0;     ///< 1-based frame to capture; 0 = the last of runFrames
  bool skipDrawing = false; ///< frames run the logic only; the capture frame is still drawn
};

/// The frame driver: pumps SDL events and calls the director's main loop at the animation
/// interval (counted in 60 Hz refreshes, as a display link would).
class GxDirectorCaller {
 public:
  using Hook = void (*)();

  static GxDirectorCaller* sharedDirectorCaller();
  /// Safe during a frame (the director's purge ends the view): the caller then goes away
  /// once the frame is over, and run() returns.
  static void destroy();

  /// Starts firing frames at the current interval.
  void startMainLoop();
  /// interval = seconds × 60, truncated; restarts the firing.
  void setAnimationInterval(double seconds);
  int interval() const { return m_interval; }
  void setInterval(int refreshes) { m_interval = refreshes; }
  /// Seconds between two frames.
  double framePeriod() const;
  bool isFiring() const { return m_firing; }

  void setSoundEngineUpdateFunc(Hook hook) { m_updateSound = hook; }
  /// Runs after the main loop, before the sound hook: the framework drains its main queue.
  void setMainQueueFunc(Hook hook) { m_drainMainQueue = hook; }
  void setInputUpdateFunc(Hook hook) { m_updateInput = hook; }
  /// What one frame runs; the director's main loop unless set.
  void setFrameFunc(std::function<void()> frame) { m_frame = std::move(frame); }
  void setTouchSink(GxTouchSink sink) { m_touchSink = std::move(sink); }
  /// Not owned.
  void setLifecycleListener(GxLifecycleListener* listener) { m_lifecycle = listener; }
  void setOptions(const GxFrameDriverOptions& options);
  const GxFrameDriverOptions& options() const { return m_options; }

  /// Handles every waiting SDL event: touches to the sink, life cycle to the listener, typing
  /// to text input, Escape to the keypad delegates as the back key, controller events to the
  /// keypad dispatcher.
  void pumpEvents();
  /// One frame: current context, waiting accelerometer samples, input hook, main loop, main
  /// queue hook, sound hook.
  void doCaller();
  /// Pumps and fires frames until quit or the frame count of the options; returns the frames run.
  /// After a window close the application ends the director and runs one more doCaller, whose
  /// purge ends the view and this caller.
  int run();
  void requestQuit() { m_quit = true; }
  bool isQuitRequested() const { return m_quit; }
  unsigned int framesRun() const { return m_framesRun; }

 private:
  GxDirectorCaller() = default;
  void flushTouches();
  void queueTouch(GxTouchPhase phase, intptr_t id, float x, float y);
  /// One event of both emulated fingers, `spread` to either side of (x, y), sent at once.
  void sendEmulatedFingers(GxTouchPhase phase, float x, float y, float spread);
  /// Fingers apart, then a pinch by the wheel's notches, then up, all about the pointer.
  void pinchAt(float x, float y, float notches, float spread);

  /// Deletes this caller when destroy() was asked for during a frame.
  bool finishPendingDestroy();

  int m_interval = 0;
  bool m_inFrame = false;
  bool m_inRun = false;
  bool m_destroyPending = false;
  bool m_firing = false;
  bool m_quit = false;
  bool m_inBackground = false;
  bool m_mouseDown = false;
  bool m_rightDown = false;
  unsigned int m_framesRun = 0;
  Hook m_updateSound = nullptr;
  Hook m_drainMainQueue = nullptr;
  Hook m_updateInput = nullptr;
  std::function<void()> m_frame;
  GxTouchSink m_touchSink;
  GxLifecycleListener* m_lifecycle = nullptr;
  GxFrameDriverOptions m_options;
  GxTouchPhase m_batchPhase = kGxTouchPhaseBegan;
  GxTouchBatch m_batch;
};

}  // namespace gx

#endif
