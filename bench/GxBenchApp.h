#ifndef GX_BENCH_GXBENCHAPP_H
#define GX_BENCH_GXBENCHAPP_H

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/linux/GxDirectorCaller.h"

namespace gx {
class GxNode;
class GxPoint;
class GxScene;
}  // namespace gx
namespace vorrak {
class AppController;
class AppDelegate;
class MainMenuScene;
}  // namespace vorrak

/// The whole game as `vorrak --headless --fixed-step` runs it from its splash, on the built
/// resources and the profile of XDG_DATA_HOME, pumped frame by frame and drawn at
/// gxbench::kWidth × gxbench::kHeight. One process may run it several times, one after another.
namespace gxbench {

class AppRun {
 public:
  /// Opens the surface and launches the game; ok() tells whether it came up. Without drawing,
  /// frames run the game's logic only.
  explicit AppRun(bool drawing = true);
  /// Ends the run as closing the window does, down to the singletons and the world-map model.
  ~AppRun();
  AppRun(const AppRun&) = delete;
  AppRun& operator=(const AppRun&) = delete;

  bool ok() const { return m_application != nullptr; }
  /// Drawn frames at the fixed step, each finished on the GPU.
  void frames(int count);
  /// Frames until `done`; false when `bound` frames ran out first.
  bool pumpUntil(const std::function<bool()>& done, int bound);
  /// A touch at a point of the design, held for a few frames.
  void press(const gx::GxPoint& at);
  void pressNode(gx::GxNode* node);
  /// Escape, the desktop's back key.
  void back();

  /// The scene on stage, the incoming one during a transition.
  static gx::GxScene* runningScene();
  /// True when `scene` itself is on stage, no transition over it.
  static bool onStage(gx::GxScene* scene);
  /// The menu of the scene on stage, if it holds one.
  static vorrak::MainMenuScene* menu();
  /// Closes the menu's start-up notices with the back key until a second and a half goes by
  /// without one; false when the menu never took input.
  bool dismissStartupPopups(vorrak::MainMenuScene* shown);

 private:
  std::unique_ptr<vorrak::AppDelegate> m_application;
  std::unique_ptr<vorrak::AppController> m_controller;
  gx::GxFrameDriverOptions m_options;
};

}  // namespace gxbench

#endif
