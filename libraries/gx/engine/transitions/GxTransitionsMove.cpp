/*
 * Replaces one scene with another by moving, scaling or spinning the scene nodes as wholes. Each
 * onEnter runs the base class, puts the scenes in their starting state, then starts their actions,
 * and one of the sequences ends by calling finish on the transition. The move and slide families
 * keep onEnter and the easing in their left-hand class; the other directions override the starting
 * position and, for slides, the movement and the scene order as well. Starting position and
 * movement must therefore agree, or the in scene doesn't come to rest at the origin.
 */
#include "transitions/GxTransitionsMove.h"

#include "GxDirector.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionTransform.h"
#include "actions/GxCallFunc.h"

namespace gx {

namespace {

// Asked of the director at each use, so positions and distances follow its current size.
GxSize winSize() { return GxDirector::sharedDirector()->getWinSize(); }

GxCallFunc* finishCallTransitionsMove(GxTransitionScene* transition) {
  return GxCallFunc::create(transition, GX_CALLFUNC_SELECTOR(GxTransitionScene::finish));
}

// Slides stop half a point short so the two scenes share no seam of empty pixels.
constexpr float kSlideGap = 0.5f;

}  // namespace

GxTransitionRotoZoom* GxTransitionRotoZoom::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionRotoZoom>(duration, scene);
}

void GxTransitionRotoZoom::onEnter() {
  GxTransitionScene::onEnter();
  // A tiny scale rather than zero, because the in scene's growth is a multiplication: undoing the
  // out scene's scaling by 0.001 takes it from 0.001 to 1.
  m_inScene->setScale(0.001f);
  m_outScene->setScale(1.0f);
  m_inScene->setAnchorPoint(GxPoint(0.5f, 0.5f));
  m_outScene->setAnchorPoint(GxPoint(0.5f, 0.5f));
  // One action serves both scenes. Forwards it shrinks and spins two turns, then waits; reversed
  // it waits first, then grows and spins back. With a duration of 2 the out scene moves from 0 to
  // 1 and the in scene from 1 to 2.
  GxActionInterval* rotoZoom =
      GxSequence::create(GxSpawn::create(GxScaleBy::create(m_duration / 2, 0.001f),
                                         GxRotateBy::create(m_duration / 2, 360 * 2), nullptr),
                         GxDelayTime::create(m_duration / 2), nullptr);
  m_outScene->runAction(rotoZoom);
  m_inScene->runAction(GxSequence::create(rotoZoom->reverse(), finishCallTransitionsMove(this), nullptr));
}

GxTransitionJumpZoom* GxTransitionJumpZoom::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionJumpZoom>(duration, scene);
}

void GxTransitionJumpZoom::onEnter() {
  GxTransitionScene::onEnter();
  const GxSize s = winSize();
  m_inScene->setScale(0.5f);
  // One window width to the right, exactly the distance the jump covers leftwards, so the in scene
  // lands at x = 0.
  m_inScene->setPosition(GxPoint(s.width, 0));
  m_inScene->setAnchorPoint(GxPoint(0.5f, 0.5f));
  m_outScene->setAnchorPoint(GxPoint(0.5f, 0.5f));
  // For a width of 960 this is two hops, each 240 high, covering 960 to the left in a quarter of
  // the duration.
  GxActionInterval* jump = GxJumpBy::create(m_duration / 4, GxPoint(-s.width, 0), s.width / 4, 2);
  GxActionInterval* scaleIn = GxScaleTo::create(m_duration / 4, 1.0f);
  GxActionInterval* scaleOut = GxScaleTo::create(m_duration / 4, 0.5f);
  m_outScene->runAction(GxSequence::create(scaleOut, jump, nullptr));
  // The wait of half the duration covers the out scene's shrink and jump, a quarter each. The in
  // scene then jumps and grows, again a quarter each, which fills the whole duration before
  // finish. It jumps with a copy because the original action is already in the out scene's
  // sequence; gxAutorelease gives up the reference that copy returned.
  m_inScene->runAction(GxSequence::create(GxDelayTime::create(m_duration / 2),
                                           gxAutorelease(static_cast<GxActionInterval*>(jump->copy())), scaleIn,
                                           finishCallTransitionsMove(this), nullptr));
}

GxTransitionMoveInL* GxTransitionMoveInL::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionMoveInL>(duration, scene);
}

void GxTransitionMoveInL::onEnter() {
  GxTransitionScene::onEnter();
  initScenes();
  // Only the in scene moves; the out scene stays where it is. The virtual calls let the subclasses
  // change just the start.
  m_inScene->runAction(GxSequence::create(easeActionWithAction(action()), finishCallTransitionsMove(this), nullptr));
}

void GxTransitionMoveInL::initScenes() { m_inScene->setPosition(GxPoint(-winSize().width, 0)); }

// An absolute target, so the same action suits a start on any side of the window.
GxActionInterval* GxTransitionMoveInL::action() { return GxMoveTo::create(m_duration, GxPoint(0, 0)); }

