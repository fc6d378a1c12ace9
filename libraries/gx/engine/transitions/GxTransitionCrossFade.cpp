/*
 * Dissolves one scene into the other using two still pictures instead of the live scenes. On entry
 * both scenes are captured and stacked on a transparent layer, and only the upper picture is
 * faded. When the fade ends, the callbacks inherited from the base class swap visibility and start
 * the switch; leaving takes the layer off again.
 */
#include "transitions/GxTransitionCrossFade.h"

#include <GLES2/gl2.h>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxCallFunc.h"
#include "layers/GxLayerColor.h"
#include "misc_nodes/GxRenderTexture.h"
#include "sprite_nodes/GxSprite.h"

namespace gx {

GxTransitionCrossFade* GxTransitionCrossFade::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionCrossFade>(duration, scene);
}

void GxTransitionCrossFade::draw() {}

void GxTransitionCrossFade::onEnter() {
  GxTransitionScene::onEnter();
  GxLayerColor* layer = GxLayerColor::create(gxColor4B{0, 0, 0, 0});
  GxRenderTexture* inTexture = gxWindowSnapshot(m_inScene);
  if (!inTexture) return;
  GxRenderTexture* outTexture = gxWindowSnapshot(m_outScene);
  if (!outTexture) return;

  // The in snapshot adds onto the cleared frame; the out snapshot fades over it.
  inTexture->getSprite()->setBlendFunc(gxBlendFunc{GL_ONE, GL_ONE});
  // Weights the two pictures by the source alpha: at 0.25 the frame shows a quarter of the out
  // snapshot and three quarters of the in snapshot.
  outTexture->getSprite()->setBlendFunc(gxBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
  inTexture->getSprite()->setOpacity(255);
  outTexture->getSprite()->setOpacity(255);
  layer->addChild(inTexture);
  layer->addChild(outTexture);

  // The fade runs on the out sprite alone, so the picture beneath keeps its full strength. The
  // callbacks follow in sequence, so finish() comes after the fade has reached 0.
  outTexture->getSprite()->runAction(
      GxSequence::create(GxFadeTo::create(m_duration, 0),
                         GxCallFunc::create(this, GX_CALLFUNC_SELECTOR(GxTransitionScene::hideOutShowIn)),
                         GxCallFunc::create(this, GX_CALLFUNC_SELECTOR(GxTransitionScene::finish)), nullptr));
  addChild(layer, 2, kGxSceneFade);
}

void GxTransitionCrossFade::onExit() {
  removeChildByTag(kGxSceneFade, false);
  GxTransitionScene::onExit();
}

}  // namespace gx
