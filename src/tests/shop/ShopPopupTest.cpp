/*
 * Checks the small shop popup that offers two cards, by its layout, its way into the full shop and
 * the analytics it sends. The reason number given when it is created decides whether it has a
 * header and which reason is reported. The layout tests need no popup on the stack, while the
 * others push one with open() and press its cards and buttons. As no store is running, these tests
 * end a purchase by calling the purchase delegate. A purchase under way blocks the button to the
 * full shop, so the order of tap, answer and next press matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "GxDirector.h"
#include "shop/PurchaseDelegate.h"
#include "shop/ShopData.h"
#include "shop/ShopPopup.h"
#include "shop/ShopScene.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/shop/ShopTestSupport.h"
#include "tests/ui/PopupTestSupport.h"
#include "transitions/GxTransitionFade.h"
#include "ui/MenuButtonSprite.h"
#include "ui/PauseOverlaySwitch.h"

namespace vorrak::test {
namespace shop_popup_test {

using Lines = std::vector<std::string>;

/// The shop popup on a stack of the test's scene, with the shop's delegates fresh.
class ShopPopupTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    skipDrawingSteps();  // nothing here looks at pixels
    services.emplace();
  }
  void TearDown() override {
    setPauseOverlaySuppressed(false);
    services.reset();
    PopupTest::TearDown();
  }
  // The popup goes on the base fixture's stack, and 0.4 s of frames pass so that it has opened
  // before a test presses something in it.
  ShopPopup* open(int reason) {
    ShopPopup* popup = ShopPopup::create(reason);
    EXPECT_NE(popup, nullptr);
    stack->pushState(popup);
    stepFor(0.4);
    return popup;
  }
  // Returns null when the popup does not offer the id, so callers can check for the card before
  // they press it.
  static ShopItem* offer(ShopPopup* popup, const std::string& id) {
    for (ShopItem* item : popup->getOffers())
      if (item->getEntry().id == id) return item;
    return nullptr;
  }
  // Compares pointers without following them, so it can still be asked about a popup that has been
  // closed.
  bool isOnStack(ShopPopup* popup) const {
    const auto& states = stack->getStates();
    return std::find(states.begin(), states.end(), popup) != states.end();
  }

  std::optional<AdServicesScope> services;
};

TEST_F(ShopPopupTest, TheBestOffersStandSideBySideUnderAHeaderThatTheGoldDisplaysReasonLeavesOut) {
  // Reason 14 is the gold display's, which gets no header; 2 and 11 stand for reasons that do.
  const struct {
    int reason;
    bool header;
  } cases[] = {{14, false}, {2, true}, {11, true}};
  const float paper = gx::GxSprite::createWithSpriteFrameName("head_paper")->getContentSize().height;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    // Created but not pushed: size and positions must be right as soon as create() returns.
    ShopPopup* popup = ShopPopup::create(c.reason);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->getOffers().size(), 2u);
    ShopItem* first = popup->getOffers()[0];
    ShopItem* second = popup->getOffers()[1];
    EXPECT_EQ(first->getEntry().id, "item.gold.free");
    EXPECT_EQ(second->getEntry().id, kProductGoldPack2);
    // The cards stand apart, inside the popup, which is never narrower than 280.
    const float width = popup->getContentSize().width;
    EXPECT_GE(width, 280);
    EXPECT_FLOAT_EQ(first->getPositionX(), width / 4);
    EXPECT_FLOAT_EQ(second->getPositionX(), 3 * width / 4);
    // The content size already includes the item scale of 1.4; the node's own scale is the one
    // still to be applied to get the width on screen.
    const float card = first->getScale() * first->getContentSize().width;
    EXPECT_GT(first->getPositionX() - card / 2, 0) << "the first card sticks out of the frame";
    EXPECT_LT(first->getPositionX() + card / 2, second->getPositionX() - card / 2) << "the cards overlap";
    EXPECT_LT(second->getPositionX() + card / 2, width) << "the second card sticks out of the frame";
    EXPECT_TRUE(first->getAnchorPoint().equals({0.5f, 0}));
    EXPECT_FLOAT_EQ(first->getItemScale(), 1.4f);
    EXPECT_EQ(first->getTouchPriority(), -205);
    EXPECT_TRUE(first->isEnabledWhileBlocked());

    const float row = first->getScale() * first->getContentSize().height;
    // With a row 150 high and a header paper 40 high, the popup is 150 + 50 + 48 = 248 high with a
    // header and 150 + 60 = 210 without.
    const float height = c.header ? row + 50 + 1.2f * paper : row + 60;
    EXPECT_FLOAT_EQ(popup->getContentSize().height, height);
    EXPECT_EQ(popup->getHeaderLabel() != nullptr, c.header);
    EXPECT_TRUE(popup->getFrame()->getContentSize().equals(popup->getContentSize()));
    MenuButton* close = popup->getCloseButton();
    // Leaves a gap of 2.5 to the right and upper edges. In a popup 280 wide, a button 30 wide is
    // centred at 280 - 15 - 2.5 = 262.5.
    EXPECT_FLOAT_EQ(close->getPositionX(), width - close->getContentSize().width / 2 - 2.5f);
    EXPECT_FLOAT_EQ(close->getPositionY(), height - close->getContentSize().height / 2 - 2.5f);
    EXPECT_EQ(close->getTouchPriority(), -205);
    EXPECT_TRUE(popup->getVisitShopButton()->getPosition().equals({width / 2, 30}));
  }
}

TEST_F(ShopPopupTest, OffersShareTheRowsWidthEvenly) {
  // Each offer stands in the middle of its equal share of the row. The third of three in 300 has
  // the share from 200 to 300 and so stands at 250.
  const struct {
    int index, count;
    float width, x;
  } cases[] = {{0, 2, 280, 70}, {1, 2, 280, 210}, {0, 1, 280, 140}, {2, 3, 300, 250}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " of " + std::to_string(c.count));
    EXPECT_TRUE(ShopPopup::offerPosition(c.index, c.count, c.width).equals({c.x, 0}));
  }
}

TEST_F(ShopPopupTest, TheVisitShopButtonWaitsForARunningPurchaseAndThenPushesTheShop) {
  ShopPopup* popup = open(2);
  ShopItem* pack = offer(popup, kProductGoldPack2);
  ASSERT_NE(pack, nullptr);
  press(pack);
  EXPECT_TRUE(popup->isPurchaseInProgress());
  // Pressed while the pack's purchase is pending: the popup has to stay, and the running scene
  // must not change.
  press(popup->getVisitShopButton());
  EXPECT_TRUE(isOnStack(popup)) << "nothing while the purchase runs";
  EXPECT_EQ(director->getRunningScene(), scene);

  PurchaseDelegate::getInstance()->onRequestPurchaseFailure("", kProductGoldPack2, 1);
  EXPECT_FALSE(popup->isPurchaseInProgress());
  advanceUiClock(1);
  press(popup->getVisitShopButton());
  // The popup leaves the stack as the fade begins, so it is not there when the player comes back
  // from the shop.
  EXPECT_FALSE(isOnStack(popup));
  auto* fade = dynamic_cast<gx::GxTransitionFade*>(director->getRunningScene());
  ASSERT_NE(fade, nullptr) << "the shop comes with a fade";
  stepFor(1.1);
  EXPECT_NE(dynamic_cast<ShopScene*>(director->getRunningScene()), nullptr);
  // Takes the shop off again, so that the fixture cleans up with its own scene running, as it was
  // at the start.
  director->popScene();
  step();
  EXPECT_EQ(director->getRunningScene(), scene);
}

TEST_F(ShopPopupTest, EachStepIsReportedWithTheReasonAndTheItem) {
  AnalyticsHits analytics;
  // Takes the hits gathered since the last call, leaves out the reason hits and cuts the ten
  // characters of "ShopPopup ", so that "ShopPopup Action=Closed" becomes "Action=Closed".
  auto shopHits = [&analytics] {
    Lines hits;
    for (const std::string& hit : analytics.take())
      if (hit.rfind("ShopPopup ", 0) == 0 && hit.rfind("ShopPopup Reason=", 0) != 0) hits.push_back(hit.substr(10));
    return hits;
  };
  ShopPopup* popup = open(5);
  // Has to look at the raw hits, since shopHits() drops the reasons. It also uses up the hits from
  // opening, so the next shopHits() begins with the tap on the card.
  const Lines reasons = [&analytics] {
    Lines found;
    for (const std::string& hit : analytics.take())
      if (hit.rfind("ShopPopup Reason=", 0) == 0) found.push_back(hit);
    return found;
  }();
  EXPECT_EQ(reasons, Lines{"ShopPopup Reason=SkipRandomEncounter"});

  press(offer(popup, kProductGoldPack2));
  // Action and item arrive as two separate hits, the action first.
  EXPECT_EQ(shopHits(), (Lines{"Action=ItemSelected", "ItemId=" + kProductGoldPack2}));
  PurchaseDelegate::getInstance()->onRequestPurchaseFailure("", kProductGoldPack2, 1);
  // Every card not waiting reports the end for its own item.
  EXPECT_EQ(shopHits(), (Lines{"Action=ItemPurchaseCancelled", "ItemId=item.gold.free", "Action=ItemPurchaseCancelled",
                               "ItemId=" + kProductGoldPack2}));
  advanceUiClock(1);
  press(offer(popup, kProductGoldPack2));
  PurchaseDelegate::getInstance()->onRequestPurchaseSuccess("", kProductGoldPack2);
  const Lines bought = shopHits();
  // Both cards report this end, so the test looks for the action anywhere in the list and checks
  // that the last item named is the pack.
  EXPECT_NE(std::find(bought.begin(), bought.end(), "Action=ItemPurchaseSuccessful"), bought.end());
  EXPECT_EQ(bought.back(), "ItemId=" + kProductGoldPack2);

  press(popup->getCloseButton());
  EXPECT_EQ(shopHits(), Lines{"Action=Closed"});
  EXPECT_FALSE(isOnStack(popup));

  ShopPopup* again = open(14);
  EXPECT_EQ(shopHits(), Lines{"Action=Opened"});
  press(again->getVisitShopButton());
  EXPECT_EQ(shopHits(), Lines{"Action=SwitchToShop"});
  // Lets the fade into the shop finish before the shop is popped, which leaves the fixture's scene
  // for the clean-up.
  stepFor(1.1);
  director->popScene();
  step();
}

}  // namespace shop_popup_test
}  // namespace vorrak::test
