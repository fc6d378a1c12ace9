#ifndef VORRAK_SHOP_SHOPSCENE_H
#define VORRAK_SHOP_SHOPSCENE_H

#include "core/IGameEventReceiver.h"
#include "nodes/GxScene.h"

namespace vorrak {

class ShopLayer;

/// The scene of the shop screen. It is pushed over the screen that opens it (with a one-second
/// fade) and popped back to it.
class ShopScene : public gx::GxScene, public IGameEventReceiver {
 public:
  /// Autoreleased; null when the scene or its shop layer cannot be made, and the caller then
  /// pushes nothing.
  static ShopScene* create();
  ~ShopScene() override;

  /// The shop layer over the visible area without the ad banner.
  bool init() override;
  void onEnter() override;
  void onExit() override;
  /// Nothing.
  virtual void onSceneEnter() {}
  /// Leaves every message it listens to.
  virtual void onSceneExit();
  void update(float dt) override {}
  void handleEvent(const Message& message) override {}

  ShopLayer* getShopLayer() const { return m_shopLayer; }

 private:
  ShopScene() = default;

  ShopLayer* m_shopLayer = nullptr;  ///< retained
};

}  // namespace vorrak

#endif
