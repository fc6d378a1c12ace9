#ifndef GX_GXDIRECTOR_H
#define GX_GXDIRECTOR_H

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "base/GxGeometry.h"
#include "base/GxObject.h"

namespace gx {

class GxAccelerometer;
class GxActionManager;
class GxArray;
class GxEGLView;
class GxKeypadDispatcher;
class GxLabelAtlas;
class GxNode;
class GxScene;
class GxScheduler;
class GxTouchDispatcher;

/// A callable object other threads hand to the main thread.
class GxSelector : public GxObject {
 public:
  virtual void execute() = 0;
};

/// How the director sets up the projection matrix.
enum GxDirectorProjection : int {
  kGxDirectorProjection2D = 0,
  kGxDirectorProjection3D = 1,
  kGxDirectorProjectionCustom = 2,
  kGxDirectorProjectionDefault = kGxDirectorProjection3D,
};

/// Sets up a custom projection when the director asks.
class GxDirectorDelegate {
 public:
  virtual ~GxDirectorDelegate() = default;
  virtual void updateProjection() = 0;
};

/// Wall-clock time as the frame timing reads it.
struct GxTimeValue {
  int64_t seconds;
  int32_t microseconds;
};

/// Source of the frame time; tests install a fixed clock.
using GxClock = std::function<GxTimeValue()>;

/// Runs the engine: owns the scheduler and action manager, holds the scene stack and produces
/// one frame per main-loop call. Main thread only, except the two queue entry points.
class GxDirector : public GxObject {
 public:
  /// Creates the display-link director on first call.
  static GxDirector* sharedDirector();
  /// True when the director exists and has a scheduler.
  static bool sharedDirectorHasScheduler();

  ~GxDirector() override;
  virtual bool init();

  virtual void setAnimationInterval(double seconds) = 0;
  virtual void stopAnimation() = 0;
  virtual void startAnimation() = 0;
  /// One frame: purge, or draw the scene and drain the frame's autorelease pool.
  virtual void mainLoop() = 0;

  virtual GxScheduler* getScheduler();
  virtual void setScheduler(GxScheduler* scheduler);
  virtual GxActionManager* getActionManager();
  virtual void setActionManager(GxActionManager* actionManager);
  virtual GxTouchDispatcher* getTouchDispatcher();
  virtual void setTouchDispatcher(GxTouchDispatcher* touchDispatcher);
  virtual GxKeypadDispatcher* getKeypadDispatcher();
  virtual void setKeypadDispatcher(GxKeypadDispatcher* keypadDispatcher);
  virtual GxAccelerometer* getAccelerometer();
  /// Owned: the old accelerometer is deleted.
  virtual void setAccelerometer(GxAccelerometer* accelerometer);
  /// Seconds since the previous frame.
  virtual float getDeltaTime();

  /// Starts the first scene; the next frame switches to it.
  void runWithScene(GxScene* scene);
  /// Keeps the running scene in the stack without cleaning it up.
  void pushScene(GxScene* scene);
  void replaceScene(GxScene* scene);
  /// Popping the last scene ends the director at the next frame.
  void popScene();
  void popToRootScene();
  void popToSceneStackLevel(int level);
  /// Tears the director down at the next main-loop pass.
  void end();
  /// Slows the frame rate to four a second; the scheduler and queue wait for resume.
  void pause();
  void resume();

  GxScene* getRunningScene() { return m_runningScene; }
  /// The scene below the top of the stack, the one a pop returns to; null when there is none.
  GxScene* getPreviousScene() const;
  double getAnimationInterval() const { return m_animationInterval; }
  bool isPaused() const { return m_paused; }
  unsigned int getTotalFrames() const { return m_totalFrames; }
  bool isSendCleanupToScene() const { return m_sendCleanupToScene; }
  /// Drawn after the running scene every frame; retained.
  GxNode* getNotificationNode() { return m_notificationNode; }
  void setNotificationNode(GxNode* node);
  float getContentScaleFactor() const { return m_contentScaleFactor; }
  void setContentScaleFactor(float scaleFactor);
  /// Window size in points: the view's design resolution.
  const GxSize& getWinSize() const { return m_winSizeInPoints; }
  GxSize getWinSizeInPixels() const;
  /// Stands in for the view's design resolution until a view is set.
  void setWinSizeInPoints(const GxSize& size) { m_winSizeInPoints = size; }

