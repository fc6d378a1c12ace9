/*
 * Passes the window's events on to the director and the delegate, and puts the UI clock on the
 * frame clock. When a restore comes before the activation, it runs the foreground logic and sets
 * m_foregroundDone, which the activation uses up instead of running that logic twice. The launch's
 * first activation uses up m_justLaunched in the same way.
 */
#include "AppController.h"

#include <chrono>

#include "AppDelegate.h"
#include "GxDirector.h"
#include "core/UiClock.h"
#include "platform/linux/GxFrameClock.h"
#include "framework/core/platform/linux/LocalNotificationCenter.h"

namespace vorrak {

void followFrameClock() {
  setUiClock([] {
    timeval now{};
    gx::gxFrameClockNow(&now);
    return UiTimePoint(std::chrono::seconds(now.tv_sec) + std::chrono::microseconds(now.tv_usec));
  });
}

void AppController::applicationWillResignActive() { gx::GxDirector::sharedDirector()->pause(); }

void AppController::applicationDidBecomeActive() {
  if (m_justLaunched)
    m_justLaunched = false;
  else if (m_foregroundDone)
    m_foregroundDone = false;
  else
    m_delegate.applicationWillEnterForeground();
  gx::GxDirector::sharedDirector()->resume();
}

void AppController::applicationDidEnterBackground() {
  m_inBackground = true;
  // A restore without focus leaves this set; kept, it would make a later activation skip its
  // foreground logic.
  m_foregroundDone = false;
  m_delegate.applicationDidEnterBackground();
}

void AppController::applicationWillEnterForeground() {
  zqplatform::LocalNotificationCenter::shared().clearLaunchData();
  m_inBackground = false;
  // A window restored before it was ever active is still being launched.
  m_justLaunched = false;
  m_foregroundDone = true;
  m_delegate.applicationWillEnterForeground();
}

void AppController::applicationWillTerminate() {
  // Going to the background saved everything already.
  if (!m_inBackground) m_delegate.applicationWillTerminate();
}

}  // namespace vorrak