GxActionInterval* GxTransitionMoveInL::easeActionWithAction(GxActionInterval* action) {
  // Starts fast and slows towards the end.
  return GxEaseOut::create(action, 2.0f);
}

GxTransitionMoveInR* GxTransitionMoveInR::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionMoveInR>(duration, scene);
}

void GxTransitionMoveInR::initScenes() { m_inScene->setPosition(GxPoint(winSize().width, 0)); }

GxTransitionMoveInT* GxTransitionMoveInT::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionMoveInT>(duration, scene);
}

void GxTransitionMoveInT::initScenes() { m_inScene->setPosition(GxPoint(0, winSize().height)); }

GxTransitionMoveInB* GxTransitionMoveInB::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionMoveInB>(duration, scene);
}

void GxTransitionMoveInB::initScenes() { m_inScene->setPosition(GxPoint(0, -winSize().height)); }

GxTransitionSlideInL* GxTransitionSlideInL::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionSlideInL>(duration, scene);
}

void GxTransitionSlideInL::onEnter() {
  GxTransitionScene::onEnter();
  initScenes();
  // action() is called once for each scene, since an action instance keeps the state of a single
  // run. Both moves have the same length and easing, so the scenes keep their distance, and finish
  // can hang on either.
  m_inScene->runAction(easeActionWithAction(action()));
  m_outScene->runAction(GxSequence::create(easeActionWithAction(action()), finishCallTransitionsMove(this), nullptr));
}

void GxTransitionSlideInL::sceneOrder() { m_isInSceneOnTop = false; }

// For a width of 960 the in scene starts at -959.5 and moves by 959.5 to end at 0, while the out
// scene goes from 0 to 959.5.
void GxTransitionSlideInL::initScenes() { m_inScene->setPosition(GxPoint(-(winSize().width - kSlideGap), 0)); }

// A relative move, because the two scenes start at different places and must cover the same
// distance.
GxActionInterval* GxTransitionSlideInL::action() {
  return GxMoveBy::create(m_duration, GxPoint(winSize().width - kSlideGap, 0));
}

GxActionInterval* GxTransitionSlideInL::easeActionWithAction(GxActionInterval* action) {
  return GxEaseOut::create(action, 2.0f);
}

GxTransitionSlideInR* GxTransitionSlideInR::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionSlideInR>(duration, scene);
}

void GxTransitionSlideInR::sceneOrder() { m_isInSceneOnTop = true; }

void GxTransitionSlideInR::initScenes() { m_inScene->setPosition(GxPoint(winSize().width - kSlideGap, 0)); }

// Must be the exact opposite of the offset set in initScenes; the same holds for the top and
// bottom variants.
GxActionInterval* GxTransitionSlideInR::action() {
  return GxMoveBy::create(m_duration, GxPoint(-(winSize().width - kSlideGap), 0));
}

GxTransitionSlideInT* GxTransitionSlideInT::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionSlideInT>(duration, scene);
}

void GxTransitionSlideInT::sceneOrder() { m_isInSceneOnTop = false; }

void GxTransitionSlideInT::initScenes() { m_inScene->setPosition(GxPoint(0, winSize().height - kSlideGap)); }

GxActionInterval* GxTransitionSlideInT::action() {
  return GxMoveBy::create(m_duration, GxPoint(0, -(winSize().height - kSlideGap)));
}

GxTransitionSlideInB* GxTransitionSlideInB::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionSlideInB>(duration, scene);
}

void GxTransitionSlideInB::sceneOrder() { m_isInSceneOnTop = true; }

void GxTransitionSlideInB::initScenes() { m_inScene->setPosition(GxPoint(0, -(winSize().height - kSlideGap))); }

GxActionInterval* GxTransitionSlideInB::action() {
  return GxMoveBy::create(m_duration, GxPoint(0, winSize().height - kSlideGap));
}

GxTransitionShrinkGrow* GxTransitionShrinkGrow::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionShrinkGrow>(duration, scene);
}

void GxTransitionShrinkGrow::onEnter() {
  GxTransitionScene::onEnter();
  m_inScene->setScale(0.001f);
  m_outScene->setScale(1.0f);
  // The anchors lie a third of the width in from either side, so the in scene grows from right of
  // centre while the out scene shrinks to the left. The float divisor matters: 2 / 3 in integers
  // would be 0.
  m_inScene->setAnchorPoint(GxPoint(2 / 3.0f, 0.5f));
  m_outScene->setAnchorPoint(GxPoint(1 / 3.0f, 0.5f));
  m_inScene->runAction(easeActionWithAction(GxScaleTo::create(m_duration, 1.0f)));
  m_outScene->runAction(
      GxSequence::create(easeActionWithAction(GxScaleTo::create(m_duration, 0.01f)), finishCallTransitionsMove(this), nullptr));
}

GxActionInterval* GxTransitionShrinkGrow::easeActionWithAction(GxActionInterval* action) {
  return GxEaseOut::create(action, 2.0f);
}

}  // namespace gx
