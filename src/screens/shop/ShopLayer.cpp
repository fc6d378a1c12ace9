/*
 * Builds the shop screen as a scrolling list of paired offer cards with the player's gold on top.
 * init gathers the two potion upgrades, the fifth slot and the catalogue entries, drops those that
 * could not be made and hands the rest to the base class in rows. Purchases run inside the cards
 * and change the profile in memory, and leaving the screen saves it. A currency message brings up
 * a fading hint line, which is reused while it is still on screen.
 */
#include "shop/ShopLayer.h"

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "battle/GameConfig.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/CurrencySpentReason.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "framework/core/GxActionSuicide.h"
#include "hud/MoneyBox.h"
#include "hud/Subtitle.h"
#include "scenes/SceneTransitions.h"
#include "services/GameAnalytics.h"
#include "shop/ShopItemCustom.h"
#include "shop/ShopItemPair.h"
#include "shop/ShopItemUpgradable.h"
#include "solvane/gx/LambdaAction.h"
#include "ui/KTZButton.h"
#include "ui/MenuButtonSprite.h"

namespace vorrak {

namespace {

constexpr const char* kShopScreen = "ShopScene";
constexpr int kShopTopZ = 10;
constexpr int kShopFifthSlotBonus = 2;
constexpr int kShopFifthSlotPrice = 50000;
constexpr float kShopHintFadeSeconds = 0.5f;
constexpr float kShopHintSeconds = 5;

void dispatchShopMessage(int type) {
  const Message message(type);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

/// An upgrade card, offered while some of its levels are not bought.
ShopItem* createShopUpgradeItem(int reason, const std::vector<ShopUpgradeLevel>& levels) {
  // The condition holds its own copy of the levels, so it does not depend on the caller's vector,
  // and it asks the profile afresh at each call.
  return ShopItemUpgradable::create(reason, levels, &ShopLayer::potionLevelText, 0, [levels] {
    return ShopItemUpgradable::countBoughtLevels(levels) < static_cast<int>(levels.size());
  });
}

}  // namespace

ShopLayer* ShopLayer::create(const gx::GxSize& size) {
  auto* layer = new ShopLayer();
  return gx::gxCreated(layer, layer->init(size));
}

// Undoes the registration made at the start of init; otherwise the dispatcher would keep a pointer
// to a destroyed layer. It also covers a layer whose init failed.
ShopLayer::~ShopLayer() { GameEventDispatcher::getInstance()->removeReceiver(this); }

ShopItemCustom* ShopLayer::createAdditionalSlotItem(float scale, std::function<void()> onBought) {
  ShopItemCustom* item = ShopItemCustom::createWithCondition(
      kSpentAdditionalSlot,
      [onBought] {
        // The bonus is set before the host's callback, so onBought already finds the slot unlocked
        // in the profile.
        PlayerProfile::getInstance()->setBonus(kShopFifthSlotBonus);
        if (onBought) onBought();
      },
      [] { return !PlayerProfile::getInstance()->hasBonus(kShopFifthSlotBonus); }, kShopFifthSlotPrice, "new_slo",
      "T_SHOP_5TH_SLOT", 0, scale);
  if (item) item->setAfterBought([item] { item->getBuyButton()->setVisible(false); });
  return item;
}

// Doubles by shifting: level 0 gives 200, level 1 gives 400 and level 3 gives 1600. A negative
// level counts as 0, since shifting by a negative amount is undefined.
std::string ShopLayer::potionLevelText(int level) { return std::to_string(200LL << (level < 0 ? 0 : level)) + "%"; }

bool ShopLayer::init(const gx::GxSize& size) {
  GameEventDispatcher::getInstance()->addReceiver(this, kMsgCurrencyChanged, 0);
  // Must outlive the offers list below, whose names point into the id strings of these entries;
  // looping over a temporary or a copied entry would leave them dangling.
  const std::vector<ShopDataEntry> catalogue = ShopData::getItems();

  struct Offer {
    const char* name;
    ShopItem* item;
  };
  std::vector<Offer> offers{
      {"health potion upgrade", createShopUpgradeItem(kSpentHealthPotionUpgrade, GameConfig::getHealthPotionUpgrades())},
      {"mana potion upgrade", createShopUpgradeItem(kSpentManaPotionUpgrade, GameConfig::getManaPotionUpgrades())},
      {"fifth party slot", createAdditionalSlotItem(1.0f, nullptr)},
  };
  // Taken by reference on purpose: a copy would take its id string with it at the end of each
  // pass. The layer itself is the cards' purchase listener.
  for (const ShopDataEntry& entry : catalogue)
    offers.push_back({entry.id.c_str(), ShopItem::create(entry, this, 1.0f)});
  for (const Offer& offer : offers) {
    if (offer.item) {
      m_offers.push_back(offer.item);
    } else {
      GXLOG("ShopLayer: the offer '%s' could not be made and is left out", offer.name);
    }
  }

  std::vector<ItemSelectionItem*> rows;
  // Takes the cards two at a time, and an odd last one gets a null partner: five offers make the
  // rows 0 and 1, 2 and 3, and 4 alone.
  for (size_t i = 0; i < m_offers.size(); i += 2) {
    ShopItemPair* row = ShopItemPair::create(m_offers[i], i + 1 < m_offers.size() ? m_offers[i + 1] : nullptr);
    if (!row) continue;
    row->setAnchorPoint(gx::GxPoint(0, 0));
    rows.push_back(row);
  }

  m_moneyBox = MoneyBox::create(PlayerProfile::getInstance()->getInventory(), MoneyBox::kWithEarnPart);
  if (!SelectionLayer::init(size, rows, 0, true, -1)) return false;

  if (m_moneyBox) {
    // Anchored at its top centre and placed at the top centre of the screen, so the box hangs from
    // the upper edge at any height.
    m_moneyBox->setAnchorPoint(gx::GxPoint(0.5f, 1));
    m_moneyBox->setPlusDisabled(true);
    m_moneyBox->setAdDisabled(true);
    m_moneyBox->setAdHidden(true);
    m_moneyBox->setPosition(gx::GxPoint(size.width / 2, size.height));
    addChild(m_moneyBox, kShopTopZ);
  }
  getPlayButton()->setVisible(false);
  // Comes last, so a shop that failed to build reports no screen entry. onBackClicked reports the
  // matching leave.
  GameAnalytics::enterScreen(kShopScreen);
  return true;
}

void ShopLayer::onEnterTransitionFinish() {
  SelectionLayer::onEnterTransitionFinish();
  dispatchShopMessage(kMsgUpgradeLayerEntered);
}

void ShopLayer::onExit() {
  SelectionLayer::onExit();
  // The potion upgrades and the fifth slot only set bonus bits when bought, so this save is what
  // writes them out.
  PlayerProfile::getInstance()->save();
}

void ShopLayer::onExitTransitionStart() {
  dispatchShopMessage(kMsgUpgradeLayerExiting);
  SelectionLayer::onExitTransitionStart();
}

void ShopLayer::onBackClicked() {
  GameAnalytics::leaveScreen(kShopScreen);
  popSceneWithFade(1.0f);
}

void ShopLayer::handleEvent(const Message& message) {
  if (message.getType() == kMsgCurrencyChanged) showSubtitle(getLocalizedText("T_GAME_BEST_OFFER"), true);
}

// The text is used when a new hint is made; a hint still on screen keeps its own text and only has
// its timing restarted.
void ShopLayer::showSubtitle(const std::string& text, bool autoHide) {
  if (m_bestOfferSubtitle) {
    // Cancels the old fade-out along with its removal step, which would otherwise delete the hint
    // in the middle of the new run.
    m_bestOfferSubtitle->stopAllActions();
  } else {
    m_bestOfferSubtitle = Subtitle::create(text, 0, 0, true, true, 9.0f, 0.0f);
    if (!m_bestOfferSubtitle) return;
    // Starts transparent so that the first fade has something to raise; a reused hint fades on
    // from its present opacity.
    m_bestOfferSubtitle->setOpacity(0);
    m_bestOfferSubtitle->setCascadeColorEnabled(true);
    m_bestOfferSubtitle->setCascadeOpacityEnabled(true);
    addChild(m_bestOfferSubtitle, kShopTopZ);
  }
  gx::GxArray* steps = gx::GxArray::create();
  steps->addObject(gx::GxFadeTo::create(kShopHintFadeSeconds, 255));
  steps->addObject(gx::GxDelayTime::create(kShopHintSeconds));
  if (autoHide) {
    steps->addObject(gx::GxFadeTo::create(kShopHintFadeSeconds, 0));
    // Clears the pointer before the next step removes the node, so a later call makes a new hint
    // instead of touching a deleted one. With autoHide the whole run takes 0.5 + 5 + 0.5 = 6
    // seconds.
    steps->addObject(solvane::LambdaAction::create([this] { m_bestOfferSubtitle = nullptr; }));
    steps->addObject(zqutil::GxActionSuicide::create());
  }
  m_bestOfferSubtitle->runAction(gx::GxSequence::create(steps));
}

}  // namespace vorrak
