#include "GxDirector.h"

#include <sys/time.h>

#include "actions/GxActionManager.h"
#include "base/GxArray.h"
#include "base/GxAutoreleasePool.h"
#include "base/GxLog.h"
#include "input/GxTouchDispatcher.h"
#include "math/mxMatrixStack.h"
#include "nodes/GxScene.h"
#include "platform/linux/GxDirectorCaller.h"
#include "platform/linux/GxFrameClock.h"
#include "scheduling/GxScheduler.h"
#include "transitions/GxTransitionScene.h"

namespace gx {

namespace {

GxDisplayLinkDirector* g_sharedDirector = nullptr;

constexpr double kPausedAnimationInterval = 0.25;

// gettimeofday, or the frame driver's fixed-step clock in deterministic runs.
GxTimeValue wallClock() {
  timeval tv;
  gxFrameClockNow(&tv);
  return GxTimeValue{tv.tv_sec, static_cast<int32_t>(tv.tv_usec)};
}

}  // namespace

GxDirector* GxDirector::sharedDirector() {
  if (!g_sharedDirector) {
    g_sharedDirector = new GxDisplayLinkDirector();
    g_sharedDirector->init();
  }
  return g_sharedDirector;
}

bool GxDirector::sharedDirectorHasScheduler() { return g_sharedDirector && g_sharedDirector->getScheduler(); }

bool GxDirector::init() {
  setDefaultValues();
  m_pScenesStack = GxArray::createWithCapacity(15);
  m_pScenesStack->retain();
  m_pScheduler = new GxScheduler();
  m_pActionManager = new GxActionManager();
  m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kGxSchedulerPrioritySystem, false);
  initGL();
  GxAutoreleasePoolStack::sharedStack()->push();
  return true;
}

GxDirector::~GxDirector() {
  engineLog("gx: deallocing GxDirector %p", static_cast<void*>(this));
  GX_SAFE_RELEASE(m_pRunningScene);
  GX_SAFE_RELEASE(m_pNotificationNode);
  GX_SAFE_RELEASE(m_pScenesStack);
  GX_SAFE_RELEASE(m_pScheduler);
  GX_SAFE_RELEASE(m_pActionManager);
  releaseStatsLabels();
  releaseGL();
  GxAutoreleasePoolStack::sharedStack()->pop();
  GxAutoreleasePoolStack::purgeSharedStack();
  if (g_sharedDirector == this) g_sharedDirector = nullptr;
}

GxScheduler* GxDirector::getScheduler() { return m_pScheduler; }

void GxDirector::setScheduler(GxScheduler* scheduler) {
  if (scheduler == m_pScheduler) return;
  GX_SAFE_RETAIN(scheduler);
  GX_SAFE_RELEASE(m_pScheduler);
  m_pScheduler = scheduler;
}

GxActionManager* GxDirector::getActionManager() { return m_pActionManager; }

void GxDirector::setActionManager(GxActionManager* actionManager) {
  if (actionManager == m_pActionManager) return;
  GX_SAFE_RETAIN(actionManager);
  GX_SAFE_RELEASE(m_pActionManager);
  m_pActionManager = actionManager;
}

GxTouchDispatcher* GxDirector::getTouchDispatcher() { return m_pTouchDispatcher; }
GxKeypadDispatcher* GxDirector::getKeypadDispatcher() { return m_pKeypadDispatcher; }
float GxDirector::getDeltaTime() { return m_fDeltaTime; }

void GxDirector::runWithScene(GxScene* scene) {
  GX_ASSERT(scene, "Argument must be non-nil");
  GX_ASSERT(m_pRunningScene == nullptr, "m_pRunningScene should be null");
  if (!scene) return;
  pushScene(scene);
  startAnimation();
}

void GxDirector::pushScene(GxScene* scene) {
  GX_ASSERT(scene, "the scene should not null");
  if (!scene) return;
  m_bSendCleanupToScene = false;
  m_pScenesStack->addObject(scene);
  m_pNextScene = scene;
}

void GxDirector::replaceScene(GxScene* scene) {
  GX_ASSERT(m_pRunningScene, "Use runWithScene: instead to start the director");
  GX_ASSERT(scene, "the scene should not be null");
  if (!scene) return;
  const unsigned int count = m_pScenesStack->count();
  m_bSendCleanupToScene = true;
  if (count == 0) {
    m_pScenesStack->addObject(scene);
  } else {
    m_pScenesStack->replaceObjectAtIndex(count - 1, scene);
  }
  m_pNextScene = scene;
}

void GxDirector::popScene() {
  GX_ASSERT(m_pRunningScene, "running scene should not null");
  if (m_pScenesStack->count() == 0) return;
  m_pScenesStack->removeLastObject();
  if (m_pScenesStack->count() == 0) {
    end();
  } else {
    m_bSendCleanupToScene = true;
    m_pNextScene = static_cast<GxScene*>(m_pScenesStack->lastObject());
  }
}

void GxDirector::popToRootScene() { popToSceneStackLevel(1); }

void GxDirector::popToSceneStackLevel(int level) {
  GX_ASSERT(m_pRunningScene, "A running Scene is needed");
  if (level == 0) {
    end();
    return;
  }
  const int count = static_cast<int>(m_pScenesStack->count());
  if (level >= count) return;
  while (static_cast<int>(m_pScenesStack->count()) > level) {
    auto* current = static_cast<GxScene*>(m_pScenesStack->lastObject());
    if (current->isRunning()) {
      current->onExitTransitionStart();
      current->onExit();
    }
    current->cleanup();
    m_pScenesStack->removeLastObject();
  }
  m_pNextScene = static_cast<GxScene*>(m_pScenesStack->lastObject());
  m_bSendCleanupToScene = false;
}

