#ifndef VORRAK_APP_DRIVER_APPDRIVER_H
#define VORRAK_APP_DRIVER_APPDRIVER_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/linux/GxDirectorCaller.h"
#include "platform/linux/GxGLSurface.h"

namespace gx {
class GxEGLViewProtocol;
class GxNode;
class GxPoint;
class GxScene;
}  // namespace gx

namespace vorrak {

class AppController;
class AppDelegate;
class MainMenuScene;

/// The application as `vorrak --headless --fixed-step` runs it, on a resource folder, pumped
/// frame by frame by the caller: the app tests and the benchmarks drive the game through it.
/// One process may run it several times, one after another, each run on a director of its own.
class AppDriver {
 public:
  /// `surface` is the headless surface a run's end opens again (the end closes the window's
  /// context, as a new process would find it closed).
  explicit AppDriver(const gx::GxSurfaceOptions& surface);
  /// Ends a run still going.
  ~AppDriver();
  AppDriver(const AppDriver&) = delete;
  AppDriver& operator=(const AppDriver&) = delete;

  /// The frame driver's options for the next start; tests turn drawing off before it.
  gx::GxFrameDriverOptions& frameOptions() { return m_options; }
  /// The frame driver once a start has set it up.
  gx::GxDirectorCaller* caller() const { return m_caller; }
  AppDelegate* application() const { return m_application.get(); }

  /// Sets up what main does before the application exists: the resource folder, a fresh
  /// profile's settings read again, the fixed step and each computer plan awaited in a fixed
  /// frame.
  void prepare(const std::string& resources);
  /// Creates the application, lets it launch with `first` as its first scene (its own splash when
  /// empty) and starts the main loop; false when the launch failed.
  bool start(std::function<bool()> first = {});
  /// Ends the run as closing the window does, down to the singletons; `afterDirector` runs once
  /// the director has ended, before anything else is released. Nothing happens without a start.
  void end(const std::function<void()>& afterDirector = {});

  /// `count` frames at the fixed step; with `finishEachFrame` each is finished on the GPU.
  void frames(int count);
  void setFinishEachFrame(bool finish) { m_finishEachFrame = finish; }
  /// Single frames until `done`; false when `bound` frames ran out first.
  bool pumpUntil(const std::function<bool()>& done, int bound);
  /// A touch at a point of the design, held for a few frames.
  void press(const gx::GxPoint& at);
  void pressNode(gx::GxNode* node);
  /// Escape, the desktop's back key, and the frames the screens take to answer it.
  void back();

  /// The notices the menu shows a moment after it is ready (a daily reward, news, questions)
  /// come one after another: each is closed with the back key until a second and a half passes
  /// without one.
  enum class StartupNotices { Closed, StayedOpen, NoInput };
  StartupNotices dismissStartupPopups(MainMenuScene* shown);

  /// The scene on stage, the incoming one during a transition.
  static gx::GxScene* runningScene();
  /// True when `scene` itself is on stage, no transition over it.
  static bool onStage(gx::GxScene* scene);
  /// The menu of the scene on stage, if it holds one.
  static MainMenuScene* menu();
  /// One phase of a single touch at a point of the design, through the window's view.
  static void touch(void (gx::GxEGLViewProtocol::*phase)(int, intptr_t[], float[], float[]), const gx::GxPoint& at);

 private:
  gx::GxSurfaceOptions m_surface;
  gx::GxFrameDriverOptions m_options;
  gx::GxDirectorCaller* m_caller = nullptr;
  bool m_finishEachFrame = false;
  std::unique_ptr<AppDelegate> m_application;
  std::unique_ptr<AppController> m_controller;
};

}  // namespace vorrak

#endif
