/*
 * Drives the frame loop and the scene stack. mainLoop either carries out a purge requested by
 * end() or, unless the link is stopped, draws one frame and then drains the autorelease pool. The
 * stack operations only edit m_scenesStack and record m_nextScene and m_sendCleanupToScene;
 * drawScene makes the switch later through setNextScene, so callbacks can ask for a new scene
 * while the old one is still in use. Within a frame the order is time step, queued functions,
 * scheduler, scene switch, drawing, present. init must have run first, since it creates the stack,
 * scheduler and action manager that the rest uses without checks.
 */
#include "GxDirector.h"

#include <sys/time.h>

#include "actions/GxActionManager.h"
#include "base/GxArray.h"
#include "base/GxAutoreleasePool.h"
#include "base/GxLog.h"
#include "base/GxSharedPtr.h"
#include "input/GxKeypadDispatcher.h"
#include "input/GxTouchDispatcher.h"
#include "math/mxMatrixStack.h"
#include "nodes/GxScene.h"
#include "platform/linux/GxApplication.h"
#include "platform/linux/GxDirectorCaller.h"
#include "platform/linux/GxFrameClock.h"
#include "scheduling/GxScheduler.h"
#include "transitions/GxTransitionScene.h"
#include "shaders/GxQuadBatch.h"
#include "textures/GxTextureCache.h"

namespace gx {

namespace {

GxDisplayLinkDirector* g_sharedDirector = nullptr;

// 1 / 0.25 = 4 passes a second: the scene is still redrawn while paused, only less often.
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
    // The global is set before init runs, so anything init calls that asks for the shared director
    // gets this object instead of creating a second one.
    g_sharedDirector = new GxDisplayLinkDirector();
    g_sharedDirector->init();
  }
  return g_sharedDirector;
}

// Unlike sharedDirector, this does not create the director, so it can be asked before startup or
// after teardown.
bool GxDirector::sharedDirectorHasScheduler() { return g_sharedDirector && g_sharedDirector->getScheduler(); }

bool GxDirector::init() {
  setDefaultValues();
  m_scenesStack = GxArray::createWithCapacity(15);
  // This reference belongs to the director and is given back in the destructor.
  m_scenesStack->retain();
  m_scheduler = new GxScheduler();
  m_actionManager = new GxActionManager();
  // Actions advance from inside m_scheduler->update, which is why drawScene has no separate call
  // for the action manager. A scheduler installed later through setScheduler does not get this
  // registration from the setter.
  m_scheduler->scheduleUpdateForTarget(m_actionManager, kGxSchedulerPrioritySystem, false);
  initGL();
  GxAutoreleasePoolStack::sharedStack()->push();
  return true;
}

GxDirector::~GxDirector() {
  engineLog("gx: deallocing GxDirector %p", static_cast<void*>(this));
  // What the pools hold goes first, while the scheduler and the dispatchers that its
  // destructors may reach for are still here.
  GxAutoreleasePoolStack::sharedStack()->clearAll();
  GX_SAFE_RELEASE(m_runningScene);
  GX_SAFE_RELEASE(m_notificationNode);
  GX_SAFE_RELEASE(m_scenesStack);
  GX_SAFE_RELEASE(m_scheduler);
  GX_SAFE_RELEASE(m_actionManager);
  releaseStatsLabels();
  releaseGL();
  GxAutoreleasePoolStack::sharedStack()->pop();
  GxAutoreleasePoolStack::purgeSharedStack();
  // Clearing the global lets a later sharedDirector call build a fresh director instead of
  // returning a dead pointer.
  if (g_sharedDirector == this) g_sharedDirector = nullptr;
}

GxScheduler* GxDirector::getScheduler() { return m_scheduler; }

void GxDirector::setScheduler(GxScheduler* scheduler) {
  if (scheduler == m_scheduler) return;
  // The new object is retained before the old one is released, in case the old one holds the last
  // other reference to it.
  GX_SAFE_RETAIN(scheduler);
  GX_SAFE_RELEASE(m_scheduler);
  m_scheduler = scheduler;
}

GxActionManager* GxDirector::getActionManager() { return m_actionManager; }

