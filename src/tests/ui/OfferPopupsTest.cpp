/*
 * Opens the popups that sell something or ask before a journey or a battle, presses their buttons
 * and checks layout, messages and calls. A popup goes onto the stack or into the scene, and 0.35 s
 * pass before a button is pressed. What follows is read from the message log, from counters and
 * from lists filled by the functions handed to the popups. Several tests press again or send a
 * late purchase to show that a popup reports its outcome once.
 */
#include <gtest/gtest.h>

#include <memory>

#include "battle/DifficultyData.h"
#include "battle/GameRules.h"
#include "core/GameEventDispatcher.h"
#include "core/ILocationData.h"
#include "core/MessageTypes.h"
#include "labels/GxLabelTTF.h"
#include "shop/PurchaseDelegate.h"
#include "shop/ShopItem.h"
#include "tests/shop/ShopTestSupport.h"
#include "tests/ui/PopupTestSupport.h"
#include "ui/BlockTouchesLayer.h"
#include "ui/ContinueTravelPopup.h"
#include "ui/ContinueWithoutAdsPopup.h"
#include "ui/CustomShopItemPopup.h"
#include "ui/DifficultyDisplay.h"
#include "ui/DifficultyWarning.h"
#include "worldmap/GeneratedMapData.h"
#include "worldmap/Location.h"

namespace vorrak::test {
namespace {

class OfferPopupsTest : public PopupTest {
 protected:
  void TearDown() override {
    AdServicesScope::purgeServices();
    PopupTest::TearDown();
  }

  // Makes a new item on each call, so two popups under comparison never share one node.
  ShopItem* item() {
    ShopDataEntry entry;
    entry.id = "com.zq.vorrak.gold_pack_1_p";
    entry.getTitle = [] { return std::string("T_SHOP_GETIT"); };
    entry.iconFrame = "shop_remove_ads";
    entry.buttonTextKey = "T_SHOP_GETIT";
    return ShopItem::create(entry, [this] { ++bought; }, 1);
  }

