// Process entry: reads the command line, opens the window (or the headless surface), runs the
// game's application until the window closes or the frame count is reached, then releases
// everything in order.
#include <iostream>

#include "AppController.h"
#include "AppDelegate.h"
#include "BattleLaunch.h"
#include "CommandLine.h"
#include "base/GxAutoreleasePool.h"
#include "data/LevelDatabase.h"
#include "data/NotificationManager.h"
#include "data/ResourceManager.h"
#include "files/GxFileUtilsLinux.h"
#include "framework/core/Framework.h"
#include "framework/core/GxSingletonRegistry.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/services/moregames/platform/MoreGamesThread.h"
#include "platform/linux/GxDirectorCaller.h"
#include "platform/linux/GxGLSurface.h"

int main(int argc, char** argv) {
  vorrak::CommandLine commandLine;
  const int status = vorrak::parseCommandLine(argc, argv, commandLine, std::cout, std::cerr);
  if (status >= 0) return status;

  if (!commandLine.resources.empty()) gx::GxFileUtilsLinux::setResourceRootOverride(commandLine.resources);
  if (!commandLine.battle.empty()) {
    // Refused before any window opens: an unknown level, variant or side count, or a damaged
    // level database.
    vorrak::LevelStores stores;
    vorrak::BattleLaunch launch;
    std::string failure = vorrak::loadBattleDatabase(gx::GxFileUtilsLinux::findResourceRoot(), stores);
    if (failure.empty()) failure = vorrak::prepareBattleLaunch(commandLine, stores, launch);
    if (failure.empty()) failure = "this build has no battle scene to start the battle in";
    std::cerr << "vorrak: " << failure << "\n";
    return 2;
  }
  if (!gx::GxGLSurface::openShared(commandLine.surfaceOptions())) return 1;
  gx::GxDirectorCaller* caller = gx::GxDirectorCaller::sharedDirectorCaller();
  caller->setOptions(commandLine.frameOptions());
  zqplatform::MainDispatchQueue::attachToFrameDriver();
  gx::GxApplication::setStartupFunc(&zqutil::Framework::startup);

  int result = 0;
  {
    vorrak::AppDelegate application;
    vorrak::AppController controller(application);
    caller->setLifecycleListener(&controller);
    result = application.run();
    zqplatform::MoreGamesThread::stopAll();
    application.purgeApplicationData();
    vorrak::NotificationManager::purgeInstance();
    vorrak::ResourceManager::purgeInstance();
    // The framework's services (the more-games gate among them, which hears the application)
    // while everything they use still exists; then their backends' last work.
    zqutil::purgeAllSingletons();
    zqplatform::MainDispatchQueue::drain();
  }
  gx::GxAutoreleasePoolStack::purgeSharedStack();
  return result;
}
