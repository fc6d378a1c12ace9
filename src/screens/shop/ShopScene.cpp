/*
 * Wraps the shop layer in a scene of its own, so that it can be pushed over another screen. The
 * layer is made in init and held by the scene until its destruction.
 */
#include "shop/ShopScene.h"

#include "base/GxLog.h"
#include "battle/Utility.h"
#include "core/GameEventDispatcher.h"
#include "shop/ShopLayer.h"

namespace vorrak {

ShopScene* ShopScene::create() {
  auto* scene = new ShopScene();
  return gx::gxCreated(scene, scene->init());
}

// The pointer is still null when init failed early, which the macro allows for.
ShopScene::~ShopScene() { GX_SAFE_RELEASE(m_shopLayer); }

bool ShopScene::init() {
  if (!GxScene::init()) return false;
  m_shopLayer = ShopLayer::create(Utility::getVisibleRectWithoutBanner().size);
  if (!m_shopLayer) {
    GXLOG("ShopScene: the shop could not be built");
    return false;
  }
  // A reference besides the one addChild takes, so getShopLayer stays valid even if the layer is
  // removed from the scene; the destructor gives it back.
  m_shopLayer->retain();
  addChild(m_shopLayer);
  return true;
}

void ShopScene::onEnter() {
  GxScene::onEnter();
  onSceneEnter();
}

void ShopScene::onExit() {
  // Runs before the base call, the reverse of onEnter.
  onSceneExit();
  GxScene::onExit();
}

void ShopScene::onSceneExit() { GameEventDispatcher::getInstance()->removeReceiver(this); }

}  // namespace vorrak
