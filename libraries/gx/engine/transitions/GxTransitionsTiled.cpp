/*
 * Changes scenes through grid effects that cut the picture into tiles, strips or a bending page.
 * Most of the work is choosing which node runs the effect: the tile fades run it on the out scene,
 * with the in scene waiting underneath, the splits run it on the transition itself, and the page
 * turn picks the scene on top. The sequences run the effect, call finish, then stop the grid.
 * Subclasses reuse a parent's onEnter and replace only the method that creates the effect.
 */
#include "transitions/GxTransitionsTiled.h"

#include "GxDirector.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInstant.h"
#include "actions/GxActionPageTurn3D.h"
#include "actions/GxActionTiledGrid.h"
#include "actions/GxCallFunc.h"

namespace gx {

namespace {

// Wraps a parameterless method of the transition as a step that a sequence can run.
GxCallFunc* call(GxTransitionScene* transition, SEL_CallFunc selector) {
  return GxCallFunc::create(transition, selector);
}

// Tiles roughly square: twelve rows, as many columns as the aspect gives.
GxSize tileGridSize() {
  // A 960 by 640 window gives 12 * 960 / 640 = 18 columns. The cast drops fractions, so 1136 by
  // 640 gives 21 rather than 21.3, and the grid keeps whole tiles.
  const GxSize s = GxDirector::sharedDirector()->getWinSize();
  return GxSize(static_cast<float>(static_cast<int>(12.0f * s.width / s.height)), 12);
}

}  // namespace

GxTransitionTurnOffTiles* GxTransitionTurnOffTiles::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionTurnOffTiles>(duration, scene);
}

// The in scene must lie below, since it's seen through the gaps that the vanishing tiles leave in
// the out scene.
void GxTransitionTurnOffTiles::sceneOrder() { m_isInSceneOnTop = false; }

void GxTransitionTurnOffTiles::onEnter() {
  GxTransitionScene::onEnter();
  GxActionInterval* toff = GxTurnOffTiles::create(m_duration, tileGridSize());
  m_outScene->runAction(GxSequence::create(easeActionWithAction(toff),
                                            call(this, GX_CALLFUNC_SELECTOR(GxTransitionScene::finish)),
                                            GxStopGrid::create(), nullptr));
}

// No easing: the action passes through unchanged, so the effect runs at an even pace.
GxActionInterval* GxTransitionTurnOffTiles::easeActionWithAction(GxActionInterval* action) { return action; }

GxTransitionSplitCols* GxTransitionSplitCols::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionSplitCols>(duration, scene);
}

void GxTransitionSplitCols::onEnter() {
  GxTransitionScene::onEnter();
  m_inScene->setVisible(false);
  GxActionInterval* split = action();
  // The split takes half the duration, the scenes are swapped while the strips are apart, and the
  // reversed split closes them over the in scene in the other half. For a duration of 1 the swap
  // comes at 0.5.
  GxActionInterval* seq = GxSequence::create(split, call(this, GX_CALLFUNC_SELECTOR(GxTransitionScene::hideOutShowIn)),
                                             split->reverse(), nullptr);
  // Runs on the transition rather than on one scene, so the same grid effect covers the out scene
  // before the swap and the in scene after it. Easing wraps the whole sequence, not each half,
  // which makes the movement fastest around the swap.
  runAction(GxSequence::create(easeActionWithAction(seq), call(this, GX_CALLFUNC_SELECTOR(GxTransitionScene::finish)),
                               GxStopGrid::create(), nullptr));
}

// Half the duration, because onEnter plays the action once forwards and once reversed. An override
// has to keep to this, or the transition would last longer or shorter than m_duration.
GxActionInterval* GxTransitionSplitCols::action() { return GxSplitCols::create(m_duration / 2.0f, 3); }

GxActionInterval* GxTransitionSplitCols::easeActionWithAction(GxActionInterval* action) {
  return GxEaseInOut::create(action, 3.0f);
}