void GxDirector::setActionManager(GxActionManager* actionManager) {
  if (actionManager == m_actionManager) return;
  GX_SAFE_RETAIN(actionManager);
  GX_SAFE_RELEASE(m_actionManager);
  m_actionManager = actionManager;
}

GxTouchDispatcher* GxDirector::getTouchDispatcher() { return m_touchDispatcher; }
GxKeypadDispatcher* GxDirector::getKeypadDispatcher() { return m_keypadDispatcher; }
float GxDirector::getDeltaTime() { return m_deltaTime; }

// Nothing is entered here: the scene waits in m_nextScene until the first drawn frame.
// startAnimation resets m_lastUpdate, so the time spent loading before this call stays out of the
// first step.
void GxDirector::runWithScene(GxScene* scene) {
  GX_ASSERT(scene, "Argument must be non-nil");
  GX_ASSERT(m_runningScene == nullptr, "m_runningScene should be null");
  if (!scene) return;
  pushScene(scene);
  startAnimation();
}

void GxDirector::pushScene(GxScene* scene) {
  GX_ASSERT(scene, "the scene should not null");
  if (!scene) return;
  // The covered scene stays in the stack and will be shown again, so it gets its exit calls but no
  // cleanup.
  m_sendCleanupToScene = false;
  m_scenesStack->addObject(scene);
  m_nextScene = scene;
}

void GxDirector::replaceScene(GxScene* scene) {
  GX_ASSERT(m_runningScene, "Use runWithScene: instead to start the director");
  GX_ASSERT(scene, "the scene should not be null");
  if (!scene) return;
  const unsigned int count = m_scenesStack->count();
  m_sendCleanupToScene = true;
  if (count == 0) {
    m_scenesStack->addObject(scene);
  } else {
    // The top entry is swapped in place and the depth stays the same: [A, B] replaced with C
    // becomes [A, C], and a later pop returns to A. The outgoing scene lives on through the
    // reference in m_runningScene until setNextScene releases it.
    m_scenesStack->replaceObjectAtIndex(count - 1, scene);
  }
  m_nextScene = scene;
}

void GxDirector::popScene() {
  GX_ASSERT(m_runningScene, "running scene should not null");
  if (m_scenesStack->count() == 0) return;
  m_scenesStack->removeLastObject();
  if (m_scenesStack->count() == 0) {
    end();
  } else {
    // With [A, B], B has left the stack and A becomes next. B will not come back, so the switch
    // has to clean it up as well.
    m_sendCleanupToScene = true;
    m_nextScene = static_cast<GxScene*>(m_scenesStack->lastObject());
  }
}

GxScene* GxDirector::getPreviousScene() const {
  const unsigned int count = m_scenesStack ? m_scenesStack->count() : 0;
  return count < 2 ? nullptr : static_cast<GxScene*>(m_scenesStack->objectAtIndex(count - 2));
}

void GxDirector::popToRootScene() { popToSceneStackLevel(1); }

// Keeps the lowest `level` scenes: with four in the stack and level 2, the fourth and third are
// removed and the second becomes next. Level 0 ends the director, and a level at or above the
// current depth changes nothing.
void GxDirector::popToSceneStackLevel(int level) {
  GX_ASSERT(m_runningScene, "A running Scene is needed");
  if (level == 0) {
    end();
    return;
  }
  const int count = static_cast<int>(m_scenesStack->count());
  if (level >= count) return;
  while (static_cast<int>(m_scenesStack->count()) > level) {
    auto* current = static_cast<GxScene*>(m_scenesStack->lastObject());
    // Scenes further down are normally off the stage and had their exit calls when they were
    // covered, so only a running one gets them here.
    if (current->isRunning()) {
      current->onExitTransitionStart();
      current->onExit();
    }
    current->cleanup();
    m_scenesStack->removeLastObject();
  }
  m_nextScene = static_cast<GxScene*>(m_scenesStack->lastObject());
  // Each removed scene was cleaned up in the loop, so setNextScene must not do it again.
  m_sendCleanupToScene = false;
}

void GxDirector::end() { m_purgeDirectorInNextLoop = true; }

void GxDirector::pause() {
  // A second pause must stop here, or it would save the slow paused interval as the one to go back
  // to.
  if (m_paused) return;
  m_oldAnimationInterval = m_animationInterval;
  setAnimationInterval(kPausedAnimationInterval);
  m_paused = true;
}

