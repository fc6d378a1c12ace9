#include "transitions/GxTransitionCrossFade.h"

#include <GLES2/gl2.h>

#include "GxDirector.h"
#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxCallFunc.h"
#include "layers/GxLayerColor.h"
#include "misc_nodes/GxRenderTexture.h"
#include "sprite_nodes/GxSprite.h"

namespace gx {

namespace {

// A window-sized snapshot of `scene`, centred on the window; null when no framebuffer can be had.
GxRenderTexture* snapshot(GxScene* scene, const GxSize& size) {
  GxRenderTexture* texture = GxRenderTexture::create(int(size.width), int(size.height));
  if (!texture) return nullptr;
  texture->getSprite()->setAnchorPoint(GxPoint(0.5f, 0.5f));
  texture->setPosition(GxPoint(size.width / 2, size.height / 2));
  texture->setAnchorPoint(GxPoint(0.5f, 0.5f));
  texture->begin();
  scene->visit();
  texture->end();
  return texture;
}

}  // namespace

GxTransitionCrossFade* GxTransitionCrossFade::create(float duration, GxScene* scene) {
  return gxCreateTransition<GxTransitionCrossFade>(duration, scene);
}

void GxTransitionCrossFade::draw() {}

void GxTransitionCrossFade::onEnter() {
  GxTransitionScene::onEnter();
  const GxSize s = GxDirector::sharedDirector()->getWinSize();
  GxLayerColor* layer = GxLayerColor::create(gxColor4B{0, 0, 0, 0});
  GxRenderTexture* inTexture = snapshot(m_pInScene, s);
  if (!inTexture) return;
  GxRenderTexture* outTexture = snapshot(m_pOutScene, s);
  if (!outTexture) return;

  // The in snapshot adds onto the cleared frame; the out snapshot fades over it.
  inTexture->getSprite()->setBlendFunc(gxBlendFunc{GL_ONE, GL_ONE});
  outTexture->getSprite()->setBlendFunc(gxBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
  inTexture->getSprite()->setOpacity(255);
  outTexture->getSprite()->setOpacity(255);
  layer->addChild(inTexture);
  layer->addChild(outTexture);

  outTexture->getSprite()->runAction(
      GxSequence::create(GxFadeTo::create(m_fDuration, 0),
                         GxCallFunc::create(this, GX_CALLFUNC_SELECTOR(GxTransitionScene::hideOutShowIn)),
                         GxCallFunc::create(this, GX_CALLFUNC_SELECTOR(GxTransitionScene::finish)), nullptr));
  addChild(layer, 2, kGxSceneFade);
}

void GxTransitionCrossFade::onExit() {
  removeChildByTag(kGxSceneFade, false);
  GxTransitionScene::onExit();
}

}  // namespace gx
