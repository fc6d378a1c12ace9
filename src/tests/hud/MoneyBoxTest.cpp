#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "../shop/ShopTestSupport.h"
#include "../ui/UiTestSupport.h"
#include "GxTestSupport.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/CurrencySpentReason.h"
#include "data/InventoryManager.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/TextStyles.h"
#include "hud/MoneyBox.h"
#include "hud/MoneyExpBox.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxScene.h"
#include "shaders/GxShaderCache.h"
#include "shop/LibraryDelegate.h"
#include "solvane/gx/BitmapLabel.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/ExpBar.h"
#include "ui/MenuButtonSprite.h"
#include "ui/PlusButton.h"
#include "ui/ShineNode.h"

namespace vorrak::test {
namespace {

using std::chrono::seconds;
using std::chrono::system_clock;

/// A wide money box of an inventory (1,500 gold of its own) below the profile's (2,000), on the
/// running scene at (100, 100), with a clock the test moves.
class MoneyBoxTest : public UiProfileTest {
 protected:
  void SetUp() override {
    UiProfileTest::SetUp();
    registerFrame("hud_ingame_goldbar", gx::GxSize(120, 28));
    registerFrame("hud_ingame_earn_gold", gx::GxSize(140, 28));
    registerFrame("hud_button_earn_out", gx::GxSize(24, 24));
    registerFrame("hud_button_earn_in", gx::GxSize(24, 24));
    registerFrame("hud_button_plus_out", gx::GxSize(22, 22));
    registerFrame("hud_button_plus_in", gx::GxSize(22, 22));
    getTextTable()["T_GAME_TEXT_NRSEPERATOR"] = ",";
    MoneyBox::setClock([this] { return now; });
    MoneyBox::resetAdRequestTime();
    profileInventory()->setCount(kItemGold, 2000);
    inventory = std::make_shared<InventoryManager>(this, profileInventory());
    inventory->setCount(kItemGold, 1500);
    listen({kMsgCurrencyChanged, kMsgGoldCredited});
    services.emplace();
    videos.emplace(
        std::initializer_list<std::string>{LibraryDelegate::kRewardedModule, LibraryDelegate::kDoubleDailyModule});
  }
  void TearDown() override {
    MoneyBox::setClock(nullptr);
    MoneyBox::resetAdRequestTime();
    videos.reset();
    services.reset();
    getTextTable().erase("T_GAME_TEXT_NRSEPERATOR");
    UiProfileTest::TearDown();
  }
  static const InventoryManager::Handle& profileInventory() { return PlayerProfile::getInstance()->getInventory(); }
  MoneyBox* placeBox() {
    MoneyBox* box = MoneyBox::create(inventory, MoneyBox::kWithEarnPart);
    box->setPosition(gx::GxPoint(100, 100));
    scene->addChild(box);
    return box;
  }
  int requests() const { return videos->requests(LibraryDelegate::kRewardedModule); }

