/*
 * Runs the hand-over between two scenes. Initialising retains both, entering starts the in scene
 * and turns touches off, and finish() schedules the replacement. Leaving then ends the out scene
 * and turns touches on again. Subclasses add their animation in onEnter() and must end it with
 * finish(), since that is what leads to the switch.
 */
#include "transitions/GxTransitionScene.h"

#include "GxDirector.h"
#include "base/GxLog.h"
#include "input/GxTouchDispatcher.h"
#include "math/GxCamera.h"
#include "misc_nodes/GxRenderTexture.h"
#include "sprite_nodes/GxSprite.h"

namespace gx {

namespace {

// Undoes what an animation may have left behind, so a scene used again starts from its plain
// placement.
void resetScene(GxScene* scene, bool visible) {
  scene->setVisible(visible);
  scene->setPosition(GxPoint(0, 0));
  scene->setScale(1.0f);
  scene->setRotation(0.0f);
  scene->getCamera()->restore();
}

void setTouchDispatch(bool dispatch) {
  if (GxTouchDispatcher* touch = GxDirector::sharedDirector()->getTouchDispatcher()) touch->setDispatchEvents(dispatch);
}

}  // namespace

GxTransitionScene::~GxTransitionScene() {
  GX_SAFE_RELEASE(m_inScene);
  GX_SAFE_RELEASE(m_outScene);
}

GxTransitionScene* GxTransitionScene::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionScene>(duration, scene);
}

bool GxTransitionScene::initWithDuration(float duration, GxScene* scene) {
  GX_ASSERT(scene != nullptr, "Argument scene must be non-nil");
  if (!scene || !GxScene::init()) return false;
  m_duration = duration;
  m_inScene = scene;
  m_inScene->retain();
  m_outScene = GxDirector::sharedDirector()->getRunningScene();
  if (!m_outScene) {
    // An empty scene stands in when nothing is running, so the other methods can use m_outScene
    // without a null check. Its reference from new is the one the destructor releases; a running
    // scene needs the retain below instead.
    m_outScene = new GxScene();
    m_outScene->init();
  } else {
    m_outScene->retain();
  }
  GX_ASSERT(m_inScene != m_outScene, "Incoming scene must be different from the outgoing scene");
  // A virtual call that reaches the subclass, because gxCreateTransition() initialises only after
  // construction is complete.
  sceneOrder();
  return true;
}

void GxTransitionScene::sceneOrder() { m_isInSceneOnTop = true; }

void GxTransitionScene::draw() {
  GxScene::draw();
  if (m_isInSceneOnTop) {
    // The scene visited last covers the other.
    m_outScene->visit();
    m_inScene->visit();
  } else {
    m_inScene->visit();
    m_outScene->visit();
  }
}

void GxTransitionScene::finish() {
  resetScene(m_inScene, true);
  resetScene(m_outScene, false);
  // An interval of 0 means the next scheduler pass. The switch therefore does not happen inside
  // the action callback that called finish().
  schedule(GX_SCHEDULE_SELECTOR(GxTransitionScene::setNewScene), 0);
}

void GxTransitionScene::setNewScene(float) {
  // Unscheduled first so that the replacement is requested only once.
  unschedule(GX_SCHEDULE_SELECTOR(GxTransitionScene::setNewScene));
  GxDirector* director = GxDirector::sharedDirector();
  // Kept for cleanup(), which passes the call on to the out scene only if this was set.
  m_isSendCleanupToScene = director->isSendCleanupToScene();
  director->replaceScene(m_inScene);
  // Reverts the hiding done by finish(), so the out scene is visible if it is shown again later.
  m_outScene->setVisible(true);
}

void GxTransitionScene::hideOutShowIn() {
  m_inScene->setVisible(true);
  m_outScene->setVisible(false);
}

void GxTransitionScene::onEnter() {
  GxScene::onEnter();
  setTouchDispatch(false);
  // The out scene is told that it is leaving before the in scene enters; its own onExit() waits
  // until this transition exits.
  m_outScene->onExitTransitionStart();
  m_inScene->onEnter();
}

void GxTransitionScene::onExit() {
  GxScene::onExit();
  setTouchDispatch(true);
  m_outScene->onExit();
  m_inScene->onEnterTransitionFinish();
}

void GxTransitionScene::cleanup() {
  GxScene::cleanup();
  if (m_isSendCleanupToScene) m_outScene->cleanup();
}

GxTransitionSceneOriented* GxTransitionSceneOriented::create(float duration, GxScene* scene,
                                                             GxTransitionOrientation orientation) {
  return gxCreateTransition<GxTransitionSceneOriented>(duration, scene, orientation);
}

bool GxTransitionSceneOriented::initWithDuration(float duration, GxScene* scene, GxTransitionOrientation orientation) {
  // The base must succeed first, as it takes hold of both scenes.
  if (!GxTransitionScene::initWithDuration(duration, scene)) return false;
  m_orientation = orientation;
  return true;
}

GxRenderTexture* gxWindowSnapshot(GxScene* scene, bool clearToBlack) {
  const GxSize s = GxDirector::sharedDirector()->getWinSize();
  GxRenderTexture* texture = GxRenderTexture::create(int(s.width), int(s.height));
  if (!texture) return nullptr;
  texture->getSprite()->setAnchorPoint(GxPoint(0.5f, 0.5f));
  texture->setPosition(GxPoint(s.width / 2, s.height / 2));
  texture->setAnchorPoint(GxPoint(0.5f, 0.5f));
  // Clearing comes before begin() so that it cannot wipe what the scene draws.
  if (clearToBlack) texture->clear(0, 0, 0, 1);
  texture->begin();
  // Everything the scene draws between begin() and end() goes into the texture instead of the
  // window.
  scene->visit();
  texture->end();
  return texture;
}

}  // namespace gx
