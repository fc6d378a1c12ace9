#ifndef VORRAK_SHOP_SHOPLAYER_H
#define VORRAK_SHOP_SHOPLAYER_H

#include <functional>
#include <string>
#include <vector>

#include "core/IGameEventReceiver.h"
#include "scenes/SelectionLayer.h"
#include "shop/ShopItem.h"

namespace vorrak {

class MoneyBox;
class ShopItemCustom;
class Subtitle;

/// The full-screen shop: two offers a row (the potion upgrades, the fifth party slot and every
/// catalogue entry) under the player's gold. Buying happens in the cards; the screen shows a
/// hint when gold is short (242), announces its entering (239) and leaving (240), saves the
/// profile when it leaves and goes back on the back button or key.
class ShopLayer : public SelectionLayer, public ShopItemListener, public IGameEventReceiver {
 public:
  /// Autoreleased; null when init fails.
  static ShopLayer* create(const gx::GxSize& size);
  /// The fifth-party-slot offer for 50000 gold: buying sets bonus 2 (not saved) and then runs
  /// `onBought` when set; it shows as bought while bonus 2 is set, and hides its buy button
  /// after the purchase.
  static ShopItemCustom* createAdditionalSlotItem(float scale, std::function<void()> onBought);
  /// The potion upgrades' level texts: 200%, 400%, 800%, ...
  static std::string potionLevelText(int level);
  ~ShopLayer() override;

  /// Then 239.
  void onEnterTransitionFinish() override;
  /// Saves the profile after leaving, which keeps gold bought here.
  void onExit() override;
  /// 240 first.
  void onExitTransitionStart() override;
  /// As the back button.
  void onBackKeyWithoutState() override { onBackClicked(); }
  /// The shop never blocks input.
  void blockInput() override {}
  void unblockInput() override {}
  /// Back to the scene that pushed the shop, with a one-second fade.
  void onBackClicked() override;

  using SelectionLayer::init;
  /// Builds the offers, the list and the gold display in `size`; an offer that cannot be made is
  /// left out with a log line.
  virtual bool init(const gx::GxSize& size);

  void onShopItemPurchaseStarted(const std::string& itemId) override {}
  void onShopItemPurchaseFinished(const std::string& itemId, bool success) override {}
  /// 242: the best-offer hint.
  void handleEvent(const Message& message) override;
  /// Fades the hint line in and keeps it 5 s, then fades it out and drops it when `autoHide`; a
  /// hint still shown starts again.
  void showSubtitle(const std::string& text, bool autoHide);

  MoneyBox* getMoneyBox() const { return m_moneyBox; }
  Subtitle* getBestOfferSubtitle() const { return m_bestOfferSubtitle; }
  /// The cards in list order.
  const std::vector<ShopItem*>& getOffers() const { return m_offers; }

 private:
  ShopLayer() = default;

  MoneyBox* m_moneyBox = nullptr;           ///< a child
  Subtitle* m_bestOfferSubtitle = nullptr;  ///< a child while a hint shows
  std::vector<ShopItem*> m_offers;          ///< children of the rows
};

}  // namespace vorrak

#endif