void GxDirector::resume() {
  if (!m_paused) return;
  setAnimationInterval(m_oldAnimationInterval);
  // Restarting the clock keeps the time since the last paused frame, up to about a quarter of a
  // second, out of the next step.
  m_lastUpdate = now();
  m_paused = false;
  m_deltaTime = 0;
}

void GxDirector::setNotificationNode(GxNode* node) {
  if (node == m_notificationNode) return;
  GX_SAFE_RETAIN(node);
  GX_SAFE_RELEASE(m_notificationNode);
  m_notificationNode = node;
}

void GxDirector::setContentScaleFactor(float scaleFactor) {
  if (scaleFactor != m_contentScaleFactor) m_contentScaleFactor = scaleFactor;
}

GxSize GxDirector::getWinSizeInPixels() const {
  return GxSize(m_winSizeInPoints.width * m_contentScaleFactor, m_winSizeInPoints.height * m_contentScaleFactor);
}

void GxDirector::queueOnGLThread(std::function<void()> function) {
  // drawScene takes the same lock only to swap the two queues, so a caller on another thread does
  // not wait for queued functions to run.
  std::lock_guard<std::mutex> lock(m_queueMutex);
  m_backQueue->push_back(std::move(function));
}

void GxDirector::runOnGLThread(GxSelector* selector) {
  if (!selector) return;
  // Held by the queued call, so that a director that ends before running it lets it go too.
  queueOnGLThread([held = gxShared(selector)] { held->execute(); });
}

void GxDirector::setClock(GxClock clock) { m_clock = std::move(clock); }

GxTimeValue GxDirector::now() const { return m_clock ? m_clock() : wallClock(); }

void GxDirector::calculateDeltaTime() {
  const GxTimeValue current = now();
  // The microsecond difference may be negative and still adds up: from 10 s 900000 us to 11 s
  // 100000 us gives 1 - 0.8 = 0.2 s.
  m_deltaTime = static_cast<float>(current.seconds - m_lastUpdate.seconds) +
                 static_cast<float>(current.microseconds - m_lastUpdate.microseconds) / 1000000.0f;
  // A wall clock set back would give a negative step. That frame counts as zero, and since
  // m_lastUpdate takes the new time anyway, the next step is normal again.
  if (m_deltaTime < 0) m_deltaTime = 0;
  m_lastUpdate = current;
}

void GxDirector::drawScene() {
  calculateDeltaTime();
  // Textures loaded ahead but not yet drawn go up one a frame after the first, so that none
  // waits for the frame that first shows it.
  if (m_totalFrames > 0) GxTextureCache::sharedTextureCache()->uploadPendingTextures(1);

  if (!m_paused) {
    {
      std::lock_guard<std::mutex> lock(m_queueMutex);
      std::swap(m_frontQueue, m_backQueue);
    }
    // Runs without the lock, so a queued function may queue more work for the next frame.
    for (auto& function : *m_frontQueue) function();
    while (!m_frontQueue->empty()) m_frontQueue->pop_back();
    // Runs after the queue, so what queued functions change is already seen by this frame's
    // update.
    m_scheduler->update(m_deltaTime);
  }

  // Scene switches and the frame count go on without drawing: game logic relies on the enter and
  // exit calls, and the program clock is computed from m_totalFrames.
  if (m_drawingSkipped) {
    if (m_nextScene) setNextScene();
    ++m_totalFrames;
    return;
  }

  clearFrame();

  // Done after the update, so a scene requested by this frame's callbacks is already the one drawn
  // below.
  if (m_nextScene) setNextScene();

  // Paired with the pop below, so transforms applied while visiting do not carry over into the
  // next frame.
  mxGLPushMatrix();
  if (m_runningScene) m_runningScene->visit();
  if (m_notificationNode) m_notificationNode->visit();
  // The statistics count the frame's draw calls, collected sprites included.
  gxFlushQuadBatch();
  if (m_displayStats) showStats();
  mxGLPopMatrix();

  ++m_totalFrames;

  presentFrame();

  if (m_displayStats) {
    // m_lastUpdate was taken at the start of this frame, so the difference is the time spent
    // working and presenting, not the gap between frames. showStats prints it in a later frame.
    const GxTimeValue current = now();
    m_secondsPerFrame = static_cast<float>(current.seconds - m_lastUpdate.seconds) +
                         static_cast<float>(current.microseconds - m_lastUpdate.microseconds) / 1000000.0f;
  }
}

