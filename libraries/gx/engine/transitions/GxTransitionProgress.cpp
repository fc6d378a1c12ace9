/*
 * Animates a progress timer that shows a snapshot of one scene above the live scenes. The shared
 * onEnter() asks setupTransition() which scene to capture and which percentages to run between,
 * then asks the variant for its timer. Most of the variants differ only in the timer they build;
 * the one that reveals the in scene also replaces the setup. A timer's starting percentage has to
 * match m_from, because the two are set in different methods.
 */
#include "transitions/GxTransitionProgress.h"

#include "GxDirector.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionProgress.h"
#include "actions/GxCallFunc.h"
#include "base/GxLog.h"
#include "effects/GxProgressTimer.h"
#include "misc_nodes/GxRenderTexture.h"
#include "sprite_nodes/GxSprite.h"

namespace gx {

namespace {

// A timer of the snapshot's sprite, centred on the window.
GxProgressTimer* centredTimer(GxRenderTexture* texture, GxProgressTimerType type, float percentage) {
  const GxSize s = GxDirector::sharedDirector()->getWinSize();
  GxProgressTimer* node = GxProgressTimer::create(texture->getSprite());
  // A rendered texture holds its rows bottom up, so the sprite is flipped to stand upright.
  node->getSprite()->setFlipY(true);
  node->setType(type);
  node->setPercentage(percentage);
  node->setPosition(GxPoint(s.width / 2, s.height / 2));
  node->setAnchorPoint(GxPoint(0.5f, 0.5f));
  return node;
}

// The rate says which dimensions follow the percentage: (1, 0) changes only the width, (0, 1) only
// the height and (1, 1) both. The midpoint is the point, in fractions of the sprite, that the bar
// shrinks towards or grows from.
GxProgressTimer* barTimer(GxRenderTexture* texture, const GxPoint& midpoint, const GxPoint& rate, float percentage) {
  GxProgressTimer* node = centredTimer(texture, kGxProgressTimerTypeBar, percentage);
  node->setMidpoint(midpoint);
  node->setBarChangeRate(rate);
  return node;
}

}  // namespace

GxTransitionProgress* GxTransitionProgress::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionProgress>(duration, scene);
}

void GxTransitionProgress::sceneOrder() { m_isInSceneOnTop = false; }

void GxTransitionProgress::setupTransition() {
  // The default suits variants that remove the out scene: its snapshot starts whole at 100 and is
  // gone at 0.
  m_sceneToBeModified = m_outScene;
  m_from = 100;
  m_to = 0;
}

GxProgressTimer* GxTransitionProgress::progressTimerNodeWithRenderTexture(GxRenderTexture*) {
  GX_ASSERT(false, "override me - abstract class");
  // Where the assertion is compiled out, the null makes onEnter() finish at once.
  return nullptr;
}

void GxTransitionProgress::onEnter() {
  GxTransitionScene::onEnter();
  // Must run before the capture, as it sets the scene, m_from and m_to used below.
  setupTransition();
  // The black background makes the snapshot opaque, so the live scene does not show through its
  // empty areas.
  GxRenderTexture* texture = gxWindowSnapshot(m_sceneToBeModified, true);
  // Without a snapshot or a timer there is nothing to animate: go straight to the in scene.
  GxProgressTimer* node = nullptr;
  if (texture) {
    // Done after the capture, because a hidden scene would leave the snapshot empty. With the live
    // out scene hidden, the wiped parts uncover the in scene. When the in scene is the one
    // captured, the out scene stays visible behind the growing picture.
    if (m_sceneToBeModified == m_outScene) hideOutShowIn();
    node = progressTimerNodeWithRenderTexture(texture);
  }
  if (!node) {
    finish();
    return;
  }
  node->runAction(GxSequence::create(GxProgressFromTo::create(m_duration, m_from, m_to),
                                     GxCallFunc::create(this, GX_CALLFUNC_SELECTOR(GxTransitionScene::finish)),
                                     nullptr));
  // The z order of 2 places the timer above the two scenes, which this node paints in its own
  // draw().
  addChild(node, 2, kGxSceneRadial);
}

void GxTransitionProgress::onExit() {
  removeChildByTag(kGxSceneRadial, true);
  GxTransitionScene::onExit();
}

GxTransitionProgressRadialCCW* GxTransitionProgressRadialCCW::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionProgressRadialCCW>(duration, scene);
}

GxProgressTimer* GxTransitionProgressRadialCCW::progressTimerNodeWithRenderTexture(GxRenderTexture* texture) {
  GxProgressTimer* node = centredTimer(texture, kGxProgressTimerTypeRadial, 100);
  // This flag is the only difference between the two radial variants.
  node->setReverseDirection(false);
  return node;
}

GxTransitionProgressRadialCW* GxTransitionProgressRadialCW::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionProgressRadialCW>(duration, scene);
}

GxProgressTimer* GxTransitionProgressRadialCW::progressTimerNodeWithRenderTexture(GxRenderTexture* texture) {
  GxProgressTimer* node = centredTimer(texture, kGxProgressTimerTypeRadial, 100);
  node->setReverseDirection(true);
  return node;
}

GxTransitionProgressHorizontal* GxTransitionProgressHorizontal::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionProgressHorizontal>(duration, scene);
}

GxProgressTimer* GxTransitionProgressHorizontal::progressTimerNodeWithRenderTexture(GxRenderTexture* texture) {
  // The midpoint lies on the right edge and only the width changes, so the picture shrinks towards
  // the right.
  return barTimer(texture, GxPoint(1, 0), GxPoint(1, 0), 100);
}

GxTransitionProgressVertical* GxTransitionProgressVertical::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionProgressVertical>(duration, scene);
}

GxProgressTimer* GxTransitionProgressVertical::progressTimerNodeWithRenderTexture(GxRenderTexture* texture) {
  return barTimer(texture, GxPoint(0, 0), GxPoint(0, 1), 100);
}

GxTransitionProgressInOut* GxTransitionProgressInOut::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionProgressInOut>(duration, scene);
}

// Reverses the default: the in scene is captured and its picture grows from nothing to full size.
void GxTransitionProgressInOut::setupTransition() {
  m_sceneToBeModified = m_inScene;
  m_from = 0;
  m_to = 100;
}

GxProgressTimer* GxTransitionProgressInOut::progressTimerNodeWithRenderTexture(GxRenderTexture* texture) {
  // Starts at 0 to match m_from; any other value could flash the in scene before the action's
  // first step.
  return barTimer(texture, GxPoint(0.5f, 0.5f), GxPoint(1, 1), 0);
}

GxTransitionProgressOutIn* GxTransitionProgressOutIn::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionProgressOutIn>(duration, scene);
}

GxProgressTimer* GxTransitionProgressOutIn::progressTimerNodeWithRenderTexture(GxRenderTexture* texture) {
  // Keeps the inherited run from 100 to 0, so the timer starts full and closes on the centre from
  // all sides.
  return barTimer(texture, GxPoint(0.5f, 0.5f), GxPoint(1, 1), 100);
}

}  // namespace gx
