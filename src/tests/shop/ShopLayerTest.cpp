/*
 * Checks the whole shop screen: its offers and their rows, what an owner sees, leaving with the
 * back key, the hint for missing gold, and buying. The layout tests build the layer alone, while
 * the others push the shop scene over the fixture's scene, so that leaving can be judged by the
 * scene the director runs. The fixture replaces the profile's file writer to count saves, which
 * shows when the shop saves as well as whether it does. A derived fixture adds the local store and
 * the billing manager, for a purchase that runs from the tap to the gold without the test playing
 * the store's part.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "GxDirector.h"
#include "base/GxArray.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/CurrencySpentReason.h"
#include "data/InventoryManager.h"
#include "data/PlayerProfile.h"
#include "files/GxAtomicFile.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/services/ServiceSettings.h"
#include "framework/services/billing/BillingManager.h"
#include "framework/services/billing/platform/LocalStore.h"
#include "hud/MoneyBox.h"
#include "hud/Subtitle.h"
#include "labels/GxLabelTTF.h"
#include "shop/PurchaseDelegate.h"
#include "shop/ShopData.h"
#include "shop/ShopItemPair.h"
#include "shop/ShopItemUpgradable.h"
#include "shop/ShopLayer.h"
#include "shop/ShopScene.h"
#include "shop/StoreCatalogueChoice.h"
#include "tests/shop/ShopTestSupport.h"
#include "tests/ui/PopupTestSupport.h"
#include "transitions/GxTransitionFade.h"
#include "ui/ItemSelection.h"
#include "ui/KTZButton.h"
#include "ui/MenuButtonSprite.h"
#include "ui/PauseOverlaySwitch.h"
#include "ui/UiState.h"

namespace vorrak::test {
namespace shop_layer_test {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

uint64_t shopGold() { return PlayerProfile::getInstance()->getInventory()->getTotalCount(kItemGold); }

/// The shop screen with a fresh profile, the shop's delegates fresh, and profile saves counted.
class ShopLayerTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    skipDrawingSteps();  // nothing here looks at pixels
    services.emplace();
    // Matches names that begin with "user.sav", so a name with something appended counts as well.
    // Other files are written without being counted.
    PlayerProfile::setFileWriter([this](const std::string& path, const void* data, size_t size) {
      if (fs::path(path).filename().string().rfind("user.sav", 0) == 0) ++saves;
      return gx::gxWriteFileAtomically(path, data, size);
    });
  }
  // The writer holds a pointer to this fixture and must go before the fixture does. Taking it out
  // first also keeps writes during the rest of the clean-up out of the count.
  void TearDown() override {
    PlayerProfile::setFileWriter({});
    setPauseOverlaySuppressed(false);
    services.reset();
    PopupTest::TearDown();
  }
  /// The shop scene pushed over the test's scene and running.
  ShopScene* openShop() {
    // The step gives the director a frame to switch scenes; the check after it makes sure that
    // later taps and keys reach the shop.
    ShopScene* shop = ShopScene::create();
    EXPECT_NE(shop, nullptr);
    director->pushScene(shop);
    step();
    EXPECT_EQ(director->getRunningScene(), shop);
    return shop;
  }
  // Keeps the order of the offers, so a comparison checks their sequence as well as their
  // presence.
  static std::vector<std::string> offerIds(ShopLayer* layer) {
    std::vector<std::string> ids;
    for (ShopItem* offer : layer->getOffers()) ids.push_back(offer->getEntry().id);
    return ids;
  }

  std::optional<AdServicesScope> services;
  // Starts at 0 in each test, because the test framework builds a new fixture object every time.
  int saves = 0;
};

TEST_F(ShopLayerTest, ThirteenOffersStandTwoARowInSevenRowsUnderTheGold) {
  ShopLayer* layer = ShopLayer::create({480, 320});
  ASSERT_NE(layer, nullptr);
  // Three cards that are not from the catalogue come first, followed by the catalogue in its own
  // order. They share the id "custom", so the checks below tell them apart by their icons.
  Lines expected{"custom", "custom", "custom"};
  for (const ShopDataEntry& entry : ShopData::getItems()) expected.push_back(entry.id);
  EXPECT_EQ(offerIds(layer), expected);
  EXPECT_NE(dynamic_cast<ShopItemUpgradable*>(layer->getOffers()[0]), nullptr);
  EXPECT_EQ(layer->getOffers()[0]->getEntry().iconFrame, "shop_offer_hp_potion");
  EXPECT_EQ(layer->getOffers()[1]->getEntry().iconFrame, "shop_offer_mana_potion");
  EXPECT_EQ(layer->getOffers()[2]->getEntry().iconFrame, "new_slo");

  const std::vector<ItemSelectionItem*>& rows = layer->getItemSelection()->getItems();
  ASSERT_EQ(rows.size(), 7u);
  // Row i holds offers 2i and 2i + 1: row 3 has offers 6 and 7. Thirteen is odd, so row 6 has
  // offer 12 and no second card.
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    auto* row = dynamic_cast<ShopItemPair*>(rows[i]);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getFirst(), layer->getOffers()[2 * i]);
    EXPECT_EQ(row->getSecond(), i < 6 ? layer->getOffers()[2 * i + 1] : nullptr);
  }
  ASSERT_NE(layer->getMoneyBox(), nullptr);
  // Half of the 480 width and the full 320 height, with the anchor at the top centre: the box
  // hangs from the middle of the upper edge.
  EXPECT_TRUE(layer->getMoneyBox()->getPosition().equals({240, 320}));
  EXPECT_TRUE(layer->getMoneyBox()->getAnchorPoint().equals({0.5f, 1}));
  EXPECT_FALSE(layer->getPlayButton()->isVisible());
  EXPECT_TRUE(layer->getBackButton()->isVisible());
}

TEST_F(ShopLayerTest, AnOwnerOfEverythingStillGetsAllOffersShownAsBought) {
  PlayerProfile* profile = PlayerProfile::getInstance();
  // Set before the layer is created, so the cards have to read the ownership while they are built;
  // no purchase message follows.
  for (int bit : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) profile->setBonus(bit);
  ShopLayer* layer = ShopLayer::create({480, 320});
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(layer->getOffers().size(), 13u);
  for (ShopItem* offer : layer->getOffers()) {
    const std::string& id = offer->getEntry().id;
    SCOPED_TRACE(id + " " + offer->getEntry().iconFrame);
    // The other entries must stay offered although all ten bits are set. A gold pack, for example,
    // can be bought again and so has no bought state.
    const bool owned =
        id == "custom" || id == "item.reward_for.facebook_like" || id == kProductDoubleXp || id == kProductDoubleRegen;
    EXPECT_EQ(offer->isPurchasedShown(), owned);
  }
}

TEST_F(ShopLayerTest, TheShopAnnouncesItsEntryAndLeavingSavesAndFadesBackToTheScreenBelow) {
  // Listening has to begin before the shop opens, or its entry message would be missed.
  listen({kMsgUpgradeLayerEntered, kMsgUpgradeLayerExiting});
  openShop();
  EXPECT_EQ(log, Lines{"ui:239"});
  EXPECT_EQ(saves, 0);

  pressBack();
  step();
  EXPECT_EQ(log, (Lines{"ui:239", "ui:240"}));
  // Half a second is in the middle of the fade and 1.2 s is past its end. The save falls between
  // these two moments, so it does not happen on the key press itself.
  stepFor(0.5);
  EXPECT_NE(dynamic_cast<gx::GxTransitionFade*>(director->getRunningScene()), nullptr) << "fading";
  EXPECT_EQ(saves, 0);
  stepFor(0.7);
  EXPECT_EQ(director->getRunningScene(), scene) << "back where the shop was pushed";
  EXPECT_EQ(saves, 1) << "saved although nothing was bought";
}

TEST_F(ShopLayerTest, ThePopupOnTheShopTakesTheBackKeyFirst) {
  ShopScene* shop = openShop();
  util::UiState* popup = util::UiState::create();
  shop->getShopLayer()->pushState(popup);
  pressBack();
  step();
  // The first press removes the popup and leaves the shop running; it takes the second press to
  // leave the shop.
  EXPECT_EQ(director->getRunningScene(), shop);
  EXPECT_TRUE(shop->getShopLayer()->getStates().empty());
  advanceUiClock(1);
  pressBack();
  stepFor(1.2);
  EXPECT_EQ(director->getRunningScene(), scene);
}

TEST_F(ShopLayerTest, TwoQuickNotEnoughGoldMessagesShowOneHintThatStartsAgain) {
  ShopScene* shop = openShop();
  ShopLayer* layer = shop->getShopLayer();
  const CustomValueMessage<CurrencySpentReason> shortOfGold(kMsgCurrencyChanged, kSpentHealthPotionUpgrade);
  GameEventDispatcher::getInstance()->dispatch(&shortOfGold);
  Subtitle* hint = layer->getBestOfferSubtitle();
  ASSERT_NE(hint, nullptr);
  // The test's own reference keeps the hint alive after the layer lets go of it. Without it,
  // asking for its parent at the end would touch a destroyed object.
  hint->retain();  // to see it go
  stepFor(1);
  GameEventDispatcher::getInstance()->dispatch(&shortOfGold);
  EXPECT_EQ(layer->getBestOfferSubtitle(), hint);
  // Counts by type among the layer's children, which would also find a second hint that
  // getBestOfferSubtitle() does not return.
  int hints = 0;
  for (gx::GxObject* child : *layer->getChildren()) hints += dynamic_cast<Subtitle*>(child) ? 1 : 0;
  EXPECT_EQ(hints, 1);
  stepFor(5.5);  // 6.5 s after the first: it would be gone without the restart
  EXPECT_EQ(layer->getBestOfferSubtitle(), hint);
  EXPECT_EQ(hint->getParent(), layer);
  // Now 7.3 s after the first message and 6.3 s after the second. The hint was still there 5.5 s
  // after the restart, so its time runs out between those two points.
  stepFor(0.8);
  EXPECT_EQ(layer->getBestOfferSubtitle(), nullptr);
  EXPECT_EQ(hint->getParent(), nullptr);
  hint->release();
}

TEST_F(ShopLayerTest, TheFifthSlotCardOfTheShopGoesFromOfferedToBought) {
  // The card costs 50000, so 60000 is enough and leaves the 10000 checked below.
  PlayerProfile::getInstance()->getInventory()->setCount(kItemGold, 60000);
  ShopScene* shop = openShop();
  ShopItem* slot = shop->getShopLayer()->getOffers()[2];
  tap(centreOf(slot).x, centreOf(slot).y);
  EXPECT_EQ(shopGold(), 10000u);
  EXPECT_TRUE(PlayerProfile::getInstance()->hasBonus(2));
  EXPECT_TRUE(slot->isPurchasedShown());
  EXPECT_EQ(saves, 0) << "the shop saves when it is left";
}

/// The shop on the local store set up as the splash scene does it, with the catalogue installed
/// with the game.
class ShopStoreTest : public ShopLayerTest {
 protected:
  // The catalogue is chosen and the local store reloaded before billing starts, so that the store
  // answers from that catalogue. The delegate is added before initialize() and the availability
  // request, so that it is there to receive the answers.
  void SetUp() override {
    ShopLayerTest::SetUp();
    zqplatform::serviceSettings().storeCatalogueFile.clear();
    chooseStoreCatalogue();
    zqplatform::LocalStore::reload();
    zqutil::BillingManager* billing = zqutil::BillingManager::getInstance();
    billing->setItemData("module.MyBilling", "appstore");
    // Products are registered under numbered keys: 0 to 4 for the gold packs, which are
    // consumable, and 0 to 2 for the managed products.
    const std::string packs[] = {kProductGoldPack1, kProductGoldPack2, kProductGoldPack3, kProductGoldPack4,
                                 kProductGoldPack5};
    for (int i = 0; i < 5; ++i)
      billing->setItemData("MyBilling.billingmanager.consumable.item." + std::to_string(i), packs[i]);
    billing->setItemData("MyBilling.billingmanager.managed.item.0", kProductDoubleXp);
    billing->setItemData("MyBilling.billingmanager.managed.item.1", kProductDoubleRegen);
    billing->setItemData("MyBilling.billingmanager.managed.item.2", kProductRemoveAds);
    billing->addDelegate(PurchaseDelegate::getInstance(), "");
    billing->initialize();
    billing->requestInAppPurchaseAvailable("");
    settle();
  }
  // The store is reloaded after the catalogue setting is cleared, so that the next test does not
  // inherit this one's products.
  void TearDown() override {
    ShopLayerTest::TearDown();
    zqplatform::serviceSettings().storeCatalogueFile.clear();
    zqplatform::LocalStore::reload();
  }
  // Alternates frames with the main queue, because work from the queue may need a frame to show
  // and a frame may queue more work. Eight rounds are a fixed allowance, not a wait for a
  // particular event.
  void settle() {
    for (int i = 0; i < 8; ++i) {
      step();
      zqplatform::MainDispatchQueue::drain();
    }
  }
};

TEST_F(ShopStoreTest, AGoldPackIsBoughtFromTheShopThroughTheSandboxStore) {
  ASSERT_TRUE(PurchaseDelegate::getInstance()->isInAppPurchaseSupported()) << "the installed catalogue sells";
  ShopScene* shop = openShop();
  ShopLayer* layer = shop->getShopLayer();
  ShopItem* pack = nullptr;
  for (ShopItem* offer : layer->getOffers())
    if (offer->getEntry().id == kProductGoldPack2) pack = offer;
  ASSERT_NE(pack, nullptr);
  const auto prices = zqutil::BillingManager::getInstance()->getItemInformation("");
  ASSERT_EQ(prices.count(kProductGoldPack2), 1u);
  // The label must carry the store's price here, not the general text that a card shows without a
  // store.
  EXPECT_EQ(std::string(pack->getButtonLabel()->getString()), prices.at(kProductGoldPack2).price);

  // Scrolls row by row until the card's centre is at 420 or less on the 480 wide screen. Six moves
  // are enough to get from the first of seven rows to the last, and the pause lets each move
  // finish before the position is read again.
  for (int i = 0; i < 6 && centreOf(pack).x > 420; ++i) {
    layer->getItemSelection()->scrollByItem(1);
    stepFor(0.4);
  }
  const gx::GxPoint at = centreOf(pack);
  ASSERT_LT(at.x, 480);
  ASSERT_GT(at.x, 0);
  const uint64_t before = shopGold();
  tap(at.x, at.y);
  // Still pending right after the tap: the store's answer arrives through the frames and the queue
  // that settle() runs.
  EXPECT_TRUE(PurchaseDelegate::getInstance()->isPurchasePending(kProductGoldPack2));
  settle();
  EXPECT_EQ(shopGold() - before, 75000u);
  EXPECT_FALSE(PurchaseDelegate::getInstance()->isPurchasePending(kProductGoldPack2));
  EXPECT_FALSE(pack->areProgressDotsShown());
  EXPECT_TRUE(pack->getBuyButton()->isVisible()) << "a gold pack can be bought again";
}

}  // namespace shop_layer_test
}  // namespace vorrak::test
