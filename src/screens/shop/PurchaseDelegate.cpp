/*
 * Turns the store's answers into what the player bought. A purchase starts in requestPurchase,
 * which records the product as pending and asks the billing service; the answer comes back through
 * the delegate callbacks, where a success is granted and saved and a failure grants nothing. Both
 * answers take the product off the pending list and then send the purchase-ended message, in that
 * order, because the shop's cards ask that list when the message arrives.
 */
#include "shop/PurchaseDelegate.h"

#include <algorithm>

#include "base/GxSharedPtr.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/InventoryManager.h"
#include "data/PlayerProfile.h"
#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundEngine.h"
#include "framework/services/ad/AdManager.h"
#include "framework/services/billing/BillingManager.h"
#include "map/HexMap.h"
#include "services/GameAnalytics.h"
#include "shop/LibraryDelegate.h"
#include "shop/ShopData.h"
#include "ui/PauseOverlaySwitch.h"

namespace vorrak {

namespace {

constexpr const char* kFifthSlotProduct = "com.zq.vorrakandkin.5th_slot";
constexpr int kEarnedByPurchase = 2;
// These numbers identify the bonuses in the profile. The shop's catalogue tests 3 and 10 under
// constants of its own, so a change here must be made there too.
constexpr int kBonusFifthSlot = 2;
constexpr int kBonusDoubleXp = 3;
constexpr int kBonusDoubleRegen = 10;
constexpr int kBonusDoubleLoot = 11;

struct Grant {
  // Held by reference, so building the table does not read the ids; they are defined in
  // ShopData.cpp, and the order in which two files' globals are constructed is not fixed.
  const std::string& productId;
  int gold;
  int bonus;  ///< 0: none
};

// First equal row wins; remove ads and the fifth slot have effects of their own below.
const Grant kGrants[] = {
    {kProductGoldPack1, 35000, 0},         {kProductGoldPack2, 75000, 0},
    {kProductGoldPack3, 160000, 0},        {kProductGoldPack4, 450000, 0},
    {kProductGoldPack5, 950000, 0},        {kProductDoubleRegen, 0, kBonusDoubleRegen},
    {kProductDoubleXp, 0, kBonusDoubleXp}, {kProductDoubleLoot, 0, kBonusDoubleLoot},
};

void dispatchPlain(int type, int value) {
  const Message message(type, value);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

const LevelData* runningBattleLevel() {
  HexMap* map = HexMap::getCurrent();
  return map ? map->getLevelData() : nullptr;
}

void removeAds() {
  PlayerProfile* profile = PlayerProfile::getInstance();
  // Switched off and saved before the banner, the message's receivers and the dialogs are dealt
  // with, so whatever reads the profile from there on finds ads off.
  profile->setAdsEnabled(false);
  profile->save();
  zqutil::AdManager::getInstance()->stopRemoveAdButtonAnimation(false, "");
  LibraryDelegate* ads = LibraryDelegate::getInstance();
  ads->hideBanner();
  dispatchPlain(kMsgRemoveAdsPurchased, 0);
  ads->configureDialogs();
}

}  // namespace

void PurchaseDelegate::init() { zqutil::BillingManager::getInstance()->addDelegate(this); }

void PurchaseDelegate::purgeInstance() {
  // Both hasInstance checks come before getInstance, which would otherwise create an object just
  // to take it down.
  if (!hasInstance()) return;
  if (zqutil::BillingManager::hasInstance()) zqutil::BillingManager::getInstance()->removeDelegate(getInstance());
  GxSingleton::purgeInstance();
}

void PurchaseDelegate::requestPurchase(const std::string& productId) {
  // Entered before the store is asked, so that an answer arriving during the call finds its entry.
  m_pendingPurchases.push_back(productId);
  setPauseOverlaySuppressed(true);
  zqutil::BillingManager::getInstance()->requestPurchase(productId, "");
}

bool PurchaseDelegate::isPurchasePending(const std::string& productId) const {
  return std::find(m_pendingPurchases.begin(), m_pendingPurchases.end(), productId) != m_pendingPurchases.end();
}

// Removes one entry, not all equal ones: a product requested twice is still pending after the
// first answer.
void PurchaseDelegate::dropPending(const std::string& productId) {
  auto found = std::find(m_pendingPurchases.begin(), m_pendingPurchases.end(), productId);
  if (found != m_pendingPurchases.end()) m_pendingPurchases.erase(found);
}

void PurchaseDelegate::onInAppPurchaseSupported(const std::string&, bool supported) {
  // The flag is only recorded; the item information is requested whatever it says.
  m_inAppPurchaseSupported = supported;
  zqutil::BillingManager::getInstance()->requestItemInformation("");
}

void PurchaseDelegate::onRequestPurchaseSuccess(const std::string&, const std::string& itemId) {
  PlayerProfile* profile = PlayerProfile::getInstance();
  int gold = 0;
  if (itemId == kProductRemoveAds) {
    removeAds();
  } else if (itemId == kFifthSlotProduct) {
    profile->setBonus(kBonusFifthSlot);
    profile->save();
    dispatchPlain(kMsgPartySlotBought, 0);
  } else {
    // An id that matches neither a branch above nor a row here leaves gold at 0 and grants
    // nothing, yet still runs the common end below.
    for (const Grant& grant : kGrants) {
      if (grant.productId != itemId) continue;
      gold = grant.gold;
      if (grant.bonus != 0) {
        profile->setBonus(grant.bonus);
        profile->save();
      }
      break;
    }
  }

  if (gameDataLoaded) playPurchaseSound();
  if (gold != 0) GameAnalytics::logGoldEarned(kEarnedByPurchase, runningBattleLevel(), gold);
  if (const InventoryManager::Handle& inventory = profile->getInventory()) inventory->addCount(kItemGold, gold);
  // Paid gold reaches the disk before the store is told the purchase is done: a crash from
  // here on cannot lose it.
  if (gold != 0) profile->save();
  dropPending(itemId);
  dispatchPlain(kMsgPurchaseEnded, 0);
}

void PurchaseDelegate::onTransactionRestored(const std::string& moduleId, const std::string& itemId) {
  onRequestPurchaseSuccess(moduleId, itemId);
}

void PurchaseDelegate::onRequestPurchaseFailure(const std::string&, const std::string& itemId, int) {
  dropPending(itemId);
  zqutil::AdManager::getInstance()->stopRemoveAdButtonAnimation(true, "");
  dispatchPlain(kMsgPurchaseEnded, 1);
}

void PurchaseDelegate::onReceivedItemInformation(const std::string&) { dispatchPlain(kMsgPurchaseInfoReceived, 0); }

void PurchaseDelegate::playPurchaseSound() {
  // Without an engine the pointer stays empty and this purchase is silent; the next one tries
  // again.
  if (!m_collectSoundPlayer) {
    zqutil::SoundEngine* engine = zqutil::SoundEngine::getInstance();
    if (engine) m_collectSoundPlayer = gx::gxShared(engine->createPlayer("ui", "objects/sfx_collect_gold_1"));
  }
  if (!m_collectSoundPlayer) return;
  m_collectSoundPlayer->setLooping(false);
  m_collectSoundPlayer->play();
}

}  // namespace vorrak