  /// Gathers the GPU's capabilities, takes the view's design size, applies the GL defaults and
  /// makes the touch dispatcher the view's touch delegate.
  void setOpenGLView(GxEGLView* view);
  GxEGLView* getOpenGLView() { return m_openGLView; }
  /// Alpha blending on, depth test off, the current projection, black clear colour.
  void setGLDefaultValues();
  void setAlphaBlending(bool on);
  void setDepthTest(bool on);
  void setProjection(GxDirectorProjection projection);
  GxDirectorProjection getProjection() const { return m_projection; }
  /// Not owned; asked to set up kGxDirectorProjectionCustom.
  void setProjectionDelegate(GxDirectorDelegate* delegate) { m_projectionDelegate = delegate; }
  GxDirectorDelegate* getProjectionDelegate() { return m_projectionDelegate; }
  /// The view's viewport over the whole window.
  void setViewport();
  /// Zero without a view.
  GxSize getVisibleSize() const;
  GxPoint getVisibleOrigin() const;
  float getZEye() const;
  bool isDisplayStats() const { return m_displayStats; }
  /// Frames still advance the clock, the queue and the scheduler but draw and present nothing
  /// (headless checks that only need the game's logic).
  void setDrawingSkipped(bool skipped) { m_drawingSkipped = skipped; }
  bool isDrawingSkipped() const { return m_drawingSkipped; }
  /// Creates the statistics labels the first time they are shown.
  void setDisplayStats(bool displayStats);
  /// (Re)builds the frames-per-second, seconds-per-frame and draw-count labels.
  void createStatsLabel();
  GxLabelAtlas* getFPSLabel() { return m_fpsLabel; }
  GxLabelAtlas* getSPFLabel() { return m_spfLabel; }
  GxLabelAtlas* getDrawsLabel() { return m_drawsLabel; }
  /// View points (origin top left) to world points (origin bottom left), and back.
  GxPoint convertToGL(const GxPoint& uiPoint);
  GxPoint convertToUI(const GxPoint& glPoint);

  /// Any thread: `function` runs on the main thread at the next unpaused frame.
  void queueOnGLThread(std::function<void()> function);
  /// Any thread: retains the selector and queues its execute; null queues nothing.
  void runOnGLThread(GxSelector* selector);

  /// Replaces the frame clock (gettimeofday by default).
  void setClock(GxClock clock);
  void calculateDeltaTime();
  void drawScene();
  /// Stops everything, releases the scenes and the shared caches, and releases the director.
  void purgeDirector();
  /// Frees what can be rebuilt: font configurations, sprite frames, unused textures (with a view)
  /// and the file utilities' path cache.
  void purgeCachedData();

 protected:
  GxDirector() = default;
  void setNextScene();
  GxTimeValue now() const;
  /// Reads the engine configuration: frame rate, statistics, projection.
  void setDefaultValues();
  void initGL();
  void releaseGL();
  void clearFrame();
  void presentFrame();
  /// Purges every shared cache and singleton in dependency order and ends the view.
  void purgeSharedState();
  /// Updates the statistics twice a second and draws them.
  void showStats();
  void releaseStatsLabels();

  GxScheduler* m_scheduler = nullptr;                ///< retained
  GxActionManager* m_actionManager = nullptr;        ///< retained
  GxTouchDispatcher* m_touchDispatcher = nullptr;    ///< retained
  GxKeypadDispatcher* m_keypadDispatcher = nullptr;  ///< retained
  GxAccelerometer* m_accelerometer = nullptr;        ///< owned
  float m_deltaTime = 0;
  bool m_purgeDirectorInNextLoop = false;
  double m_animationInterval = 0;
  double m_oldAnimationInterval = 0;
  bool m_paused = false;
  unsigned int m_totalFrames = 0;
  GxScene* m_runningScene = nullptr;  ///< retained
  GxScene* m_nextScene = nullptr;     ///< borrowed; the stack holds it
  bool m_sendCleanupToScene = false;
  GxArray* m_scenesStack = nullptr;  ///< retained
  GxTimeValue m_lastUpdate = {0, 0};
  GxSize m_winSizeInPoints;
  float m_contentScaleFactor = 1.0f;
  GxNode* m_notificationNode = nullptr;  ///< retained
  GxEGLView* m_openGLView = nullptr;   ///< the process's view; not deleted
  GxDirectorProjection m_projection = kGxDirectorProjectionDefault;
  GxDirectorDelegate* m_projectionDelegate = nullptr;
  bool m_displayStats = false;
  bool m_drawingSkipped = false;
  GxLabelAtlas* m_fpsLabel = nullptr;    ///< retained
  GxLabelAtlas* m_spfLabel = nullptr;    ///< retained
  GxLabelAtlas* m_drawsLabel = nullptr;  ///< retained
  unsigned int m_frames = 0;
  float m_accumDt = 0;
  float m_frameRate = 0;
  float m_secondsPerFrame = 0;
  GxClock m_clock;

  std::mutex m_queueMutex;
  std::vector<std::function<void()>> m_queueA;
  std::vector<std::function<void()>> m_queueB;
  std::vector<std::function<void()>>* m_frontQueue = &m_queueA;
  std::vector<std::function<void()>>* m_backQueue = &m_queueB;
};

/// The director the display link drives; while invalid the link fires but nothing is drawn.
class GxDisplayLinkDirector : public GxDirector {
 public:
  GxDisplayLinkDirector() = default;

  void setAnimationInterval(double seconds) override;
  void stopAnimation() override;
  void startAnimation() override;
  void mainLoop() override;
  bool isInvalid() const { return m_invalid; }

 private:
  bool m_invalid = false;
};

}  // namespace gx

#endif