GxTransitionSplitRows* GxTransitionSplitRows::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionSplitRows>(duration, scene);
}

GxActionInterval* GxTransitionSplitRows::action() { return GxSplitRows::create(m_duration / 2.0f, 3); }

GxTransitionFadeTR* GxTransitionFadeTR::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionFadeTR>(duration, scene);
}

void GxTransitionFadeTR::sceneOrder() { m_isInSceneOnTop = false; }

void GxTransitionFadeTR::onEnter() {
  GxTransitionScene::onEnter();
  // The virtual call is the only point where the four fades differ; they share the grid size, the
  // scene order and the closing steps.
  GxActionInterval* fade = actionWithSize(tileGridSize());
  m_outScene->runAction(GxSequence::create(easeActionWithAction(fade),
                                            call(this, GX_CALLFUNC_SELECTOR(GxTransitionScene::finish)),
                                            GxStopGrid::create(), nullptr));
}

GxActionInterval* GxTransitionFadeTR::actionWithSize(const GxSize& size) {
  return GxFadeOutTRTiles::create(m_duration, size);
}

GxActionInterval* GxTransitionFadeTR::easeActionWithAction(GxActionInterval* action) { return action; }

GxTransitionFadeBL* GxTransitionFadeBL::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionFadeBL>(duration, scene);
}

GxActionInterval* GxTransitionFadeBL::actionWithSize(const GxSize& size) {
  return GxFadeOutBLTiles::create(m_duration, size);
}

GxTransitionFadeUp* GxTransitionFadeUp::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionFadeUp>(duration, scene);
}

GxActionInterval* GxTransitionFadeUp::actionWithSize(const GxSize& size) {
  return GxFadeOutUpTiles::create(m_duration, size);
}

GxTransitionFadeDown* GxTransitionFadeDown::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionFadeDown>(duration, scene);
}

GxActionInterval* GxTransitionFadeDown::actionWithSize(const GxSize& size) {
  return GxFadeOutDownTiles::create(m_duration, size);
}

GxTransitionPageTurn* GxTransitionPageTurn::create(float duration, GxScene* scene, bool backwards) {
  return gxCreateTransition<GxTransitionPageTurn>(duration, scene, backwards);
}

bool GxTransitionPageTurn::initWithDuration(float duration, GxScene* scene, bool backwards) {
  // Stored first: the scene order depends on it.
  m_back = backwards;
  return GxTransitionScene::initWithDuration(duration, scene);
}

// The turning page has to be on top: the in scene when turning back, the out scene otherwise.
void GxTransitionPageTurn::sceneOrder() { m_isInSceneOnTop = m_back; }

GxActionInterval* GxTransitionPageTurn::actionWithSize(const GxSize& gridSize) {
  GxActionInterval* turn = GxPageTurn3D::create(m_duration, gridSize);
  // Turning back is the forward turn with its time reversed, so the page starts turned away and
  // ends flat.
  return m_back ? GxReverseTime::create(turn) : turn;
}

void GxTransitionPageTurn::onEnter() {
  GxTransitionScene::onEnter();
  const GxSize s = GxDirector::sharedDirector()->getWinSize();
  // The longer side gets 16 cells and the shorter 12. A square window counts as upright and gets
  // 12 by 16.
  const GxSize grid = s.width > s.height ? GxSize(16, 12) : GxSize(12, 16);
  GxActionInterval* turn = actionWithSize(grid);
  GxCallFunc* finishCall = call(this, GX_CALLFUNC_SELECTOR(GxTransitionScene::finish));
  if (m_back) {
    // Hidden until the sequence's first step shows it, so the in scene isn't seen lying flat
    // before the reversed turn takes hold of it.
    m_inScene->setVisible(false);
    m_inScene->runAction(GxSequence::create(GxShow::create(), turn, finishCall, GxStopGrid::create(), nullptr));
  } else {
    m_outScene->runAction(GxSequence::create(turn, finishCall, GxStopGrid::create(), nullptr));
  }
}

}  // namespace gx
