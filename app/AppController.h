#ifndef VORRAK_APP_APPCONTROLLER_H
#define VORRAK_APP_APPCONTROLLER_H

#include "platform/linux/GxDirectorCaller.h"

namespace vorrak {

class AppDelegate;

/// The UI's intervals (a button's minimum interval, the back key's throttle) count the time the
/// frames run on; on the wall clock a fixed-step run faster than real time would meet screens
/// whose buttons do not take presses yet.
void followFrameClock();

/// The window's life cycle for the game: focus lost and gained pause and resume the director,
/// minimising sends the game to the background, restoring brings it back, closing saves.
/// The first activation after launch is the launch itself and runs no foreground logic.
class AppController : public gx::GxLifecycleListener {
 public:
  /// The delegate must outlive the controller.
  explicit AppController(AppDelegate& delegate) : m_delegate(delegate) {}

  void applicationWillResignActive() override;
  /// The foreground logic, unless this is the launch or a restore already ran it; then the
  /// director resumes.
  void applicationDidBecomeActive() override;
  void applicationDidEnterBackground() override;
  /// Restoring the window drops the notification data and runs the foreground logic, whether
  /// or not the window also gets the focus.
  void applicationWillEnterForeground() override;
  void applicationWillTerminate() override;

 private:
  AppDelegate& m_delegate;
  bool m_justLaunched = true;
  bool m_inBackground = false;
  bool m_foregroundDone = false;
};

}  // namespace vorrak

#endif
