/*
 * Connects the game's screens to the banner, interstitial and offerwall services, and turns what
 * those services report into gold, profile changes and game messages. The default interstitial
 * runs on a state machine that updateInterstitialTimer, showDefaultInterstitial and the service
 * callbacks move on together, so a callback counts only in the state that expects it. Showing a
 * video or the offerwall changes the sound, and the matching closing callback puts it back.
 * Rewarded videos have no such states: showRewardedInterstitial stores the reward type, and the
 * finish callback reads it to choose between crediting gold and posting a message. Gold from
 * either source ends in creditGold.
 */
#include "shop/LibraryDelegate.h"

#include "base/GxArray.h"
#include "base/GxLog.h"
#include "base/GxValues.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "battle/Utility.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/InventoryManager.h"
#include "data/PlayerProfile.h"
#include "framework/core/Framework.h"
#include "framework/services/ad/AdManager.h"
#include "framework/services/dialog/DialogManager.h"
#include "framework/services/interstitial/InterstitialManager.h"
#include "framework/services/interstitial/platform/AdSandbox.h"
#include "framework/services/virtualcurrency/VirtualCurrencyManager.h"
#include "map/HexMap.h"
#include "services/GameAnalytics.h"
#include "shop/PurchaseDelegate.h"
#include "shop/ShopData.h"
#include "sound/SoundSystem.h"
#include "ui/PauseOverlaySwitch.h"

