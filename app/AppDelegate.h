#ifndef VORRAK_APP_APPDELEGATE_H
#define VORRAK_APP_APPDELEGATE_H

#include <ctime>
#include <functional>

#include "core/ServiceSlot.h"
#include "framework/services/moregames/MoreGamesDelegate.h"
#include "hud/BattleScreenServices.h"
#include "platform/linux/GxApplication.h"

namespace vorrak {

/// The game's application object: starts the engine with the game's fixed settings, waits at
/// the more-games gate and then runs the splash scene; turns the window's life cycle into the
/// director's pause and animation, the sound's mute reason 0 and the messages 99 and 100.
class AppDelegate : public gx::GxApplication, public zqutil::MoreGamesDelegate {
 public:
  /// Makes the texture cache, quiet.
  AppDelegate();

  /// Save folders, the more-games gate, the director's view, scale, search paths and design
  /// resolution, the build information in the log. Runs no scene.
  bool applicationDidFinishLaunching() override;
  /// Message 99, the profile and the settings saved, sound muted, drawing stopped.
  void applicationDidEnterBackground() override;
  /// Drawing and sound back; message 100 for the trip away, at once unless the pause overlay
  /// comes up (away for 2 seconds or more) and sends it when the player closes it.
  void applicationWillEnterForeground() override;
  /// The level tables, the sound system and engine and the profile, in that order.
  void purgeApplicationData() override;
  /// The window closes: what a trip to the background saves is saved.
  void applicationWillTerminate();

  /// The gate opened: the more-games service goes, the splash scene runs.
  void onPlayButtonClicked(const std::string& moduleId) override;
  /// Runs at the end of the launch instead of the gate and the splash scene (a battle started
  /// from the command line); its false refuses the launch. Empty: the usual start.
  void setFirstScene(std::function<bool()> start) { m_firstScene = std::move(start); }

  /// Seconds of the wall clock for the time away; tests replace it.
  void setWallClock(std::function<std::time_t()> clock) { m_wallClock = std::move(clock); }

  bool isFirstSceneStarted() const { return m_firstSceneStarted; }
  bool isPauseOverlayPending() const { return m_showPauseOverlay; }

 private:
  void logBuildInformation();
  void saveState();

  bool m_firstSceneStarted = false;
  std::time_t m_backgroundTime = 0;
  bool m_showPauseOverlay = false;
  bool m_returnOwed = false;  ///< a message 99 was sent and its 100 is still due
  std::function<bool()> m_firstScene;
  std::function<std::time_t()> m_wallClock = [] { return std::time(nullptr); };
  /// A battle the menus start gets the screens' HUD, turn overlay and popups while the
  /// application lives.
  BattleScreenServices m_battleScreens;
  ServiceScope<GameSceneServices> m_battleScreensScope{&m_battleScreens};
};

/// What the program does once the application's run ended: the more-games threads stop, the
/// application's data, the notices, the daily rewards, the resources and the party go, then the
/// framework's services and their last queued work, and last what a new process would start
/// without (the menu's network flag, the achievements, the world-map model, the current battle
/// map). `beforeServices` runs just before the services go.
void purgeAfterRun(AppDelegate& application, const std::function<void()>& beforeServices = {});

}  // namespace vorrak

#endif
