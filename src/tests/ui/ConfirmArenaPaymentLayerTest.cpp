/*
 * Checks the entry fee page of the arena popup: how the price is written, where the pay button
 * hangs, and what a click does with enough and with too little gold. Each test reads an arena with
 * a chosen fee, makes the popup on its fee page and takes the page back from it. A payment shows
 * in two places, the gold in the profile's inventory and the messages in the log, so both are
 * checked.
 */
#include <gtest/gtest.h>

#include "PopupTestSupport.h"
#include "base/GxArray.h"
#include "battle/ArenaLocationData.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/CurrencySpentReason.h"
#include "data/InventoryManager.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "shop/ArenaMenuPopup.h"
#include "solvane/gx/BitmapLabel.h"
#include "ui/ConfirmArenaPaymentLayer.h"

namespace vorrak::test {
namespace {

class ConfirmArenaPaymentLayerTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    // A fixed separator makes the expected prices independent of the loaded language; TearDown()
    // takes the entry out again.
    getTextTable()["T_GAME_TEXT_NRSEPERATOR"] = ".";
    listen({kMsgCurrencyChanged, kMsgArenaVisitPaid});
  }
  void TearDown() override {
    getTextTable().erase("T_GAME_TEXT_NRSEPERATOR");
    PopupTest::TearDown();
  }
  /// An arena whose visit costs `fee`.
  static ArenaLocationData::Handle arenaCosting(int fee) {
    // The fee is the last field of the row. Tests call this repeatedly with other fees, so the row
    // just read has to be the one at index 0.
    ArenaLocationData::readTableText("arena_test;;;;0;1;;encounters.csv;;;;;;;;;" + std::to_string(fee));
    return ArenaLocationData::getAll().at(0);
  }
  ArenaMenuPopup* openPopup(int fee) {
    ArenaMenuPopup* popup = ArenaMenuPopup::create(ArenaMenuPopup::kEntryFeePage, arenaCosting(fee));
    stack->pushState(popup);
    step();
    return popup;
  }
  static ConfirmArenaPaymentLayer* pageOf(ArenaMenuPopup* popup) {
    return dynamic_cast<ConfirmArenaPaymentLayer*>(popup->getPage());
  }
  static solvane::BitmapLabel* priceOf(ConfirmArenaPaymentLayer* page) {
    // A node without children may give a null list, which the loop condition covers. The first
    // bitmap label found is taken as the price.
    gx::GxArray* children = page->getPayButton()->getChildren();
    for (unsigned i = 0; children && i < children->count(); ++i) {
      if (auto* label = dynamic_cast<solvane::BitmapLabel*>(children->objectAtIndex(i))) return label;
    }
    return nullptr;
  }
  static const InventoryManager::Handle& gold() { return PlayerProfile::getInstance()->getInventory(); }
};

TEST_F(ConfirmArenaPaymentLayerTest, ThePriceIsGroupedWithTheLocalisedSeparator) {
  // Groups of three are counted from the right and keep their zeros, so 1005 becomes 1.005, while
  // 999 gets no separator.
  struct Row {
    int fee;
    const char* shown;
  } rows[] = {{1234567, "1.234.567"}, {1005, "1.005"}, {999, "999"}, {0, "0"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fee);
    ArenaMenuPopup* popup = ArenaMenuPopup::create(ArenaMenuPopup::kEntryFeePage, arenaCosting(row.fee));
    ASSERT_NE(popup, nullptr);
    solvane::BitmapLabel* price = priceOf(pageOf(popup));
    ASSERT_NE(price, nullptr);
    EXPECT_STREQ(price->getString(), row.shown);
  }
}

TEST_F(ConfirmArenaPaymentLayerTest, ThePageFillsThePopupAndItsButtonSitsInTheContentNode) {
  ArenaMenuPopup* popup = openPopup(500);
  ConfirmArenaPaymentLayer* page = pageOf(popup);
  ASSERT_NE(page, nullptr);
  gx::GxNode* content = popup->getContentNode();
  const gx::GxSize size = content->getContentSize();
  EXPECT_TRUE(page->getContentSize().equals(size));
  EXPECT_TRUE(page->getPosition().equals(gx::GxPoint(size.width / 2, size.height / 2)));
  MenuButton* pay = page->getPayButton();
  // The button hangs in the content node and not in the page, so it outlives the page and has to
  // be hidden separately when another page is shown.
  EXPECT_EQ(pay->getParent(), content);
  EXPECT_EQ(pay->getZOrder(), 4);
  EXPECT_EQ(pay->getTouchPriority(), ArenaMenuPopup::kTouchPriority);
  EXPECT_TRUE(pay->isEnabledWhileBlocked());
  EXPECT_TRUE(pay->getPosition().equals(gx::GxPoint(size.width / 2, pay->getContentSize().height)));

  // Another page: this one goes, and its button is hidden.
  popup->showPage(ArenaMenuPopup::kNoPage);
  EXPECT_EQ(popup->getPage(), nullptr);
  EXPECT_FALSE(pay->isVisible());
}

TEST_F(ConfirmArenaPaymentLayerTest, GoldThatReachesThePricePaysAndLessAsksForTheShop) {
  // One gold short of the fee of 501, and later exactly the fee of 500, which is enough and leaves
  // 0.
  gold()->setCount(kItemGold, 500);
  ConfirmArenaPaymentLayer* dear = pageOf(openPopup(501));
  int reason = 0;
  RecordingReceiver shop(&log, "shop");
  shop.onEvent = [&reason](const Message& message) {
    // The cast is unchecked and relies on the receiver being registered for the one message that
    // carries this value type.
    reason = static_cast<const CustomValueMessage<CurrencySpentReason>&>(message).getValue();
  };
  GameEventDispatcher::getInstance()->addReceiver(&shop, kMsgCurrencyChanged, 0);
  dear->onPayClicked(dear->getPayButton());
  // The receiver is a local variable, so it has to be unregistered before the test ends.
  GameEventDispatcher::getInstance()->removeReceiver(&shop);
  EXPECT_EQ(log, (Log{"ui:242", "shop:242"}));
  EXPECT_EQ(reason, kSpentArenaVisit);
  EXPECT_EQ(gold()->getTotalCount(kItemGold), 500u);

  log.clear();
  // One arena popup at a time, as the screens show them.
  stack->popAllStates();
  stepFor(0.4);
  ConfirmArenaPaymentLayer* exact = pageOf(openPopup(500));
  // The handler is called directly, so it has to look at the clickable flag itself; otherwise the
  // gold would be spent here.
  exact->getPayButton()->setClickable(false);
  exact->onPayClicked(exact->getPayButton());
  EXPECT_TRUE(log.empty());
  exact->getPayButton()->setClickable(true);
  press(exact->getPayButton());
  EXPECT_EQ(log, Log{"ui:246"});
  EXPECT_EQ(gold()->getTotalCount(kItemGold), 0u);
}

}  // namespace
}  // namespace vorrak::test