namespace vorrak {

namespace {

// Unlike the default interstitial, this module has no timer or state: it is shown as soon as it
// arrives, and its failure asks for a dialog from the pool instead.
constexpr const char* kKiipModule = "KiipInterstitial";
// Must equal the "purchase.virtual.currency.item" value of the RemoveAds dialog, or a purchase
// made there would be ignored.
constexpr const char* kRemoveAdsOfferItem = "REMOVE_ADS";
// Why gold was earned, as the analytics count it.
constexpr int kEarnedByRewardedVideo = 3;
constexpr int kEarnedAtOfferwall = 4;
// The sound is muted while a video is on screen, and while the offerwall is open.
constexpr unsigned kMuteForVideo = 2;
// A number of its own, so that each closing callback takes back just the reason its own show
// added.
constexpr unsigned kMuteForOfferwall = 3;
// A requested default interstitial that did not come within this time is given up.
constexpr double kRequestTimeoutSeconds = 30;

// These three live outside the instance, so purgeInstance leaves them set and a test has to
// restore them itself.
LibraryDelegate::SteadyClock s_clock;
std::optional<bool> s_hasAdsOverride;
std::optional<bool> s_adNetworkOverride;

zqutil::InterstitialManager* interstitials() { return zqutil::InterstitialManager::getInstance(); }

// Keeps fractions: 29.9 seconds is still below the 30 second request limit.
double secondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

/// The one human player of "player.list"; null when there is none or more than one.
Player* onlyHumanPlayer() {
  gx::GxArray* players = Player::getPlayerList();
  Player* human = nullptr;
  for (unsigned i = 0; players && i < players->count(); ++i) {
    auto* player = dynamic_cast<Player*>(players->objectAtIndex(i));
    if (!player || !player->isHuman()) continue;
    // A second human makes the choice ambiguous, so the search stops with null.
    if (human) return nullptr;
    human = player;
  }
  return human;
}

// A key that is absent or holds something other than an integer counts as no tutorial, just like
// 0.
bool inTutorial() {
  auto* tutorial = dynamic_cast<gx::GxInteger*>(Utility::getBlackboard()->getObject(kKeyGameTutorial));
  return tutorial && tutorial->getValue() != 0;
}

// The message lives on the stack, so a listener must copy whatever it needs after the dispatch.
void dispatchModuleMessage(int type, int value, const std::string& moduleId) {
  const CustomValueMessage<std::string> message(type, value, 0, moduleId);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

}  // namespace

void LibraryDelegate::init() { configureModules(); }

void LibraryDelegate::purgeInstance() {
  // getInstance would otherwise create and configure a delegate just to destroy it.
  if (!hasInstance()) return;
  LibraryDelegate* instance = getInstance();
  // The services were given this object as their delegate, so it leaves them before it is
  // destroyed. Each hasInstance check avoids creating a service just to leave it.
  if (zqutil::InterstitialManager::hasInstance()) interstitials()->removeDelegate(instance);
  if (zqutil::VirtualCurrencyManager::hasInstance())
    zqutil::VirtualCurrencyManager::getInstance()->removeDelegate(instance);
  if (zqutil::AdManager::hasInstance()) zqutil::AdManager::getInstance()->removeDelegate(instance);
  GxSingleton::purgeInstance();
}

void LibraryDelegate::setClock(SteadyClock clock) { s_clock = std::move(clock); }

void LibraryDelegate::setHasAdsOverride(std::optional<bool> hasAds) { s_hasAdsOverride = hasAds; }

void LibraryDelegate::setAdNetworkOverride(std::optional<bool> declared) { s_adNetworkOverride = declared; }

bool LibraryDelegate::hasAdNetwork() {
  // What counts is whether an override is set, not its value: an override of false hides a
  // declared network.
  return s_adNetworkOverride ? *s_adNetworkOverride : !zqplatform::adNetworkSettings().sandboxFile.empty();
}

bool LibraryDelegate::hasAds() {
  // The override replaces the whole answer, profile switch and network alike.
  if (s_hasAdsOverride) return *s_hasAdsOverride;
  return PlayerProfile::getInstance()->hasAds() && hasAdNetwork();
}

std::chrono::steady_clock::time_point LibraryDelegate::now() {
  return s_clock ? s_clock() : std::chrono::steady_clock::now();
}

void LibraryDelegate::showBanner(bool requestNew) {
  if (!hasAds()) return;
  zqutil::AdManager* ads = zqutil::AdManager::getInstance();
  if (requestNew) ads->requestAd("");
  m_bannerShown = true;
  ads->setAdVisibility(true, "");
}

// Does not ask hasAds, so a banner that is already up can be taken down after ads were turned off.
void LibraryDelegate::hideBanner() {
  m_bannerShown = false;
  zqutil::AdManager::getInstance()->setAdVisibility(false, "");
}

// Meant to be called repeatedly. With a refresh of 120 seconds, the first call at 0 starts the
// wait, and the first call at 120 or later requests and returns true. If nothing has come by 150,
// the request is given up, and because the wait still counts from 0 the same call requests again.
bool LibraryDelegate::updateInterstitialTimer() {
  if (!hasAds()) return false;
  const auto current = now();
  switch (m_interstitialState) {
    case kIdle:
      m_interstitialState = kWaiting;
      m_waitStartTime = current;
      return false;
    case kRequested:
      if (secondsBetween(m_requestTime, current) < kRequestTimeoutSeconds) return false;
      m_interstitialState = kWaiting;
      break;
    case kWaiting:
      break;
    // While one is ready or showing, no further interstitial is requested.
    default:
      return false;
  }
  // Waiting: the wait runs from the first wait or the last show, so a failure is retried at once.
  const int refresh = PlayerProfile::getInstance()->getInterstitialRefresh();
  if (secondsBetween(m_waitStartTime, current) < refresh) return false;
  // Set before the request goes out, because onInterstitialReceived accepts an arrival only in
  // this state, even one reported during the call.
  m_interstitialState = kRequested;
  m_requestTime = current;
  interstitials()->requestInterstitial(kDefaultInterstitialsModule);
  return true;
}

// When the service disagrees the state stays ready, so a later call asks it again.
bool LibraryDelegate::isDefaultInterstitialReady() {
  if (m_interstitialState != kReady) return false;
  if (interstitials()->isInterstitialReady(kDefaultInterstitialsModule)) return true;
  gx::engineLog("%s: Received onInterstitialReceived, but isInterstitialReady is false", kDefaultInterstitialsModule);
  return false;
}

bool LibraryDelegate::showDefaultInterstitial() {
  if (m_interstitialState != kReady) return false;
  // Leaving the ready state first makes a second call return false while this one is on screen.
  m_interstitialState = kShowing;
  // The next wait counts from the show, not the dismissal: with a refresh of 120 seconds, a 30
  // second video leaves 90.
  m_waitStartTime = now();
  GameAnalytics::enterScreen(kDefaultInterstitialsModule);
  setPauseOverlaySuppressed(true);
  SoundSystem::addMuteReason(kMuteForVideo);
  // Dismissal does not bring the banner back; a screen has to call showBanner again.
  hideBanner();
  const Message showing(kMsgInterstitialShowing);
  GameEventDispatcher::getInstance()->dispatch(&showing);
  interstitials()->showInterstitial(kDefaultInterstitialsModule);
  return true;
}

void LibraryDelegate::requestRewardedInterstitial(const std::string& moduleId) {
  gx::engineLog("LibraryDelegate::requestRewardedInterstitial() : moduleID=%s", moduleId.c_str());
  interstitials()->requestInterstitial(moduleId);
}

bool LibraryDelegate::isRewardedInterstitualReady(const std::string& moduleId) {
  gx::engineLog("LibraryDelegate::isRewardedInterstitualReady() : moduleID=%s", moduleId.c_str());
  return interstitials()->isInterstitialReady(moduleId);
}

void LibraryDelegate::showRewardedInterstitial(const std::string& moduleId, int rewardType) {
  gx::engineLog("LibraryDelegate::showRewardedInterstitial() : moduleID=%s, rewardType=%i", moduleId.c_str(),
                rewardType);
  // The finish callback carries no reward type, so it is remembered here. It is not reset
  // afterwards and stays until the next show.
  m_currentRewardType = rewardType;
  SoundSystem::addMuteReason(kMuteForVideo);
  GameAnalytics::enterScreen(moduleId);
  interstitials()->showInterstitial(moduleId);
}

void LibraryDelegate::showOfferwall() {
  SoundSystem::addMuteReason(kMuteForOfferwall);
  setPauseOverlaySuppressed(true);
  zqutil::VirtualCurrencyManager::getInstance()->requestOffers(kOfferwallModule);
  GameAnalytics::enterScreen(kOfferwallModule);
}

void LibraryDelegate::onVirtualCurrencyItemPurchased(const std::string&, const std::string& itemId) {
  PlayerProfile* profile = PlayerProfile::getInstance();
  if (!profile->isAdsEnabled() || itemId != kRemoveAdsOfferItem) return;
  // Saved before the rest, then the dialogs are made again because the RemoveAds weight is fixed
  // when they are configured.
  profile->setAdsEnabled(false);
  profile->save();
  hideBanner();
  configureDialogs();
}

void LibraryDelegate::onCurrencyUpdate(const std::string&, int amount) {
  if (amount <= 0) return;
  creditGold(amount, kEarnedAtOfferwall);
}

// Takes back what showOfferwall set, and sends the message last so that listeners run with the
// sound and the overlay already restored.
void LibraryDelegate::onOfferwallClosed(const std::string&) {
  SoundSystem::removeMuteReason(kMuteForOfferwall);
  setPauseOverlaySuppressed(false);
  GameAnalytics::leaveScreen(kOfferwallModule);
  const Message closed(kMsgOfferwallClosed);
  GameEventDispatcher::getInstance()->dispatch(&closed);
}

void LibraryDelegate::onInterstitialReceived(const std::string& moduleId) {
  if (moduleId == kDefaultInterstitialsModule) {
    // An arrival in another state is dropped, for example one that comes after a failure has put
    // the state back to waiting.
    if (hasAds() && m_interstitialState == kRequested) m_interstitialState = kReady;
  } else if (moduleId == kKiipModule && hasAds()) {
    setPauseOverlaySuppressed(true);
    GameAnalytics::enterScreen(kKiipModule);
    interstitials()->showInterstitial(kKiipModule);
  }
}

void LibraryDelegate::onRewardedInterstitialReceived(const std::string& moduleId, int amount) {
  dispatchModuleMessage(kMsgRewardedVideoReady, amount, moduleId);
}

void LibraryDelegate::onRewardedInterstitialFinished(const std::string& moduleId, int amount) {
  gx::engineLog(
      "LibraryDelegate::onRewardedInterstitialFinished() : moduleIdentifier=%s, "
      "currentInterstitialRewardType=%i",
      moduleId.c_str(), m_currentRewardType);
  // Type 0 with an amount of 50 from the ordinary rewarded module credits 50 gold here. Type 1, or
  // the double-daily module whatever the type, credits nothing and leaves the amount to the
  // receiver of the message.
  if (m_currentRewardType != 1 && moduleId != kDoubleDailyModule) {
    creditGold(amount, kEarnedByRewardedVideo);
    zqutil::Framework::showStatusBar(false);
    return;
  }
  zqutil::Framework::showStatusBar(false);
  GameEventDispatcher::getInstance()->post(
      new CustomValueMessage<std::string>(kMsgRewardedVideoFinished, amount, 0, moduleId));
}

void LibraryDelegate::onFailedToReceiveInterstitial(const std::string& moduleId, int) {
  if (moduleId == kDefaultInterstitialsModule) {
    // Leaves m_waitStartTime alone, so the next timer call can request again without a new wait.
    if (m_interstitialState == kRequested) m_interstitialState = kWaiting;
  } else if (moduleId == kKiipModule) {
    zqutil::DialogManager::getInstance()->requestDialog(0, "DialogPool");
  }
}

// Also covers a module shown without a mute of its own, as the Kiip one is.
void LibraryDelegate::onPresentInterstitial(const std::string&) { SoundSystem::addMuteReason(kMuteForVideo); }

void LibraryDelegate::onInterstitialDismissed(const std::string& moduleId) {
  SoundSystem::removeMuteReason(kMuteForVideo);
  setPauseOverlaySuppressed(false);
  GameAnalytics::leaveScreen(moduleId);
  // The other modules share the unmuting and the message, but only the default one has a state to
  // move on.
  if (moduleId == kDefaultInterstitialsModule && m_interstitialState == kShowing) m_interstitialState = kWaiting;
  dispatchModuleMessage(kMsgInterstitialsFinished, 0, moduleId);
}

void LibraryDelegate::onRequestAdSuccess(const std::string&) {
  gx::engineLog("setOfflineBannerVisibility <- onAdReceived");
}

void LibraryDelegate::onRequestAdFailure(const std::string&, int) {
  gx::engineLog("setOfflineBannerVisibility <- onAdFailed");
}

void LibraryDelegate::onPressRemoveAdButton(const std::string&) {
  PurchaseDelegate::getInstance()->requestPurchase(kProductRemoveAds);
  zqutil::AdManager::getInstance()->startRemoveAdButtonAnimation("");
}

void LibraryDelegate::creditGold(int amount, int earningReason) {
  PlayerProfile* profile = PlayerProfile::getInstance();
  const InventoryManager::Handle& inventory = profile->getInventory();
  // Without an inventory nothing is credited, saved, counted or announced.
  if (!inventory) return;
  inventory->addCount(kItemGold, amount);
  // Read after the addition, so the message carries the new total rather than the amount earned.
  const int64_t total = static_cast<int64_t>(inventory->getTotalCount(kItemGold));
  profile->save();
  HexMap* map = HexMap::getCurrent();
  // Gold can also arrive while no map is open; the analytics then get null for the level.
  GameAnalytics::logGoldEarned(earningReason, map ? map->getLevelData() : nullptr, amount);
  // Comes after the save and the analytics, so gold earned in a tutorial is kept and counted, and
  // only the message is left out.
  if (inTutorial()) return;
  const PlayerMessage credited(kMsgGoldCredited, static_cast<int>(total), static_cast<int>(total),
                               onlyHumanPlayer());
  GameEventDispatcher::getInstance()->dispatch(&credited);
}

}  // namespace vorrak
