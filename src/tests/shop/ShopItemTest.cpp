/*
 * Puts single shop cards through offered, waiting, finished and already bought states and checks
 * what each one shows. The tests tap cards in the fixture's scene and then play the store's part
 * themselves, by calling the purchase delegate's success or failure method. The cards report to
 * one shared listener, whose log is compared line by line, so the order of events counts too. A
 * card that is not waiting also reports the end of another product's purchase under its own id,
 * which is why a second card in the scene adds lines to the log. The last two tests look at layout
 * alone: fitting the title and the card's size.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/GxArray.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/InventoryManager.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "files/GxAtomicFile.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/services/virtualcurrency/platform/OfferwallScreen.h"
#include "labels/GxLabelTTF.h"
#include "shop/LibraryDelegate.h"
#include "shop/PurchaseDelegate.h"
#include "shop/ShopData.h"
#include "shop/ShopItem.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/shop/ShopTestSupport.h"
#include "tests/ui/PopupTestSupport.h"
#include "ui/MenuButtonSprite.h"
#include "ui/PauseOverlaySwitch.h"

namespace vorrak::test {
namespace shop_item_test {

using Lines = std::vector<std::string>;

// The count is unsigned, so tests subtract the earlier reading from the later one; a drop in
// between would wrap round to a huge number.
uint64_t goldOfPlayer() { return PlayerProfile::getInstance()->getInventory()->getTotalCount(kItemGold); }

/// Logs "started <id>" and "finished <id> <0|1>".
class LoggingListener : public ShopItemListener {
 public:
  void onShopItemPurchaseStarted(const std::string& itemId) override { log.push_back("started " + itemId); }
  void onShopItemPurchaseFinished(const std::string& itemId, bool success) override {
    log.push_back("finished " + itemId + (success ? " 1" : " 0"));
  }
  // Calls from every card given this listener, in the order they came. It is not emptied between
  // the passes of a loop unless the test does so.
  Lines log;
};

/// Shop cards on the popups' sheet, with the purchase and ad delegates fresh for each test and
/// the game's page on the Facebook network set.
class ShopItemTest : public PopupTest {
 protected:
  // The page address must be in the settings before the scope is built from them; the like card's
  // test looks for the same address in the captured output.
  void SetUp() override {
    PopupTest::SetUp();
    skipDrawingSteps();  // nothing here looks at pixels
    ServiceModuleSettings settings;
    settings.facebookPageUrl = "https://page.example/vorrak";
    services.emplace(settings);
  }
  // The file writer is replaced because the like card's test installs one that refers to a counter
  // on its own stack, which is gone by now. The services end before the base fixture cleans up,
  // the reverse of SetUp().
  void TearDown() override {
    setPauseOverlaySuppressed(false);
    PlayerProfile::setFileWriter({});
    services.reset();
    PopupTest::TearDown();
  }

  /// The catalogue's card for the id, in the scene.
  ShopItem* card(const std::string& id, float scale = 1) {
    const ShopDataEntry* entry = ShopData::getItem(id);
    EXPECT_NE(entry, nullptr) << id;
    ShopItem* item = ShopItem::create(*entry, &listener, scale);
    // Places cards by the number of children the scene already has, cards or not: 20 with none,
    // 160 with one, 300 with two. Cards added one after another therefore do not share a spot, and
    // a tap meets the intended one.
    item->setPosition(gx::GxPoint(20 + 140 * static_cast<float>(scene->getChildrenCount()), 60));
    scene->addChild(item);
    return item;
  }
  // Counts tagged children instead of asking the card, so that areProgressDotsShown() can be
  // checked against what is really in the node tree.
  static int dotCount(ShopItem* item) {
    int count = 0;
    for (gx::GxObject* child : *item->getChildren())
      if (static_cast<gx::GxNode*>(child)->getTag() == ShopItem::kProgressDotTag) ++count;
    return count;
  }
  // Opacities in child order, which the blinking test relies on: index 0 is the dot that lights
  // first.
  static std::vector<int> dotOpacities(ShopItem* item) {
    std::vector<int> opacities;
    for (gx::GxObject* child : *item->getChildren())
      if (static_cast<gx::GxNode*>(child)->getTag() == ShopItem::kProgressDotTag)
        opacities.push_back(static_cast<gx::GxSprite*>(child)->getOpacity());
    return opacities;
  }
  // Goes through a tap at the card's centre rather than a call on the card, so touch handling is
  // tested along with the purchase.
  void press(ShopItem* item) { tap(centreOf(item).x, centreOf(item).y); }

  // Cards are created with a pointer to this member, which lives until the fixture object is
  // destroyed and so outlasts TearDown().
  LoggingListener listener;
  // Optional so that it can be built after the base fixture's set-up and ended before the base
  // fixture's clean-up.
  std::optional<AdServicesScope> services;
};

TEST_F(ShopItemTest, AGoldPackShowsBlinkingDotsOnlyWhenItsPurchaseTakesLongerThanATenthOfASecond) {
  // The cases lie on both sides of the 0.1 s limit: at 0.05 and 0.09 the answer beats the dots, at
  // 0.15 and 2.0 the dots come first.
  const struct {
    double storeAnswersAfter;
    bool dots;
  } cases[] = {{0.05, false}, {0.09, false}, {0.15, true}, {2.0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("the store answers after " + std::to_string(c.storeAnswersAfter) + " s");
    // The exact comparison after the tap would otherwise still see the lines of the previous case.
    listener.log.clear();
    ShopItem* pack = card(kProductGoldPack1);
    step();
    press(pack);
    EXPECT_EQ(listener.log, Lines{"started " + kProductGoldPack1});
    stepFor(c.storeAnswersAfter);
    EXPECT_EQ(pack->areProgressDotsShown(), c.dots);
    EXPECT_EQ(dotCount(pack), c.dots ? 3 : 0);
    // Dots and button exclude each other, so the two flags must differ in every case.
    EXPECT_NE(pack->getBuyButton()->isVisible(), c.dots);
    PurchaseDelegate::getInstance()->onRequestPurchaseSuccess("", kProductGoldPack1);
    // Also catches dots that come late: in the 0.05 s case this runs to 0.55 s after the tap, well
    // past the limit, so a delayed start not called off by the answer would show up here.
    stepFor(0.5);
    EXPECT_FALSE(pack->areProgressDotsShown());
    EXPECT_EQ(dotCount(pack), 0);
    EXPECT_TRUE(pack->getBuyButton()->isVisible());
    EXPECT_EQ(listener.log.back(), "finished " + kProductGoldPack1 + " 1");
    // A card left behind would push the next one 140 points to the right and keep listening to the
    // purchases of later cases.
    pack->removeFromParentAndCleanup(true);
  }
}

TEST_F(ShopItemTest, TheThreeDotsBlinkAQuarterSecondApartAndASecondTapDoesNothing) {
  ShopItem* pack = card(kProductGoldPack2);
  step();
  press(pack);
  // Steps single frames to stop on the first one with dots, because the moments below are counted
  // from there. The limit of 30 frames ends the loop if they never come, and the next check then
  // fails.
  for (int frame = 0; frame < 30 && !pack->areProgressDotsShown(); ++frame) step();
  ASSERT_EQ(dotCount(pack), 3);
  EXPECT_EQ(dotOpacities(pack), (std::vector<int>{0, 0, 0}));
  // Each moment lies 0.05 s before a multiple of a quarter second (0.25, 0.5, 0.75), so exactly
  // one more dot has begun to light since the moment before.
  const struct {
    double at;  // seconds since the dots came
    std::vector<bool> lit;
  } moments[] = {{0.2, {true, false, false}}, {0.45, {true, true, false}}, {0.7, {true, true, true}}};
  double now = 0;
  for (const auto& moment : moments) {
    SCOPED_TRACE(moment.at);
    // The table holds times since the dots came, while stepFor() takes a duration: the steps are
    // 0.2, 0.25 and 0.25 s.
    stepFor(moment.at - now);
    now = moment.at;
    const std::vector<int> opacities = dotOpacities(pack);
    ASSERT_EQ(opacities.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(opacities[i] > 0, moment.lit[i]) << "dot " << i;
  }

  press(pack);
  step();
  EXPECT_EQ(PurchaseDelegate::getInstance()->getPendingPurchases(), Lines{kProductGoldPack2}) << "no second purchase";
  EXPECT_EQ(listener.log, Lines{"started " + kProductGoldPack2});
  // The dots have to go within this call, as no frame is stepped before they are counted.
  PurchaseDelegate::getInstance()->onRequestPurchaseFailure("", kProductGoldPack2, 2);
  EXPECT_EQ(dotCount(pack), 0);
  EXPECT_EQ(listener.log.back(), "finished " + kProductGoldPack2 + " 0") << "a failure leaves the card offered";
  EXPECT_TRUE(pack->getBuyButton()->isVisible());
}

TEST_F(ShopItemTest, ACardBuiltWhileItsProductIsPendingShowsTheDotsAtOnceAndStillHasItsButtonText) {
  // Requested on the delegate before a card exists, so there is no start for the card to hear; it
  // has to find the pending purchase while it is being built.
  PurchaseDelegate::getInstance()->requestPurchase(kProductGoldPack3);
  ShopItem* waiting = card(kProductGoldPack3);
  ShopItem* other = card(kProductGoldPack4);
  EXPECT_TRUE(waiting->areProgressDotsShown());
  EXPECT_EQ(dotCount(waiting), 3);
  ASSERT_NE(waiting->getButtonLabel(), nullptr);
  EXPECT_STREQ(waiting->getButtonLabel()->getString(), getLocalizedText("T_SHOP_GETIT"))
      << "no store price without a store";
  EXPECT_FALSE(other->areProgressDotsShown());

  // Another product's end leaves the waiting card waiting; the others report their own.
  PurchaseDelegate::getInstance()->onRequestPurchaseSuccess("", kProductGoldPack5);
  EXPECT_TRUE(waiting->areProgressDotsShown());
  EXPECT_EQ(listener.log, Lines{"finished " + kProductGoldPack4 + " 1"});
}

TEST_F(ShopItemTest, AfterDoubleExperienceIsBoughtItsCardShowsTheBannerWhileAGoldPackStaysOffered) {
  ShopItem* doubleXp = card(kProductDoubleXp);
  ShopItem* pack = card(kProductGoldPack1);
  step();
  EXPECT_FALSE(doubleXp->isPurchasedShown());
  press(doubleXp);
  PurchaseDelegate::getInstance()->onRequestPurchaseSuccess("", kProductDoubleXp);
  EXPECT_TRUE(doubleXp->isPurchasedShown());
  EXPECT_FALSE(doubleXp->getBuyButton()->isVisible());
  EXPECT_EQ(doubleXp->getBuyButton()->getButtonState(), MenuButton::Disabled);
  EXPECT_FALSE(pack->isPurchasedShown());
  EXPECT_TRUE(pack->getBuyButton()->isVisible());
  // The gold pack was not bought, yet it reports the end under its own id with the same success
  // flag. Listeners cannot take a finished line as proof that this item was paid for.
  EXPECT_EQ(listener.log, (Lines{"started " + kProductDoubleXp, "finished " + kProductDoubleXp + " 1",
                                 "finished " + kProductGoldPack1 + " 1"}));

  // A card built for an owner shows the banner from the start, and a tap does nothing.
  ShopItem* again = card(kProductDoubleXp);
  step();
  EXPECT_TRUE(again->isPurchasedShown());
  press(again);
  EXPECT_TRUE(PurchaseDelegate::getInstance()->getPendingPurchases().empty());
}

TEST_F(ShopItemTest, TheLikeCardPaysAThousandGoldSavesAndShowsItsBannerAtOnce) {
  int saves = 0;
  // Counts the write and still carries it out, so saving works as usual during the test.
  PlayerProfile::setFileWriter([&saves](const std::string& path, const void* data, size_t size) {
    ++saves;
    return gx::gxWriteFileAtomically(path, data, size);
  });
  MessageRecorder messages({kMsgPurchaseEnded});
  ShopItem* like = card("item.reward_for.facebook_like");
  ShopItem* pack = card(kProductGoldPack1);
  step();
  const uint64_t before = goldOfPlayer();
  // Capturing starts right before the tap, since opening the page leaves its address in the error
  // output.
  testing::internal::CaptureStderr();
  press(like);
  const std::string output = testing::internal::GetCapturedStderr();
  EXPECT_EQ(goldOfPlayer() - before, 1000u);
  EXPECT_TRUE(PlayerProfile::getInstance()->hasBonus(1));
  EXPECT_GT(saves, 0);
  EXPECT_EQ(messages.take(), Lines{"108 0 0"});
  EXPECT_TRUE(like->isPurchasedShown()) << "without waiting a frame";
  EXPECT_FALSE(pack->isPurchasedShown());
  EXPECT_NE(output.find("https://page.example/vorrak"), std::string::npos) << output;
  // There is no started line: the like card pays out at once, without a purchase request to wait
  // for.
  EXPECT_EQ(listener.log, (Lines{"finished item.reward_for.facebook_like 1", "finished " + kProductGoldPack1 + " 1"}));
}

TEST_F(ShopItemTest, TheFreeGoldCardOpensTheOfferwallAndKeepsItsDotsUntilTheOfferwallCloses) {
  ShopItem* freeGold = card("item.gold.free");
  ShopItem* pack = card(kProductGoldPack1);
  step();
  press(freeGold);
  stepFor(0.2);
  zqplatform::MainDispatchQueue::drain();
  EXPECT_TRUE(freeGold->areProgressDotsShown());
  EXPECT_TRUE(listener.log.empty()) << "the offerwall is no purchase";
  EXPECT_TRUE(PurchaseDelegate::getInstance()->getPendingPurchases().empty());
  // Only the offerwall's closing (109) ends them.
  pack->disableProgessDots();
  EXPECT_TRUE(freeGold->areProgressDotsShown());
  // The screen is closed if one is up, and the delegate is then told of the closing directly, so
  // the test does not depend on a screen having been shown.
  if (zqplatform::OfferwallScreen* screen = zqplatform::OfferwallScreen::shownScreen()) screen->close();
  LibraryDelegate::getInstance()->onOfferwallClosed(LibraryDelegate::kOfferwallModule);
  zqplatform::MainDispatchQueue::drain();
  step();
  EXPECT_FALSE(freeGold->areProgressDotsShown());
  EXPECT_TRUE(freeGold->getBuyButton()->isVisible());
}

TEST_F(ShopItemTest, ATitleWithBlanksIsKeptWithinTwentyPointsAndASingleWordIsNeverShrunk) {
  const std::string twoLines = "Plenty of gold for the whole party and then some more gold";
  const float size = ShopItem::createTitleLabel("Gold", 110)->getFontSize();
  // The three ways a title can end up: left alone, set two points smaller, or set two points
  // smaller and then scaled down because it is still too tall.
  enum Outcome { kAsBuilt, kSmallerFont, kSmallerFontScaled };
  const struct {
    std::string text;
    Outcome outcome;
  } cases[] = {
      {"Free gold", kAsBuilt},
      {"Supercalifragilisticexpialidociousgoldpackwithoutanyblankatallnotasingleone", kAsBuilt},
      {twoLines, kSmallerFont},
      {twoLines + " " + twoLines + " " + twoLines, kSmallerFontScaled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    gx::GxLabelTTF* label = ShopItem::createTitleLabel(c.text, 110);
    EXPECT_FLOAT_EQ(label->getDimensions().width, 0.85f * 110);
    EXPECT_FLOAT_EQ(label->getFontSize(), c.outcome == kAsBuilt ? size : size - 2);
    const float height = label->getContentSize().height;
    if (c.outcome == kSmallerFontScaled) {
      ASSERT_GT(height, ShopItem::kMaxTitleHeight) << "still taller at the smaller size";
      // The content height does not include the label's scale, so the product is the height on
      // screen. A title 40 high at the smaller font would need a scale of 0.5 to come down to 20.
      EXPECT_NEAR(height * label->getScale(), ShopItem::kMaxTitleHeight, 0.01f);
    } else {
      EXPECT_FLOAT_EQ(label->getScale(), 1);
    }
    if (c.outcome == kSmallerFont) EXPECT_LE(height, ShopItem::kMaxTitleHeight);
  }
}

TEST_F(ShopItemTest, TheCardsSizeIsItsPaperAndAThirdOfItsButtonTimesItsScale) {
  for (float scale : {1.0f, 1.4f}) {
    SCOPED_TRACE(scale);
    ShopItem* item = card(kProductGoldPack1, scale);
    const gx::GxSize paper = item->getPaperSprite()->getContentSize();
    const float button = item->getBuyButton()->getContentSize().height;
    ASSERT_GT(paper.width, 0);
    const float width = std::max(paper.width, item->getBuyButton()->getContentSize().width);
    EXPECT_FLOAT_EQ(item->getContentSize().width, scale * width);
    // With a paper 100 high, a button 40 high and scale 1.4 this gives 1.4 * (100 + 12) = 156.8.
    EXPECT_FLOAT_EQ(item->getContentSize().height, scale * (paper.height + 0.3f * button));
    // The scale sits on the inner container, and the content size already includes it. Layout code
    // must not multiply the size by the item scale again.
    EXPECT_FLOAT_EQ(item->getContainer()->getScale(), scale);
  }
}

}  // namespace shop_item_test
}  // namespace vorrak::test
