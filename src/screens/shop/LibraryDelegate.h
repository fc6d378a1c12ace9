#ifndef VORRAK_SHOP_LIBRARYDELEGATE_H
#define VORRAK_SHOP_LIBRARYDELEGATE_H

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "framework/core/GxSingletonRegistry.h"
#include "framework/services/ad/AdDelegate.h"
#include "framework/services/interstitial/InterstitialDelegate.h"
#include "framework/services/virtualcurrency/VirtualCurrencyDelegate.h"

namespace vorrak {

/// The game's side of the framework's interstitial, offerwall and banner services. Its first
/// creation configures those services and the dialog service. Screens call it to show or hide
/// the banner, to time and show the default interstitial between turns, to request and show
/// rewarded videos and to open the offerwall; the services call it back, and it credits gold
/// and tells the screens through messages (94, 103, 104, 105, 107, 109).
///
/// Banner and default interstitial only run while the profile's build switch `hasAds` is on
/// (off in this game) and an ad network is declared; rewarded videos need the network, the
/// offerwall neither.
class LibraryDelegate : public zqutil::VirtualCurrencyDelegate,
                        public zqutil::InterstitialDelegate,
                        public zqutil::AdDelegate,
                        public zqutil::GxSingleton<LibraryDelegate, true> {
 public:
  static constexpr const char* kOfferwallModule = "Offerwall";
  static constexpr const char* kDefaultInterstitialsModule = "DefaultInterstitials";
  /// The money box's, and the arena payment's, videos.
  static constexpr const char* kRewardedModule = "RewardedInterstitialAdColony";
  /// The daily reward's doubling video.
  static constexpr const char* kDoubleDailyModule = "RewardedInterstitialAdColonyDoubleDaily";

  /// States of the default interstitial.
  enum InterstitialState { kIdle = 0, kWaiting = 1, kRequested = 2, kReady = 3, kShowing = 4 };

  using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;

  // getInstance: made on first use, which configures the services (configureModules).
  /// Leaves the services and forgets the instance (between tests).
  static void purgeInstance();
  /// The clock of the default interstitial; empty restores the steady clock (tests).
  static void setClock(SteadyClock clock);
  /// Replaces the answer of hasAds; none restores it (tests).
  static void setHasAdsOverride(std::optional<bool> hasAds);
  /// Replaces the answer of hasAdNetwork; none restores it (tests with a recording network).
  static void setAdNetworkOverride(std::optional<bool> declared);

  /// An ad network was declared (the desktop's sandbox file); without one no video ever comes.
  static bool hasAdNetwork();
  /// Banner and default interstitial can run: the build switch and an ad network.
  static bool hasAds();

  /// Credits currency earned at the offerwall as gold; 0 or less credits nothing.
  void onCurrencyUpdate(const std::string& moduleId, int amount) override;
  /// Unmutes, lets the pause overlay come back, leaves the analytics screen, then 109.
  void onOfferwallClosed(const std::string& moduleId) override;

  /// Declares and initialises the interstitial and virtual-currency modules, then the dialogs.
  /// Meant to run once: the services refuse items once initialised.
  virtual void configureModules();
  /// Makes the dialog service anew; the remove-ads offer's weight follows the profile.
  virtual void configureDialogs();

  /// With ads: asks for a new banner when told to, and shows the banner.
  virtual void showBanner(bool requestNew);
  virtual void hideBanner();
  /// Moves the default interstitial's timer on; true when it has just requested one.
  virtual bool updateInterstitialTimer();
  /// Only once one was received, and the service agrees.
  virtual bool isDefaultInterstitialReady();
  /// Shows a received default interstitial (103 goes out); false without one.
  virtual bool showDefaultInterstitial();
  virtual void requestRewardedInterstitial(const std::string& moduleId);
  virtual bool isRewardedInterstitualReady(const std::string& moduleId);
  /// Reward type 0 gold (credited here), 1 arena entry, 2 daily reward (107 for the screen).
  virtual void showRewardedInterstitial(const std::string& moduleId, int rewardType);
  virtual void showOfferwall();
  /// Ads bought with offerwall currency ("REMOVE_ADS") go.
  virtual void onVirtualCurrencyItemPurchased(const std::string& moduleId, const std::string& itemId);

  void onInterstitialReceived(const std::string& moduleId) override;
  /// Sends 105 with the amount and the module.
  void onRewardedInterstitialReceived(const std::string& moduleId, int amount) override;
  /// Type 0 credits the amount as gold; types 1 and 2, and every video of the double-daily
  /// module, post 107 for the screen that asked.
  void onRewardedInterstitialFinished(const std::string& moduleId, int amount) override;
  void onFailedToReceiveInterstitial(const std::string& moduleId, int errorCode) override;
  void onPresentInterstitial(const std::string& moduleId) override;
  /// Unmutes, then 104 with the module.
  void onInterstitialDismissed(const std::string& moduleId) override;
  void onLeaveApplication(const std::string& moduleId) override {}

  void onRequestAdSuccess(const std::string& moduleId) override;
  void onRequestAdFailure(const std::string& moduleId, int errorCode) override;
  void onPresentAd(const std::string& moduleId) override {}
  void onDismissAd(const std::string& moduleId) override {}
  /// Buys the removal of ads; the purchase's end stops the button's spinner.
  void onPressRemoveAdButton(const std::string& moduleId) override;

  int getInterstitialState() const { return m_interstitialState; }
  bool isBannerShown() const { return m_bannerShown; }
  int getCurrentRewardType() const { return m_currentRewardType; }

 protected:
  LibraryDelegate() = default;

 private:
  friend class zqutil::GxSingleton<LibraryDelegate, true>;
  /// Runs configureModules.
  void init();
  static std::chrono::steady_clock::time_point now();
  /// Gold for the player, saved and reported; 94 for the screens outside tutorials.
  void creditGold(int amount, int earningReason);

  int m_interstitialState = kIdle;
  std::chrono::steady_clock::time_point m_requestTime{};
  std::chrono::steady_clock::time_point m_waitStartTime{};
  bool m_bannerShown = false;
  int m_currentRewardType = 0;
};

}  // namespace vorrak

#endif
