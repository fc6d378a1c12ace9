/*
 * Drives the whole game in-process for a caller that decides when frames run. prepare() sets the
 * process-wide state and fetches the frame driver, start() builds and launches the application on
 * it, then frames() and the helpers built on it send touches or keys and let the screens answer.
 * end() takes everything down again in order, after which a new run begins with prepare(). The
 * input and scene helpers work through the shared director, so they belong between start() and
 * end().
 */
#include "driver/AppDriver.h"

#include <GLES2/gl2.h>

#include "AppController.h"
#include "AppDelegate.h"
#include "BattleStart.h"
#include "GxDirector.h"
#include "base/GxArray.h"
#include "core/UiClock.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "files/GxUserDefault.h"
#include "framework/core/MainDispatchQueue.h"
#include "input/GxKeypadDispatcher.h"
#include "nodes/GxScene.h"
#include "platform/linux/GxEGLView.h"
#include "platform/linux/GxFrameClock.h"
#include "scenes/MainMenuScene.h"
#include "shaders/GxGLStateCache.h"
#include "transitions/GxTransitionScene.h"

namespace vorrak {

namespace {

void endDirector() {
  if (!gx::GxDirector::sharedDirectorHasScheduler()) return;
  gx::GxDirector::sharedDirector()->end();
  gx::GxDirectorCaller::sharedDirectorCaller()->doCaller();
}

}  // namespace

void AppDriver::touch(void (gx::GxEGLViewProtocol::*phase)(int, intptr_t[], float[], float[]), const gx::GxPoint& at) {
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  // Design points are measured from the bottom, while the view takes pixels from the top: with a
  // 480x320 design in a 960x640 window the scale is 2 and (100, 80) becomes (200, 480).
  const float scale = director->getWinSizeInPixels().width / director->getWinSize().width;
  intptr_t ids[] = {0};
  float xs[] = {at.x * scale};
  float ys[] = {(director->getWinSize().height - at.y) * scale};
  (director->getOpenGLView()->*phase)(1, ids, xs, ys);
}

AppDriver::AppDriver(const gx::GxSurfaceOptions& surface) : m_surface(surface) {}

AppDriver::~AppDriver() { end(); }

void AppDriver::prepare(const std::string& resources) {
  gx::GxUserDefault::purgeSharedUserDefault();
  gx::GxFileUtilsLinux::setResourceRootOverride(resources);
  gx::GxFileUtils::purgeFileUtils();
  // start() refuses to run without this pointer and end() clears it, so each run needs its own
  // prepare().
  m_caller = gx::GxDirectorCaller::sharedDirectorCaller();
  m_options.fixedStep = true;
  m_caller->setOptions(m_options);
  followFrameClock();
  zqplatform::MainDispatchQueue::attachToFrameDriver();
  // As main() does for every start with --fixed-step: each plan lands in a fixed frame.
  BattleStart::planOnWorker(true);
}

bool AppDriver::start(std::function<bool()> first) {
  if (!m_caller) return false;
  auto application = std::make_unique<AppDelegate>();
  m_controller = std::make_unique<AppController>(*application);
  m_caller->setLifecycleListener(m_controller.get());
  if (first) application->setFirstScene(std::move(first));
  // Owned by the driver before the launch, so that after a failed one end() still finds the
  // application and cleans up.
  m_application = std::move(application);
  if (!m_application->applicationDidFinishLaunching()) return false;
  m_caller->startMainLoop();
  return true;
}

void AppDriver::end(const std::function<void()>& afterDirector) {
  if (!m_application) return;
  endDirector();
  if (afterDirector) afterDirector();
  gx::GxDirectorCaller::destroy();
  m_caller = nullptr;
  // The purge still needs the application, and the controller was built on a reference to it, so
  // the application goes last.
  purgeAfterRun(*m_application);
  m_controller.reset();
  m_application.reset();
  gx::GxFileUtils::purgeFileUtils();
  gx::GxFileUtilsLinux::setResourceRootOverride("");
  gx::GxUserDefault::purgeSharedUserDefault();
  gx::gxSetFixedStepClock(false);
  setUiClock(nullptr);
  // Objects released by the purges may have asked for a director again; that one is ended too,
  // or it would outlive the run.
  if (gx::GxDirector::sharedDirectorHasScheduler()) {
    endDirector();
    gx::GxDirectorCaller::destroy();
  }
  // The run's end closed the window's GL context; a next run opens it again, as a new process
  // would.
  if (gx::GxGLSurface* surface = gx::GxGLSurface::openShared(m_surface)) {
    surface->makeCurrent();
    // A fresh context starts from GL's default state, which the values cached from the old one
    // need not match.
    gx::glStateInvalidateCache();
  }
}

void AppDriver::frames(int count) {
  gx::GxFrameDriverOptions run = m_options;
  if (!m_finishEachFrame) {
    run.runFrames = count;
    m_caller->setOptions(run);
    m_caller->run();
    return;
  }
  run.runFrames = 1;
  m_caller->setOptions(run);
  // One-frame runs let glFinish() wait for the GPU after each frame, which a single run of count
  // frames could not.
  for (int i = 0; i < count; ++i) {
    m_caller->run();
    glFinish();
  }
}

// Tests before each frame and once more after the last: a bound of 3 gives at most three frames
// and four tests, and a condition already true costs no frame.
bool AppDriver::pumpUntil(const std::function<bool()>& done, int bound) {
  for (int frame = 0; frame < bound; ++frame) {
    if (done()) return true;
    frames(1);
  }
  return done();
}

void AppDriver::press(const gx::GxPoint& at) {
  touch(&gx::GxEGLViewProtocol::handleTouchesBegin, at);
  frames(3);
  touch(&gx::GxEGLViewProtocol::handleTouchesEnd, at);
  frames(10);
}

void AppDriver::pressNode(gx::GxNode* node) {
  const gx::GxSize size = node->getContentSize();
  press(node->convertToWorldSpace(gx::GxPoint(size.width / 2, size.height / 2)));
}

void AppDriver::back() {
  gx::GxDirector::sharedDirector()->getKeypadDispatcher()->dispatchKeypadMessage(gx::kTypeBackClicked);
  frames(30);  // the key repeats no faster than the screens take it
}

AppDriver::StartupNotices AppDriver::dismissStartupPopups(MainMenuScene* shown) {
  constexpr int kStartupPopupFrames = 3000;
  int quiet = 0;
  // The bound counts passes, not frames, as each back() alone runs 30; a popup seen after 149
  // quiet frames starts the quiet count again from 0.
  for (int frame = 0; frame < kStartupPopupFrames && quiet < 150; ++frame) {
    if (shown->getStates().empty()) {
      ++quiet;
      frames(1);
      continue;
    }
    quiet = 0;
    back();
  }
  if (!shown->getStates().empty()) return StartupNotices::StayedOpen;
  if (!pumpUntil([&] { return shown->isInputEnabled(); }, kStartupPopupFrames)) return StartupNotices::NoInput;
  return StartupNotices::Closed;
}

gx::GxScene* AppDriver::runningScene() {
  gx::GxScene* running = gx::GxDirector::sharedDirector()->getRunningScene();
  if (auto* transition = dynamic_cast<gx::GxTransitionScene*>(running)) running = transition->getInScene();
  return running;
}

bool AppDriver::onStage(gx::GxScene* scene) {
  // During a transition the running scene is the transition itself, so neither of its two scenes
  // counts as on stage.
  return scene && gx::GxDirector::sharedDirector()->getRunningScene() == scene;
}

MainMenuScene* AppDriver::menu() {
  gx::GxScene* running = gx::GxDirector::sharedDirector()->getRunningScene();
  gx::GxArray* children = running ? running->getChildren() : nullptr;
  for (unsigned int i = 0; children && i < children->count(); ++i) {
    if (auto* found = dynamic_cast<MainMenuScene*>(children->objectAtIndex(i))) return found;
  }
  return nullptr;
}

}  // namespace vorrak
