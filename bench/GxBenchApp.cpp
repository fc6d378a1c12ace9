#include "GxBenchApp.h"

#include <GLES2/gl2.h>

#include "AppController.h"
#include "AppDelegate.h"
#include "BattleStart.h"
#include "GxBenchSupport.h"
#include "GxDirector.h"
#include "base/GxArray.h"
#include "core/UiClock.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "files/GxUserDefault.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/services/moregames/platform/MGViewController.h"
#include "framework/services/moregames/platform/MoreGamesBackendRichMoreGames.h"
#include "framework/services/moregames/platform/MoreGamesSettings.h"
#include "input/GxKeypadDispatcher.h"
#include "nodes/GxScene.h"
#include "platform/linux/GxEGLView.h"
#include "platform/linux/GxFrameClock.h"
#include "platform/linux/GxGLSurface.h"
#include "scenes/MainMenuScene.h"
#include "shaders/GxGLStateCache.h"
#include "transitions/GxTransitionScene.h"

namespace gxbench {

namespace {

void endDirector() {
  if (!gx::GxDirector::sharedDirectorHasScheduler()) return;
  gx::GxDirector::sharedDirector()->end();
  gx::GxDirectorCaller::sharedDirectorCaller()->doCaller();
}

/// One phase of a single touch at a point of the design, through the window's view.
void benchPointer(void (gx::GxEGLViewProtocol::*phase)(int, intptr_t[], float[], float[]), const gx::GxPoint& at) {
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  const float scale = director->getWinSizeInPixels().width / director->getWinSize().width;
  intptr_t ids[] = {0};
  float xs[] = {at.x * scale};
  float ys[] = {(director->getWinSize().height - at.y) * scale};
  (director->getOpenGLView()->*phase)(1, ids, xs, ys);
}

}  // namespace

AppRun::AppRun(bool drawing) {
  // Nothing leaves the machine: the more-games server is a closed port on the loopback.
  zqplatform::moreGamesSettings().serverUrl = "http://127.0.0.1:9/";
  if (!openSurface()) return;
  gx::glStateInvalidateCache();
  gx::GxUserDefault::purgeSharedUserDefault();
  gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
  gx::GxFileUtils::purgeFileUtils();
  gx::GxDirectorCaller* caller = gx::GxDirectorCaller::sharedDirectorCaller();
  m_options.fixedStep = true;
  m_options.skipDrawing = !drawing;
  caller->setOptions(m_options);
  vorrak::followFrameClock();
  zqplatform::MainDispatchQueue::attachToFrameDriver();
  auto application = std::make_unique<vorrak::AppDelegate>();
  m_controller = std::make_unique<vorrak::AppController>(*application);
  caller->setLifecycleListener(m_controller.get());
  if (!application->applicationDidFinishLaunching()) return;
  caller->startMainLoop();
  m_application = std::move(application);
}

AppRun::~AppRun() {
  if (auto* page = zqplatform::MoreGamesBackendRichMoreGames::shownPage()) page->clickContinue();
  endDirector();
  gx::GxDirectorCaller::destroy();
  if (m_application) vorrak::purgeAfterRun(*m_application);
  m_controller.reset();
  m_application.reset();
  gx::GxFileUtils::purgeFileUtils();
  gx::GxFileUtilsLinux::setResourceRootOverride("");
  gx::GxUserDefault::purgeSharedUserDefault();
  gx::gxSetFixedStepClock(false);
  vorrak::setUiClock(nullptr);
  // Objects released by the purges may have asked for a director again.
  if (gx::GxDirector::sharedDirectorHasScheduler()) {
    endDirector();
    gx::GxDirectorCaller::destroy();
  }
  // The run's end closed the GL context; the next run opens it again, as a new process would.
  if (openSurface()) gx::glStateInvalidateCache();
}

void AppRun::frames(int count) {
  gx::GxFrameDriverOptions run = m_options;
  run.runFrames = 1;
  gx::GxDirectorCaller* caller = gx::GxDirectorCaller::sharedDirectorCaller();
  caller->setOptions(run);
  for (int i = 0; i < count; ++i) {
    caller->run();
    glFinish();
  }
}

bool AppRun::pumpUntil(const std::function<bool()>& done, int bound) {
  for (int frame = 0; frame < bound; ++frame) {
    if (done()) return true;
    frames(1);
  }
  return done();
}

void AppRun::press(const gx::GxPoint& at) {
  benchPointer(&gx::GxEGLViewProtocol::handleTouchesBegin, at);
  frames(3);
  benchPointer(&gx::GxEGLViewProtocol::handleTouchesEnd, at);
  frames(10);
}

void AppRun::pressNode(gx::GxNode* node) {
  const gx::GxSize size = node->getContentSize();
  press(node->convertToWorldSpace(gx::GxPoint(size.width / 2, size.height / 2)));
}

void AppRun::back() {
  gx::GxDirector::sharedDirector()->getKeypadDispatcher()->dispatchKeypadMessage(gx::kTypeBackClicked);
  frames(30);  // the key repeats no faster than the screens take it
}

gx::GxScene* AppRun::runningScene() {
  gx::GxScene* running = gx::GxDirector::sharedDirector()->getRunningScene();
  if (auto* transition = dynamic_cast<gx::GxTransitionScene*>(running)) running = transition->getInScene();
  return running;
}

bool AppRun::onStage(gx::GxScene* scene) {
  return scene && gx::GxDirector::sharedDirector()->getRunningScene() == scene;
}

vorrak::MainMenuScene* AppRun::menu() {
  gx::GxScene* running = gx::GxDirector::sharedDirector()->getRunningScene();
  gx::GxArray* children = running ? running->getChildren() : nullptr;
  for (unsigned int i = 0; children && i < children->count(); ++i) {
    if (auto* found = dynamic_cast<vorrak::MainMenuScene*>(children->objectAtIndex(i))) return found;
  }
  return nullptr;
}

bool AppRun::dismissStartupPopups(vorrak::MainMenuScene* shown) {
  constexpr int kStartupPopupFrames = 3000;
  int quiet = 0;
  for (int frame = 0; frame < kStartupPopupFrames && quiet < 150; ++frame) {
    if (shown->getStates().empty()) {
      ++quiet;
      frames(1);
      continue;
    }
    quiet = 0;
    back();
  }
  return shown->getStates().empty() && pumpUntil([&] { return shown->isInputEnabled(); }, kStartupPopupFrames);
}

}  // namespace gxbench