  int bought = 0;
};

// Thirty words cannot fit into 252 points, so the title wraps. The popup has to grow by exactly
// the height the title gained, and with y pointing up the close button rises by the same amount.
TEST_F(OfferPopupsTest, ALongTitleWrapsAtTwoHundredFiftyTwoPointsAndPushesTheItemDown) {
  CustomShopItemPopup* shortTitle = CustomShopItemPopup::create(item(), "T_SHOP_GETIT");
  std::string words;
  for (int i = 0; i < 30; ++i) words += "gold ";
  CustomShopItemPopup* longTitle = CustomShopItemPopup::create(item(), words);
  EXPECT_FLOAT_EQ(longTitle->getItemTitle()->getDimensions().width, 252);
  const float extra =
      longTitle->getItemTitle()->getContentSize().height - shortTitle->getItemTitle()->getContentSize().height;
  // Without this check a title that never wrapped would make the extra height 0 and the two
  // comparisons below would hold for nothing.
  EXPECT_GT(extra, 10);
  EXPECT_FLOAT_EQ(longTitle->getContentSize().height, shortTitle->getContentSize().height + extra);
  EXPECT_FLOAT_EQ(longTitle->getCloseButton()->getPositionY(), shortTitle->getCloseButton()->getPositionY() + extra);
  EXPECT_EQ(longTitle->getItem()->getTouchPriority(), -105);
  EXPECT_FLOAT_EQ(longTitle->getWidth(), 280);
}

TEST_F(OfferPopupsTest, TheContinueWithoutAdsPopupSendsTwoSeventyFourOnceWhicheverWayItIsLeft) {
  listen({kMsgContinueWithoutAds, kMsgRemoveAdsPurchased});
  // The first expected entry matters as well as the 274: a purchase has to announce itself with
  // 271 before the popup reports that the game goes on.
  const struct {
    const char* way;
    std::function<void(ContinueWithoutAdsPopup*)> leave;
    Log expected;
  } cases[] = {
      {"close", [](ContinueWithoutAdsPopup* p) { p->onCloseClicked(p->getCloseButton()); }, {"ui:274"}},
      {"continue", [this](ContinueWithoutAdsPopup* p) { press(p->getContinueButton()); }, {"ui:274"}},
      {"purchase",
       [this](ContinueWithoutAdsPopup* p) {
         press(p->getItem());
         ASSERT_TRUE(PurchaseDelegate::getInstance()->isPurchasePending("com.zq.vorrak.remove_ads_p"));
         // The store says yes.
         PurchaseDelegate::getInstance()->onRequestPurchaseSuccess("", "com.zq.vorrak.remove_ads_p");
       },
       {"ui:271", "ui:274"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    log.clear();
    ContinueWithoutAdsPopup* popup = ContinueWithoutAdsPopup::create();
    ASSERT_NE(popup, nullptr);
    // Leaving takes the popup out of the scene. This reference keeps it valid for the second close
    // and for the check of its parent.
    popup->retain();
    scene->addChild(popup, 2000);
    popup->fadeIn();
    stepFor(0.35);
    EXPECT_EQ(popup->getContinueButton()->getTouchPriority(), -400000);
    c.leave(popup);
    // Whatever comes after (a late purchase, a second press) sends nothing more.
    popup->onCloseClicked(popup->getCloseButton());
    PurchaseDelegate::getInstance()->onRequestPurchaseSuccess("", "com.zq.vorrak.remove_ads_p");
    stepFor(0.35);
    // Only the 274 entries are counted, because the late purchase may add messages of its own.
    Log sent;
    for (const std::string& entry : log)
      if (entry == "ui:274") sent.push_back(entry);
    EXPECT_EQ(sent, Log{"ui:274"});
    // The first message tells which way was taken: 271 for the purchase, 274 for the other two.
    EXPECT_EQ(log.front(), c.expected.front());
    EXPECT_EQ(popup->getParent(), nullptr);
    popup->release();
  }
}

// The layer below listens at -399990, right behind the popup's button at -400000 and far ahead of
// ordinary buttons. A touch in the corner that the popup let through would be counted there.
TEST_F(OfferPopupsTest, TheContinueWithoutAdsPopupSwallowsEveryOtherTouch) {
  int belowTouched = 0;
  BlockTouchesLayer* below = BlockTouchesLayer::create(-399990);
  below->onTouch = [&] { ++belowTouched; };
  scene->addChild(below);
  ContinueWithoutAdsPopup* popup = ContinueWithoutAdsPopup::create();
  scene->addChild(popup, 2000);
  popup->fadeIn();
  stepFor(0.35);
  tap(5, 5);
  step();
  EXPECT_EQ(belowTouched, 0);
  EXPECT_GE(popup->getWidth(), popup->getContinueButton()->getContentSize().width + 20);
}

// A journey's destination whose only picture is a missing file.
TEST_F(OfferPopupsTest, AJourneyPopupWithoutPicturesStillAsksAndEachButtonCallsItsFunction) {
  auto noPictures = std::make_shared<GeneratedMapData>();
  noPictures->setPicture("no_such_picture.png");
  Location* destination = Location::create(nullptr, WorldMapLocationData(), Location::kKindEncounter);
  // The destination has to outlive three popups and many frames, so the test holds its own
  // reference until the end.
  destination->retain();
  destination->setGeneratedData(noPictures);
  Log calls;
  // Note the order of the functions: create takes slow, fast and cancel, while the buttons stand
  // as cancel, fast and slow.
  const auto make = [&] {
    ContinueTravelPopup* popup = ContinueTravelPopup::create(
        destination, 0, [&] { calls.push_back("slow"); }, [&] { calls.push_back("fast"); },
        [&] { calls.push_back("cancel"); });
    stack->pushState(popup);
    stepFor(0.35);
    return popup;
  };
  for (int button = 0; button < 3; ++button) {
    ContinueTravelPopup* popup = make();
    ASSERT_EQ(popup->getButtons().size(), 3u);
    // A picture that cannot be loaded adds no child and no height, so the popup has no gap where
    // it would have been.
    EXPECT_EQ(popup->getContentNode()->getChildrenCount(), 0u);
    EXPECT_FLOAT_EQ(popup->getContentNode()->getContentSize().height, 0);
    press(popup->getButtons()[button]);
    stepFor(0.35);
    // Fast travel leaves the popup under its paid offer.
    if (button == 1) {
      EXPECT_NE(dynamic_cast<CustomShopItemPopup*>(stack->getTopState()), nullptr);
      // The offer is cleared away so that the next round starts with an empty stack, as the check
      // after this block demands.
      stack->popAllStates();
      stepFor(0.5);
    }
    EXPECT_TRUE(stack->getStates().empty());
  }
  // One entry per round also shows that no button called a second function.
  EXPECT_EQ(calls, (Log{"cancel", "fast", "slow"}));
  destination->release();
}

// The fixed level 12 is compared with a plain number. The computed one is compared with what
// DifficultyData itself answers, so that case checks only that the badge passes it on and that it
// is at least 1.
TEST_F(OfferPopupsTest, TheDifficultyBadgeShowsTheFixedOrComputedLevel) {
  const struct {
    DifficultyData data;
    int level;
  } cases[] = {{DifficultyData(12), 12}, {DifficultyData(0, 0), DifficultyData(0, 0).getLevel()}};
  for (const auto& c : cases) {
    DifficultyDisplay* badge = DifficultyDisplay::create(c.data, 0);
    EXPECT_EQ(badge->getLevel(), c.level);
    EXPECT_GE(badge->getLevel(), 1);
    EXPECT_EQ(std::string(badge->getLabel()->getString()), std::to_string(c.level));
    // The second argument of create selects the size: 0 gives a background scale of 1.4, and 1
    // gives 1.0 at the end of the test.
    EXPECT_FLOAT_EQ(badge->getBackground()->getScale(), 1.4f);
  }
  EXPECT_FLOAT_EQ(DifficultyDisplay::create(DifficultyData(3), 1)->getBackground()->getScale(), 1.0f);
}

TEST_F(OfferPopupsTest, TheWarningPlaysOnceAndCancelCallsNothing) {
  int played = 0;
  DifficultyWarning* play = DifficultyWarning::create([&] { ++played; }, DifficultyData(40));
  stack->pushState(play);
  stepFor(0.35);
  EXPECT_EQ(play->getBadge()->getLevel(), 40);
  ASSERT_EQ(play->getButtons().size(), 2u);
  press(play->getButtons()[1]);
  // The second press comes before any time has passed, while the popup may still be on screen, and
  // must not start the battle twice.
  press(play->getButtons()[1]);
  stepFor(0.35);
  EXPECT_EQ(played, 1);
  DifficultyWarning* cancel = DifficultyWarning::create([&] { ++played; }, DifficultyData(40));
  stack->pushState(cancel);
  stepFor(0.35);
  press(cancel->getButtons()[0]);
  stepFor(0.35);
  // The counter still holds the 1 from the first popup, so cancelling added nothing.
  EXPECT_EQ(played, 1);
  EXPECT_TRUE(stack->getStates().empty());
}

}  // namespace
}  // namespace vorrak::test
