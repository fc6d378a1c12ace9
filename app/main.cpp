// Process entry: reads the command line, opens the window (or the headless surface), runs the
// game's application until the window closes or the frame count is reached, then releases
// everything in order.
#include <iostream>
#include <memory>

#include "AppController.h"
#include "AppDelegate.h"
#include "BattleLaunch.h"
#include "BattleStart.h"
#include "CheatMenuStart.h"
#include "CommandLine.h"
#include "GxDirector.h"
#include "WorldMapStart.h"
#include "base/GxAutoreleasePool.h"
#include "data/LevelDatabase.h"
#include "data/ProfileLock.h"
#include "files/GxFileUtilsLinux.h"
#include "framework/core/Framework.h"
#include "framework/core/MainDispatchQueue.h"
#include "platform/linux/GxDirectorCaller.h"
#include "platform/linux/GxGLSurface.h"

int main(int argc, char** argv) {
  vorrak::CommandLine commandLine;
  const int status = vorrak::parseCommandLine(argc, argv, commandLine, std::cout, std::cerr);
  if (status >= 0) return status;

  // Two games never write one profile, and a headless developer start leaves it alone unless
  // asked: such a process keeps its files in a folder of its own, removed at the end.
  const bool developerStart = !commandLine.battle.empty() || commandLine.worldMap || commandLine.cheatMenu;
  const bool writesProfile = !developerStart || !commandLine.headless || commandLine.writeProfile;
  const vorrak::ProfileFolderChoice profile = vorrak::chooseProfileFolder(writesProfile);
  if (!profile.notice.empty()) std::cerr << "vorrak: " << profile.notice << "\n";
  struct ProfileFolderEnd {
    ~ProfileFolderEnd() { vorrak::endProfileFolder(); }
  } profileFolderEnd;

  if (!commandLine.resources.empty()) gx::GxFileUtilsLinux::setResourceRootOverride(commandLine.resources);
  std::unique_ptr<vorrak::BattleStart> battle;
  if (!commandLine.battle.empty()) {
    // Refused before any window opens: an unknown level, variant or side count, a damaged level
    // database or a missing quest file.
    vorrak::LevelStores stores;
    vorrak::BattleLaunch launch;
    const std::string resourceDir = gx::GxFileUtilsLinux::findResourceRoot();
    std::string failure = vorrak::loadBattleDatabase(resourceDir, stores);
    if (failure.empty()) failure = vorrak::prepareBattleLaunch(commandLine, stores, launch);
    if (failure.empty()) failure = vorrak::chooseQuestFile(commandLine, resourceDir, launch);
    if (!failure.empty()) {
      std::cerr << "vorrak: " << failure << "\n";
      return 2;
    }
    battle = std::make_unique<vorrak::BattleStart>(std::move(launch));
  }
  // The computer plans on a worker; on the fixed clock each plan lands in the same frame on
  // every run.
  vorrak::BattleStart::planOnWorker(commandLine.fixedStep);
  std::unique_ptr<vorrak::WorldMapStart> worldMap;
  if (commandLine.worldMap) {
    worldMap = std::make_unique<vorrak::WorldMapStart>(commandLine.mapMode);
  }
  if (commandLine.cheatMenu) vorrak::installCheatMenuStart();
  if (!gx::GxGLSurface::openShared(commandLine.surfaceOptions())) return 1;
  gx::GxDirectorCaller* caller = gx::GxDirectorCaller::sharedDirectorCaller();
  caller->setOptions(commandLine.frameOptions());
  if (commandLine.fixedStep) vorrak::followFrameClock();
  zqplatform::MainDispatchQueue::attachToFrameDriver();
  gx::GxApplication::setStartupFunc(&zqutil::Framework::startup);

  int result = 0;
  std::string battleResult;
  bool endSaveDone = false;
  bool endSaveFailed = false;
  if (battle) {
    caller->setFrameFunc([&] {
      gx::GxDirector::sharedDirector()->mainLoop();
      // A turn save quits at once; what follows it is not played.
      if (!battle->getTurnSaveLine().empty() || battle->hasTurnSaveFailed()) return;
      const bool ended = battle->hasEnded();
      const bool framesOut =
          commandLine.frames > 0 && caller->framesRun() >= static_cast<unsigned>(commandLine.frames);
      if (!ended && !framesOut) return;
      // Taken while the battle still stands: the director is ended once the loop stops.
      if (!endSaveDone) {
        endSaveDone = true;
        endSaveFailed = !battle->writeEndSave();
      }
      if (!commandLine.headless) {
        // The result stays on screen until the window is closed.
        if (ended) battle->showResultOnce();
      } else if (battleResult.empty()) {
        battleResult = battle->resultLine(caller->framesRun());
        caller->requestQuit();
      }
    });
  }
  std::string turnSaveLine;
  bool turnSaveFailed = false;
  {
    vorrak::AppDelegate application;
    vorrak::AppController controller(application);
    caller->setLifecycleListener(&controller);
    if (battle) application.setFirstScene([&] { return battle->start(); });
    if (worldMap) application.setFirstScene([&] { return worldMap->start(); });
    result = application.run();
    if (battle) {
      turnSaveLine = battle->getTurnSaveLine();
      turnSaveFailed = battle->hasTurnSaveFailed();
    }
    battle.reset();
    worldMap.reset();
    vorrak::purgeAfterRun(application);
  }
  gx::GxAutoreleasePoolStack::purgeSharedStack();
  if (result != 0 || commandLine.battle.empty()) return result;
  if (!turnSaveLine.empty()) {
    std::cout << turnSaveLine << std::endl;
    return 0;
  }
  if (turnSaveFailed) return 3;
  if (!battleResult.empty()) std::cout << battleResult << std::endl;
  if (endSaveFailed) return 3;
  if (commandLine.saveAtTurn > 0) {
    std::cerr << "vorrak: turn " << commandLine.saveAtTurn << " did not start, so nothing was saved\n";
    return 3;
  }
  return 0;
}