  std::optional<AdServicesScope> services;
  std::optional<VideoServiceDouble> videos;
  system_clock::time_point now = system_clock::time_point() + seconds(1000000);
  std::shared_ptr<InventoryManager> inventory;
};

TEST_F(MoneyBoxTest, TheBoxShowsItsInventorysTotalOnTheBarWithTheEarnPartBeside) {
  MoneyBox* box = placeBox();
  EXPECT_TRUE(box->getContentSize().equals(gx::GxSize(120 + 140, 28)));
  ASSERT_NE(box->getGoldLabel(), nullptr);
  EXPECT_STREQ(box->getGoldLabel()->getString(), "3,500");
  EXPECT_TRUE(box->getGoldLabel()->getPosition().equals(gx::GxPoint(60, 14)));
  EXPECT_TRUE(box->getEarnSprite()->getPosition().equals(gx::GxPoint(120, 0)));
  EXPECT_TRUE(box->getPlusButton()->getPosition().equals(gx::GxPoint(3, 14)));
  // The shine sweeps the gold bar (the box has no size yet when it is made).
  EXPECT_TRUE(box->getShine()->getContentSize().equals(gx::GxSize(120, 28)));

  MoneyBox* narrow = MoneyBox::create(inventory, MoneyBox::kGoldOnly);
  EXPECT_TRUE(narrow->getContentSize().equals(gx::GxSize(120, 28)));
  EXPECT_EQ(narrow->getEarnButton(), nullptr);
}

TEST_F(MoneyBoxTest, GoldCountsUpOverSixSecondsWithAnEaseOut) {
  MoneyBox* box = placeBox();
  box->setGold(7500);
  EXPECT_EQ(box->getTargetGold(), 7500);
  stepFor(3);
  // Sine ease-out at half time: 3,500 + 4,000 × sin(π / 4).
  EXPECT_NEAR(box->getDisplayedGold(), 3500 + 4000 * 0.7071, 60);
  stepFor(3.05);
  EXPECT_EQ(box->getDisplayedGold(), 7500);
  EXPECT_STREQ(box->getGoldLabel()->getString(), "7,500");
  // A new amount restarts from where the count is.
  box->setGold(7000);
  stepFor(6.05);
  EXPECT_STREQ(box->getGoldLabel()->getString(), "7,000");
}

TEST_F(MoneyBoxTest, EveryGoldChangeShowsTheBoxsOwnTotal) {
  MoneyBox* box = placeBox();
  // The parent's count changes: the message carries 2,600, the box shows its total.
  profileInventory()->setCount(kItemGold, 2600);
  stepFor(6.05);
  EXPECT_STREQ(box->getGoldLabel()->getString(), "4,100");
  // Gold of an unrelated inventory starts a count as well, to the box's own total.
  auto other = std::make_shared<InventoryManager>(nullptr, nullptr);
  other->setCount(kItemGold, 12);
  stepFor(6.05);
  EXPECT_STREQ(box->getGoldLabel()->getString(), "4,100");
  // Other items do not count.
  inventory->setCount(kItemHealthPotion, 2);
  EXPECT_EQ(box->getTargetGold(), 4100);
}

TEST_F(MoneyBoxTest, TheBarAsksForTheShopWhileThePlusButtonShows) {
  MoneyBox* box = placeBox();
  const gx::GxPoint onBar = onScreen(box, gx::GxPoint(90, 14));
  tap(onBar.x, onBar.y);
  EXPECT_EQ(log, Log{"ui:242"});

  // Started on the bar, ended outside it: nothing.
  log.clear();
  touchDown(onBar.x, onBar.y);
  touchMove(onBar.x, onBar.y + 40);
  touchUp(onBar.x, onBar.y + 40);
  EXPECT_TRUE(log.empty());

  // Disabled: the touch is taken, the shop is not asked for.
  box->setPlusDisabled(true);
  tap(onBar.x, onBar.y);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(box->getPlusButton()->getButton()->getButtonState(), MenuButton::Disabled);

  // Hidden: the label moves left by half the button and the bar takes no touch.
  box->setPlusDisabled(false);
  box->setPlusHidden(true);
  const float plusWidth = box->getPlusButton()->getContentSize().width;
  EXPECT_FLOAT_EQ(box->getGoldLabel()->getPositionX(), 60 - plusWidth / 2);
  tap(onBar.x, onBar.y);
  EXPECT_TRUE(log.empty());
}

// A screen that hides the video button (the shop, the level end) hides its plate too: the box
// is the gold bar alone.
TEST_F(MoneyBoxTest, HidingTheVideoButtonTakesItsPlateAway) {
  MoneyBox* box = placeBox();
  box->setAdHidden(true);
  EXPECT_FALSE(box->getEarnSprite()->isVisible()) << "a plate without its button";
  EXPECT_TRUE(box->getContentSize().equals(gx::GxSize(120, 28)));
  box->setAdHidden(false);
  EXPECT_TRUE(box->getEarnSprite()->isVisible());
  EXPECT_TRUE(box->getEarnButton()->isVisible());
  EXPECT_TRUE(box->getContentSize().equals(gx::GxSize(120 + 140, 28)));
}

TEST_F(MoneyBoxTest, TheShopRequestCarriesItsReason) {
  int reason = 0;
  RecordingReceiver receiver(&log, "shop");
  receiver.onEvent = [&reason](const Message& message) {
    reason = static_cast<const CustomValueMessage<CurrencySpentReason>&>(message).getValue();
  };
  GameEventDispatcher::getInstance()->addReceiver(&receiver, kMsgCurrencyChanged, 0);
  placeBox()->onPlusPressed();
  GameEventDispatcher::getInstance()->removeReceiver(&receiver);
  EXPECT_EQ(reason, kSpentMoneyBoxPlus);
}

TEST_F(MoneyBoxTest, AVideoIsAskedForAtMostOnceEveryFiveMinutes) {
  MoneyBox* box = placeBox();
  EXPECT_EQ(requests(), 1);  // entering the stage found none ready
  EXPECT_FALSE(box->getEarnButton()->isClickable());
  EXPECT_EQ(box->getEarnButton()->getButtonState(), MenuButton::Disabled);
  box->watchAd();
  now += seconds(299);
  box->watchAd();
  EXPECT_EQ(requests(), 1);
  now += seconds(1);
  box->watchAd();
  EXPECT_EQ(requests(), 2);

  // A dismissed video of the module lifts the wait; another module's does not.
  now += seconds(10);
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  const CustomValueMessage<std::string> otherClosed(kMsgInterstitialsFinished, "DefaultInterstitials");
  bus->dispatch(&otherClosed);
  EXPECT_EQ(requests(), 2);
  const CustomValueMessage<std::string> closed(kMsgInterstitialsFinished, LibraryDelegate::kRewardedModule);
  bus->dispatch(&closed);
  EXPECT_EQ(requests(), 3);
}

TEST_F(MoneyBoxTest, AReadyVideoLightsTheEarnPartAndItsGoldIsCredited) {
  MoneyBox* box = placeBox();
  LibraryDelegate* ads = LibraryDelegate::getInstance();
  videos->offer("RewardedInterstitialAdColonyDoubleDaily", 50);  // another module
  step();
  EXPECT_FALSE(box->isAdReadyFlag());
  videos->offer(LibraryDelegate::kRewardedModule, 250);
  step();
  EXPECT_TRUE(box->isAdReadyFlag());
  EXPECT_TRUE(box->getEarnButton()->isClickable());
  EXPECT_EQ(box->getEarnButton()->getButtonState(), MenuButton::Normal);
  EXPECT_EQ(box->getEarnSprite()->getShaderProgram(),
            gx::GxShaderCache::sharedShaderCache()->programForKey(gx::kGxShader_PositionTextureColor));
  EXPECT_TRUE(box->getAdLabel()->getColor().r == getTextColor(7).r);

  // Switched off by the screen, a ready video still leaves the part grey.
  box->setAdDisabled(true);
  EXPECT_FALSE(box->getEarnButton()->isClickable());
  box->setAdDisabled(false);

  // The video plays to its end: 250 gold for the profile, 94, then the closed video (104)
  // turns the part off and asks for the next one.
  const int asked = requests();
  const gx::GxPoint onEarn = onScreen(box, gx::GxPoint(200, 14));
  tap(onEarn.x, onEarn.y);
  EXPECT_EQ(ads->getCurrentRewardType(), 0);
  step();  // the video plays to its end and closes
  EXPECT_EQ(profileInventory()->getTotalCount(kItemGold), 2250u);
  EXPECT_EQ(log, Log{"ui:94"});
  EXPECT_FALSE(box->isAdReadyFlag());
  EXPECT_EQ(requests(), asked + 1);
  stepFor(6.05);
  EXPECT_STREQ(box->getGoldLabel()->getString(), "3,750");
}

// With no ad network declared (the desktop's default) no video can ever come: the wide box
// is the gold bar alone, asks for nothing and a tap beside it does nothing.
TEST_F(MoneyBoxTest, WithNoAdNetworkTheBoxOffersNoVideo) {
  videos.reset();
  services.reset();
  services.emplace();
  Log heard;
  RecordingReceiver receiver(&heard, "ads");
  for (int type : {int(kMsgRewardedVideoReady), int(kMsgInterstitialsFinished), int(kMsgGoldCredited)})
    GameEventDispatcher::getInstance()->addReceiver(&receiver, type, 0);
  std::string out;
  MoneyBox* box = nullptr;
  out = gxtest::captureStdout([&] {
    box = placeBox();
    stepFor(0.5);
  });
  EXPECT_EQ(out.find("requestRewardedInterstitial"), std::string::npos) << out;
  EXPECT_TRUE(box->getContentSize().equals(gx::GxSize(120, 28)));
  EXPECT_EQ(box->getEarnButton(), nullptr);
  EXPECT_EQ(box->getEarnSprite(), nullptr);
  EXPECT_EQ(box->getAdLabel(), nullptr);
  const gx::GxPoint beside = onScreen(box, gx::GxPoint(200, 14));
  tap(beside.x, beside.y);
  stepFor(0.5);
  EXPECT_EQ(profileInventory()->getTotalCount(kItemGold), 2000u);
  EXPECT_EQ(heard, Log{}) << "no video came or went";
  GameEventDispatcher::getInstance()->removeReceiver(&receiver);
}

TEST_F(MoneyBoxTest, TheMoneyAndExperienceBoxStacksTheBarBelowTheGold) {
  MoneyExpBox* both = MoneyExpBox::create();
  ASSERT_NE(both, nullptr);
  const gx::GxSize money = both->getMoneyBox()->getContentSize();
  const float expHeight = both->getExpBar()->getContentSize().height;
  EXPECT_TRUE(both->getContentSize().equals(gx::GxSize(money.width, money.height + expHeight)));
  EXPECT_TRUE(both->getMoneyBox()->getPosition().equals(gx::GxPoint(money.width / 2, money.height + expHeight)));
  EXPECT_TRUE(both->getExpBar()->getPosition().equals(gx::GxPoint(money.width / 2, expHeight)));
  EXPECT_STREQ(both->getMoneyBox()->getGoldLabel()->getString(), "2,000");
}

}  // namespace
}  // namespace vorrak::test