// Needs a non-null m_nextScene, which both callers check. For a push of B over A, A gets its exit
// calls and stays alive in the stack, then B is entered. For a replace, A is also cleaned up
// before its reference is dropped. When the next scene is a transition, A gets no exit calls here,
// and when a transition has just ended, the new scene gets no enter calls here.
void GxDirector::setNextScene() {
  // A transition makes the exit and enter calls of the scenes it stands between.
  const bool runningIsTransition = dynamic_cast<GxTransitionScene*>(m_runningScene) != nullptr;
  const bool nextIsTransition = dynamic_cast<GxTransitionScene*>(m_nextScene) != nullptr;
  // A scene popped by popToSceneStackLevel has had its exit calls already.
  if (m_runningScene && !nextIsTransition && m_runningScene->isRunning()) {
    m_runningScene->onExitTransitionStart();
    m_runningScene->onExit();
    if (m_sendCleanupToScene) m_runningScene->cleanup();
  }
  if (m_runningScene) m_runningScene->release();
  m_runningScene = m_nextScene;
  m_nextScene->retain();
  m_nextScene = nullptr;
  if (!runningIsTransition && m_runningScene) {
    m_runningScene->onEnter();
    m_runningScene->onEnterTransitionFinish();
  }
}

void GxDirector::purgeDirector() {
  // Timers stop first, so no scheduled callback can run against scenes that are being torn down.
  m_scheduler->unscheduleAll();
  if (m_touchDispatcher) m_touchDispatcher->removeAllDelegates();
  if (m_keypadDispatcher) m_keypadDispatcher->removeAllDelegates();
  if (m_runningScene) {
    m_runningScene->onExitTransitionStart();
    m_runningScene->onExit();
    m_runningScene->cleanup();
    m_runningScene->release();
  }
  m_runningScene = nullptr;
  m_nextScene = nullptr;
  m_scenesStack->removeAllObjects();
  // Nodes off the stage (an overlay kept by a manager) may still run actions: the manager holds
  // them and they hold the manager, which would keep both, and this director, alive for good.
  if (m_actionManager) m_actionManager->removeAllActions();
  stopAnimation();
  // The labels use a cached texture, so they go before purgeSharedState empties the texture cache.
  releaseStatsLabels();
  purgeSharedState();
  // This may destroy the object, so no member may be touched afterwards; mainLoop returns straight
  // after the call.
  release();
}

void GxDisplayLinkDirector::setAnimationInterval(double seconds) {
  m_animationInterval = seconds;
  // Restarting is what passes the new interval to the frame driver. While stopped, the value is
  // only stored and the next startAnimation delivers it.
  if (!m_invalid) {
    stopAnimation();
    startAnimation();
  }
}

void GxDisplayLinkDirector::stopAnimation() { m_invalid = true; }

void GxDisplayLinkDirector::startAnimation() {
  // Time spent stopped must not show up as one large step in the first frame.
  m_lastUpdate = now();
  m_invalid = false;
  // Through the application when there is one: it may rebuild the frame driver its own way.
  if (GxApplication* application = GxApplication::sharedApplication()) {
    application->setAnimationInterval(m_animationInterval);
  } else {
    GxDirectorCaller::sharedDirectorCaller()->setAnimationInterval(m_animationInterval);
  }
}

void GxDisplayLinkDirector::mainLoop() {
  // Checked before m_invalid, so end() still takes effect when the animation is stopped.
  if (m_purgeDirectorInNextLoop) {
    // Cleared before the purge, because the object may no longer exist after it.
    m_purgeDirectorInNextLoop = false;
    purgeDirector();
    return;
  }
  if (m_invalid) return;
  drawScene();
  // Objects autoreleased while the frame was updated and drawn stay valid until this point.
  GxAutoreleasePoolStack::sharedStack()->pop();
}

}  // namespace gx