void GxDirector::end() { m_bPurgeDirectorInNextLoop = true; }

void GxDirector::pause() {
  if (m_bPaused) return;
  m_dOldAnimationInterval = m_dAnimationInterval;
  setAnimationInterval(kPausedAnimationInterval);
  m_bPaused = true;
}

void GxDirector::resume() {
  if (!m_bPaused) return;
  setAnimationInterval(m_dOldAnimationInterval);
  m_lastUpdate = now();
  m_bPaused = false;
  m_fDeltaTime = 0;
}

void GxDirector::setNotificationNode(GxNode* node) {
  if (node == m_pNotificationNode) return;
  GX_SAFE_RETAIN(node);
  GX_SAFE_RELEASE(m_pNotificationNode);
  m_pNotificationNode = node;
}

void GxDirector::setContentScaleFactor(float scaleFactor) {
  if (scaleFactor != m_fContentScaleFactor) m_fContentScaleFactor = scaleFactor;
}

GxSize GxDirector::getWinSizeInPixels() const {
  return GxSize(m_obWinSizeInPoints.width * m_fContentScaleFactor, m_obWinSizeInPoints.height * m_fContentScaleFactor);
}

void GxDirector::queueOnGLThread(std::function<void()> function) {
  std::lock_guard<std::mutex> lock(m_queueMutex);
  m_pBackQueue->push_back(std::move(function));
}

void GxDirector::runOnGLThread(GxSelector* selector) {
  if (!selector) return;
  selector->retain();
  queueOnGLThread([selector] {
    selector->execute();
    selector->release();
  });
}

void GxDirector::setClock(GxClock clock) { m_clock = std::move(clock); }

GxTimeValue GxDirector::now() const { return m_clock ? m_clock() : wallClock(); }

void GxDirector::calculateDeltaTime() {
  const GxTimeValue current = now();
  m_fDeltaTime = static_cast<float>(current.seconds - m_lastUpdate.seconds) +
                 static_cast<float>(current.microseconds - m_lastUpdate.microseconds) / 1000000.0f;
  if (m_fDeltaTime < 0) m_fDeltaTime = 0;
  m_lastUpdate = current;
}

void GxDirector::drawScene() {
  calculateDeltaTime();

  if (!m_bPaused) {
    {
      std::lock_guard<std::mutex> lock(m_queueMutex);
      std::swap(m_pFrontQueue, m_pBackQueue);
    }
    // Runs without the lock, so a queued function may queue more work for the next frame.
    for (auto& function : *m_pFrontQueue) function();
    while (!m_pFrontQueue->empty()) m_pFrontQueue->pop_back();
    m_pScheduler->update(m_fDeltaTime);
  }

  clearFrame();

  if (m_pNextScene) setNextScene();

  mxGLPushMatrix();
  if (m_pRunningScene) m_pRunningScene->visit();
  if (m_pNotificationNode) m_pNotificationNode->visit();
  if (m_bDisplayStats) showStats();
  mxGLPopMatrix();

  ++m_uTotalFrames;

  presentFrame();

  if (m_bDisplayStats) {
    const GxTimeValue current = now();
    m_fSecondsPerFrame = static_cast<float>(current.seconds - m_lastUpdate.seconds) +
                         static_cast<float>(current.microseconds - m_lastUpdate.microseconds) / 1000000.0f;
  }
}

void GxDirector::setNextScene() {
  // A transition makes the exit and enter calls of the scenes it stands between.
  const bool runningIsTransition = dynamic_cast<GxTransitionScene*>(m_pRunningScene) != nullptr;
  const bool nextIsTransition = dynamic_cast<GxTransitionScene*>(m_pNextScene) != nullptr;
  if (m_pRunningScene && !nextIsTransition) {
    m_pRunningScene->onExitTransitionStart();
    m_pRunningScene->onExit();
    if (m_bSendCleanupToScene) m_pRunningScene->cleanup();
  }
  if (m_pRunningScene) m_pRunningScene->release();
  m_pRunningScene = m_pNextScene;
  m_pNextScene->retain();
  m_pNextScene = nullptr;
  if (!runningIsTransition && m_pRunningScene) {
    m_pRunningScene->onEnter();
    m_pRunningScene->onEnterTransitionFinish();
  }
}

void GxDirector::purgeDirector() {
  m_pScheduler->unscheduleAll();
  if (m_pTouchDispatcher) m_pTouchDispatcher->removeAllDelegates();
  if (m_pRunningScene) {
    m_pRunningScene->onExitTransitionStart();
    m_pRunningScene->onExit();
    m_pRunningScene->cleanup();
    m_pRunningScene->release();
  }
  m_pRunningScene = nullptr;
  m_pNextScene = nullptr;
  m_pScenesStack->removeAllObjects();
  stopAnimation();
  releaseStatsLabels();
  purgeSharedState();
  release();
}

void GxDisplayLinkDirector::setAnimationInterval(double seconds) {
  m_dAnimationInterval = seconds;
  if (!m_bInvalid) {
    stopAnimation();
    startAnimation();
  }
}

void GxDisplayLinkDirector::stopAnimation() { m_bInvalid = true; }

void GxDisplayLinkDirector::startAnimation() {
  m_lastUpdate = now();
  m_bInvalid = false;
  GxDirectorCaller::sharedDirectorCaller()->setAnimationInterval(m_dAnimationInterval);
}

void GxDisplayLinkDirector::mainLoop() {
  if (m_bPurgeDirectorInNextLoop) {
    m_bPurgeDirectorInNextLoop = false;
    purgeDirector();
    return;
  }
  if (m_bInvalid) return;
  drawScene();
  GxAutoreleasePoolStack::sharedStack()->pop();
}

}  // namespace gx
