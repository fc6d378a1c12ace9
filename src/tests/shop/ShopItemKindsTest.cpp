/*
 * Drives the shop's card kinds with real taps in a scene and checks gold, bonuses, banners and
 * callbacks. A press on a priced card first needs an action that is still there, then enough gold;
 * short of gold, it sends a message with the spending reason, which the fixture writes to the log.
 * After a purchase the card asks its condition again to decide between button and banner. The
 * potion and revive offers leave the paying to their callbacks, and the last tests check the
 * battle's factories and the layout of a pair.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/GxArray.h"
#include "battle/GameConfig.h"
#include "battle/Utility.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/CurrencySpentReason.h"
#include "data/InventoryManager.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "hud/HudSceneServices.h"
#include "hud/HudServices.h"
#include "labels/GxLabelTTF.h"
#include "shop/ShopItemCustom.h"
#include "shop/ShopItemPair.h"
#include "shop/ShopItemPotion.h"
#include "shop/ShopItemRevive.h"
#include "shop/ShopItemUpgradable.h"
#include "shop/ShopLayer.h"
#include "solvane/gx/BitmapLabel.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/shop/ShopTestSupport.h"
#include "tests/ui/PopupTestSupport.h"
#include "ui/MenuButtonSprite.h"

namespace vorrak::test {
namespace shop_item_kinds_test {

using Lines = std::vector<std::string>;

uint64_t kindsGold() { return PlayerProfile::getInstance()->getInventory()->getTotalCount(kItemGold); }
void setKindsGold(uint64_t amount) { PlayerProfile::getInstance()->getInventory()->setCount(kItemGold, amount); }

/// The card kinds on the popups' sheet with a fresh profile; "reason <n>" in the log for every
/// not-enough-gold message.
class ShopItemKindsTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    skipDrawingSteps();  // nothing here looks at pixels
    services.emplace();
    receiver = std::make_unique<RecordingReceiver>(&log, "bus");
    // The receiver logs "bus:<id>" by itself; this adds the reason when the message carries one. A
    // failed purchase therefore gives two lines, such as "bus:242" and "reason 11".
    receiver->onEvent = [this](const Message& message) {
      if (const auto* reason = dynamic_cast<const CustomValueMessage<CurrencySpentReason>*>(&message))
        log.push_back("reason " + std::to_string(reason->getValue()));
    };
    GameEventDispatcher::getInstance()->addReceiver(receiver.get(), kMsgCurrencyChanged, 0);
  }
  void TearDown() override {
    // Unregistered before it is destroyed, since the dispatcher was given only a plain pointer.
    GameEventDispatcher::getInstance()->removeReceiver(receiver.get());
    receiver.reset();
    services.reset();
    PopupTest::TearDown();
  }
  // Returns the card with its own type. The step after adding it lets the scene take the card in
  // before a tap is aimed at it.
  template <typename Card>
  Card* show(Card* item) {
    EXPECT_NE(item, nullptr);
    item->setPosition(gx::GxPoint(40, 60));
    scene->addChild(item);
    step();
    return item;
  }
  // Taps the screen at the button's centre instead of calling its handler, so visibility and touch
  // handling take part in the test.
  void press(MenuButton* button) { tap(centreOf(button).x, centreOf(button).y); }

  std::optional<AdServicesScope> services;
  std::unique_ptr<RecordingReceiver> receiver;
};

TEST_F(ShopItemKindsTest, TheFifthSlotIsPaidInGoldOrAsksForTheShop) {
  const struct {
    uint64_t gold;
    uint64_t goldAfter;
    bool bought;
    // One gold short, the exact price, and more than enough: 49999 buys nothing, 50000 leaves 0,
    // and 90000 leaves 40000.
    Lines heard;
  } cases[] = {{49999, 49999, false, {"bus:242", "reason 11"}}, {50000, 0, true, {}}, {90000, 40000, true, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gold);
    log.clear();
    // Each case needs a profile that does not have bonus 2 from the case before.
    PlayerProfile::purgeInstance();
    setKindsGold(c.gold);
    int hostCalls = 0;
    ShopItemCustom* slot = show(ShopLayer::createAdditionalSlotItem(1.4f, [&hostCalls] { ++hostCalls; }));
    EXPECT_EQ(slot->getPrice(), 50000);
    EXPECT_EQ(slot->getGoldSpentReason(), 11);
    EXPECT_EQ(slot->getEntry().iconFrame, "new_slo");
    // The card is itself a MenuButton, so this tap lands in the middle of the card and not on its
    // buy button.
    press(slot);
    EXPECT_EQ(kindsGold(), c.goldAfter);
    EXPECT_EQ(log, c.heard);
    EXPECT_EQ(PlayerProfile::getInstance()->hasBonus(2), c.bought);
    EXPECT_EQ(hostCalls, c.bought ? 1 : 0);
    EXPECT_EQ(slot->isPurchasedShown(), c.bought);
    EXPECT_EQ(slot->getBuyButton()->isVisible(), !c.bought);
    // show() puts all cards in the same place, so the old one has to go before the next is tapped.
    slot->removeFromParentAndCleanup(true);
  }
}

TEST_F(ShopItemKindsTest, TheBoughtActionRunsBeforeTheBannerWhichComesBeforeTheFollowUp) {
  setKindsGold(50000);
  bool owned = false;
  Lines order;
  // Declared on its own because the action refers to it; the action runs only on the press, when
  // the pointer has long been set.
  ShopItemCustom* offer = nullptr;
  offer = show(ShopItemCustom::createWithCondition(
      11,
      [&] {
        // Makes the condition below false. The card checks it after the action, which is why the
        // banner is still down here and up in the follow-up.
        owned = true;
        order.push_back(std::string("bought, banner ") + (offer->isPurchasedShown() ? "up" : "down"));
      },
      [&owned] { return !owned; }, 50000, "new_slo", "T_SHOP_5TH_SLOT", 0, 1));
  offer->setAfterBought(
      [&] { order.push_back(std::string("after, banner ") + (offer->isPurchasedShown() ? "up" : "down")); });
  press(offer);
  EXPECT_EQ(order, (Lines{"bought, banner down", "after, banner up"}));
  EXPECT_FALSE(offer->hasBoughtAction()) << "dropped after its run";
}

TEST_F(ShopItemKindsTest, APressAfterTheActionRanIsRefusedBeforeAnyGoldIsSpent) {
  setKindsGold(5000);
  int bought = 0;
  // The action is dropped after its first run, but with no condition the button stays. The price
  // is taken once, 5000 to 4000, and later presses find no action and stop there.
  ShopItemCustom* heal = show(ShopItemCustom::create(
      7, [&bought] { ++bought; }, 1000, "heal_all", "T_GAME_HEALALL", 0, 1.4f));
  press(heal);
  EXPECT_EQ(kindsGold(), 4000u);
  ASSERT_TRUE(heal->getBuyButton()->isVisible()) << "no condition: the card stays pressable";
  for (int i = 0; i < 2; ++i) {
    advanceUiClock(1);
    press(heal);
  }
  EXPECT_EQ(bought, 1);
  EXPECT_EQ(kindsGold(), 4000u) << "no gold taken";
  // With no gold left a press would normally ask for the shop; the silent log shows that the
  // action is checked before the gold.
  setKindsGold(0);
  press(heal);
  EXPECT_TRUE(log.empty()) << "nothing asks for the shop either";
}

TEST_F(ShopItemKindsTest, AnUpgradeCardOffersTheFirstLevelNotBoughtInARow) {
  const std::vector<ShopUpgradeLevel>& levels = GameConfig::getHealthPotionUpgrades();
  // Bits 4, 5 and 6 stand for the three levels, and counting stops at the first gap: with {4, 6}
  // level 5 is still open, so the card is at level 1 and asks 6000. With {5, 6} it starts again at
  // 0. With all three the level is 3, but price and text stay those of the last level.
  const struct {
    std::set<int> bits;
    int level;
    int price;
    const char* text;
  } cases[] = {{{}, 0, 3000, "200%"},     {{4}, 1, 6000, "400%"},     {{4, 6}, 1, 6000, "400%"},
               {{5, 6}, 0, 3000, "200%"}, {{4, 5}, 2, 12000, "800%"}, {{4, 5, 6}, 3, 12000, "800%"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " " + c.text);
    PlayerProfile::purgeInstance();
    for (int bit : c.bits) PlayerProfile::getInstance()->setBonus(bit);
    // The condition turns false once all three levels are bought, and that brings up the banner.
    ShopItemUpgradable* upgrade = show(ShopItemUpgradable::create(9, levels, &ShopLayer::potionLevelText, 0, [&levels] {
      return ShopItemUpgradable::countBoughtLevels(levels) < 3;
    }));
    EXPECT_EQ(upgrade->getCurrentLevel(), c.level);
    EXPECT_EQ(upgrade->getPrice(), c.price);
    ASSERT_NE(upgrade->getPriceLabel(), nullptr);
    EXPECT_STREQ(upgrade->getPriceLabel()->getString(), Utility::formatNumber(c.price).c_str());
    ASSERT_NE(upgrade->getLevelLabel(), nullptr);
    EXPECT_STREQ(upgrade->getLevelLabel()->getString(), c.text);
    const bool all = c.level == 3;
    EXPECT_EQ(upgrade->getBuyButton()->isVisible(), !all);
    EXPECT_EQ(upgrade->isPurchasedShown(), all);
    upgrade->removeFromParentAndCleanup(true);
  }
}

TEST_F(ShopItemKindsTest, BuyingTheLevelsWalksThemAndTheLastHidesTheButtonWithoutABannerWhileTheConditionHolds) {
  setKindsGold(100000);
  const std::vector<ShopUpgradeLevel>& levels = GameConfig::getManaPotionUpgrades();
  // The condition here stays true on purpose, which separates the two effects: the last level
  // hides the button by itself, while the banner depends on the condition.
  ShopItemUpgradable* upgrade =
      show(ShopItemUpgradable::create(10, levels, &ShopLayer::potionLevelText, 0, [] { return true; }));
  // The prices 3000, 6000 and 12000 come off one after the other: 100000, 97000, 91000, 79000. The
  // text already shows the next level on offer, except after the last one, where it stays.
  const struct {
    uint64_t goldAfter;
    int levelAfter;
    const char* text;
  } steps[] = {{97000, 1, "400%"}, {91000, 2, "800%"}, {79000, 3, "800%"}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.levelAfter);
    advanceUiClock(1);
    press(upgrade);
    EXPECT_EQ(kindsGold(), s.goldAfter);
    EXPECT_EQ(upgrade->getCurrentLevel(), s.levelAfter);
    // Levels count from 1 after a purchase and the list from 0, so level 1 is checked against
    // entry 0.
    EXPECT_TRUE(PlayerProfile::getInstance()->hasBonus(levels[static_cast<size_t>(s.levelAfter - 1)].bonusId));
    EXPECT_STREQ(upgrade->getLevelLabel()->getString(), s.text);
  }
  EXPECT_FALSE(upgrade->getBuyButton()->isVisible());
  EXPECT_EQ(upgrade->getBuyButton()->getButtonState(), MenuButton::Disabled);
  EXPECT_FALSE(upgrade->isPurchasedShown()) << "its condition still holds";
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(ShopItemUpgradable::create(10, {}, &ShopLayer::potionLevelText, 0, nullptr), nullptr) << "no levels";
}

TEST_F(ShopItemKindsTest, ACustomCardNotAtScaleOneHasItsButtonLower) {
  ShopItemCustom* normal = ShopItemCustom::create(
      6, [] {}, 1000, "flew_picture", "T_GAME_SURRENDER_TITLE", -100, 1);
  ShopItemCustom* large = ShopItemCustom::create(
      6, [] {}, 1000, "flew_picture", "T_GAME_SURRENDER_TITLE", -100, 1.4f);
  const float height = normal->getBuyButton()->getContentSize().height;
  // The shift is measured in button heights: a button 100 high sits 18 lower on the large card.
  EXPECT_FLOAT_EQ(large->getBuyButton()->getPositionY(), normal->getBuyButton()->getPositionY() - 0.18f * height);
  EXPECT_EQ(large->getTouchPriority(), -100);
  EXPECT_EQ(large->getBuyButton()->getTouchPriority(), -100);
  EXPECT_EQ(normal->getEntry().id, "custom");
  EXPECT_STREQ(normal->getButtonLabel()->getString(), getLocalizedText("T_SHOP_GETIT"));
}

TEST_F(ShopItemKindsTest, APotionOfferIsBoughtOnceThenShrinksAwayAndTellsItsHostOnce) {
  int buys = 0;
  int done = 0;
  ShopItemPotion* offer =
      show(ShopItemPotion::create([&buys] { ++buys; }, [&done] { ++done; }, 1000, ShopItemPotion::kHealthPotion));
  EXPECT_EQ(offer->getEntry().iconFrame, "shop_offer_hp_potion");
  EXPECT_EQ(offer->getBuyButton()->getTouchPriority(), -10);
  // Only the buy button reacts, not the card around it, so the presses below aim at the button.
  EXPECT_FALSE(offer->isClickable());
  // The offer takes itself out of the scene when it has shrunk. Without this extra reference the
  // checks after that would read a freed object; release() below gives it back.
  offer->retain();
  press(offer->getBuyButton());
  EXPECT_EQ(buys, 1);
  EXPECT_EQ(done, 1);
  // Called directly, past the touch handling, to show that the card itself refuses a second
  // purchase and a second goodbye. The host has been told at the press, before the shrinking is
  // over.
  offer->onBuyPressed(nullptr);
  offer->dismiss();
  EXPECT_EQ(buys, 1) << "a second press after dismiss does nothing";
  EXPECT_EQ(done, 1);
  stepFor(0.4);
  EXPECT_EQ(offer->getParent(), nullptr) << "gone after 0.3 s";
  offer->release();

  const struct {
    ShopItemPotion::PotionType type;
    const char* icon;
    std::string title;
  } kinds[] = {{ShopItemPotion::kManaPotion, "shop_offer_mana_potion", getLocalizedText("T_GAME_SHOP_POTION_MANA")},
               {static_cast<ShopItemPotion::PotionType>(7), "", ""}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.icon);
    // Both callbacks may be null at creation, and a type outside the known ones still gives a
    // card, only with an empty icon and title.
    ShopItemPotion* potion = ShopItemPotion::create(nullptr, nullptr, 1000, kind.type);
    ASSERT_NE(potion, nullptr);
    EXPECT_EQ(potion->getEntry().iconFrame, kind.icon);
    EXPECT_EQ(potion->getTitleLabel()->getString(), kind.title);
  }
}

TEST_F(ShopItemKindsTest, AReviveOfferRevivesOnItsButtonAndCancelsOnItsCorner) {
  Lines calls;
  ShopItemRevive* offer = show(
      ShopItemRevive::create([&calls] { calls.push_back("revive"); }, [&calls] { calls.push_back("cancel"); }, 1850));
  EXPECT_FLOAT_EQ(offer->getIconSprite()->getScale(), 0.9f);
  ASSERT_NE(offer->getCancelButton(), nullptr);
  EXPECT_EQ(offer->getCancelButton()->getTouchPriority(), -10);
  const gx::GxSize paper = offer->getPaperSprite()->getContentSize();
  EXPECT_FLOAT_EQ(offer->getCancelButton()->getPositionX(), paper.width);
  press(offer->getBuyButton());
  advanceUiClock(1);
  // Unlike the potion offer, this card stays in the scene and keeps working after a press, so both
  // callbacks run on the same card.
  press(offer->getCancelButton());
  EXPECT_EQ(calls, (Lines{"revive", "cancel"}));
  EXPECT_TRUE(offer->getParent()) << "the host removes it";
}

/// The gold price shown on a card's buy button; empty without one.
std::string shownPrice(ShopItem* card) {
  // Takes the first BitmapLabel among the button's children and passes over the other kinds. A
  // further bitmap label placed before the price would be returned instead.
  for (gx::GxObject* child : *card->getBuyButton()->getChildren())
    if (auto* label = dynamic_cast<solvane::BitmapLabel*>(child)) return label->getString();
  return std::string();
}

TEST_F(ShopItemKindsTest, TheBattlesPotionAndReviveOffersAreTheseCards) {
  HudSceneServices battle;
  int closed = 0;
  // The battle passes the potion type as a plain number and gets a plain node back; 2 has to
  // arrive as the mana potion.
  gx::GxNode* offer = battle.createPotionOffer(2, 1000, [] {}, [&closed] { ++closed; });
  auto* potion = dynamic_cast<ShopItemPotion*>(offer);
  ASSERT_NE(potion, nullptr);
  EXPECT_EQ(potion->getPotionType(), ShopItemPotion::kManaPotion);
  EXPECT_EQ(shownPrice(potion), Utility::formatNumber(1000));
  // Held for the same reason as in the potion test: closing the offer removes it from its parent.
  show(potion)->retain();
  battle.closePotionOffer(potion);
  EXPECT_EQ(closed, 1);
  stepFor(0.4);
  EXPECT_EQ(potion->getParent(), nullptr) << "shrunk away";
  potion->release();

  HudServices hud;
  // A price of 0 has to be shown as a formatted number too, not left blank. The last argument
  // hands the buy button back to the caller.
  for (int price : {1850, 0}) {
    SCOPED_TRACE(price);
    MenuButton* button = nullptr;
    auto* revive = dynamic_cast<ShopItemRevive*>(hud.createReviveItem([] {}, [] {}, price, &button));
    ASSERT_NE(revive, nullptr);
    EXPECT_EQ(button, revive->getBuyButton());
    EXPECT_EQ(shownPrice(revive), Utility::formatNumber(price));
  }
}

TEST_F(ShopItemKindsTest, APairWithOneCardKeepsTheRoomOfTwo) {
  auto make = [] {
    return ShopItemCustom::create(
        4, [] {}, 10, "new_slo", "T_SHOP_5TH_SLOT", 0, 1);
  };
  ShopItemCustom* top = make();
  ShopItemCustom* bottom = make();
  const gx::GxSize card = top->getContentSize();
  ShopItemPair* two = ShopItemPair::create(top, bottom);
  ShopItemPair* one = ShopItemPair::create(make(), nullptr);
  ASSERT_NE(two, nullptr);
  ASSERT_NE(one, nullptr);
  // The pair adds 10 to the width and 10 to the two heights. For cards of 100 by 50 that is 110 by
  // 110, with the bottom card at y 2.5 and the top one at 57.5: a gap of 5 between them and 2.5 at
  // either end.
  EXPECT_TRUE(two->getContentSize().equals({card.width + 10, 2 * card.height + 10}));
  // With a null second card the size stays the same, so a row of pairs keeps its spacing.
  EXPECT_TRUE(one->getContentSize().equals(two->getContentSize()));
  EXPECT_TRUE(top->getPosition().equals({5, card.height + 7.5f}));
  EXPECT_TRUE(bottom->getPosition().equals({5, 2.5f}));
  EXPECT_EQ(top->getParent(), two);
}

}  // namespace shop_item_kinds_test
}  // namespace vorrak::test
