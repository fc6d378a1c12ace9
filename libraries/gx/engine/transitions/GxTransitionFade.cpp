/*
 * Hides the change of scene behind a layer of plain colour. The layer fades in over the out scene,
 * the scenes are swapped while it covers the window, and it fades out again over the in scene
 * before finish() starts the switch.
 */
#include "transitions/GxTransitionFade.h"

#include "GxDirector.h"
#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxCallFunc.h"
#include "layers/GxLayerColor.h"

namespace gx {

GxTransitionFade* GxTransitionFade::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionFade>(duration, scene);
}

GxTransitionFade* GxTransitionFade::create(float duration, GxScene* scene, const gxColor3B& color) {
  return gxCreateTransition<GxTransitionFade>(duration, scene, color);
}

bool GxTransitionFade::initWithDuration(float duration, GxScene* scene) {
  // Goes through the virtual overload with a colour, so both ways of creating the transition share
  // one initialiser.
  return initWithDuration(duration, scene, gxColor3B{0, 0, 0});
}

bool GxTransitionFade::initWithDuration(float duration, GxScene* scene, const gxColor3B& color) {
  if (!GxTransitionScene::initWithDuration(duration, scene)) return false;
  // The layer fades itself, so the colour starts transparent.
  m_color = gxColor4B{color.r, color.g, color.b, 0};
  return true;
}

void GxTransitionFade::onEnter() {
  GxTransitionScene::onEnter();
  const GxSize s = GxDirector::sharedDirector()->getWinSize();
  GxLayerColor* layer = GxLayerColor::create(m_color, s.width, s.height);
  // The base class paints the in scene last, so left visible it would cover the out scene during
  // the first half.
  m_inScene->setVisible(false);
  addChild(layer, 2, kGxSceneFade);
  // For a duration of 1 second the layer is opaque at 0.5, the swap happens there, and the layer
  // is clear again at 1.
  layer->runAction(GxSequence::create(GxFadeIn::create(m_duration / 2),
                                      GxCallFunc::create(this, GX_CALLFUNC_SELECTOR(GxTransitionScene::hideOutShowIn)),
                                      GxFadeOut::create(m_duration / 2),
                                      GxCallFunc::create(this, GX_CALLFUNC_SELECTOR(GxTransitionScene::finish)),
                                      nullptr));
}

void GxTransitionFade::onExit() {
  GxTransitionScene::onExit();
  removeChildByTag(kGxSceneFade, false);
}

}  // namespace gx
