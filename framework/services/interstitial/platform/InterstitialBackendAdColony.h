#ifndef ZQPLATFORM_INTERSTITIALBACKENDADCOLONY_H
#define ZQPLATFORM_INTERSTITIALBACKENDADCOLONY_H

#include <atomic>
#include <memory>
#include <string>

#include "framework/services/interstitial/platform/AdVideoNetwork.h"
#include "framework/services/interstitial/platform/InterstitialManager.h"

namespace zqplatform {

/// Plain and rewarded video interstitials of the video ad network, one network zone per
/// module. The network takes one application id per process and all zones at once: the first
/// module set up configures it with every module's zone and hears its notices for all of
/// them, which it hands on to the module owning the zone.
/// Items: "adcolony.application.identifier", "adcolony.zone.identifier", "adcolony.debug.logs".
class InterstitialBackendAdColony : public InterstitialBackend,
                                    public AdVideoNetworkDelegate,
                                    public AdVideoPlayDelegate,
                                    public std::enable_shared_from_this<InterstitialBackendAdColony> {
 public:
  /// Null, with the reasons logged, without a zone or an application id, or with another
  /// application id than the modules before.
  static std::shared_ptr<PlatformBackend> create(const std::string& moduleId, const ItemDictionary& items);
  InterstitialBackendAdColony(std::string moduleId, const ItemDictionary& items);

  /// Configures the network, when no module did before.
  void setup() override;
  /// Leaves the zone routing; the network stays configured.
  void dispose() override;

  /// Answered once the zone is active: received (rewarded received for a zone with a reward)
  /// when it holds an ad, else failed with code 1.
  void requestInterstitial() override;
  bool isInterstitialReady() override;
  /// Plays the announced ad; dismissed at once without one.
  void showInterstitial() override;

  void onAdAvailabilityChanged(bool available, const std::string& zoneId) override;
  /// The amount is passed on whatever `success` says.
  void onVideoReward(bool success, const std::string& currencyName, int amount, const std::string& zoneId) override;
  void onAdStarted(const std::string& zoneId) override;
  void onAdAttemptFinished(bool shown, const std::string& zoneId) override;

  /// Forgets the modules' shared state: zones, application id, the network's configuration
  /// (tests).
  static void resetSharedState();

 private:
  /// The backend that owns the zone, or null after a warning line.
  static std::shared_ptr<InterstitialBackendAdColony> ownerOf(const std::string& zoneId);
  void handleAvailability(bool available);
  void handleReward(bool success, const std::string& currencyName, int amount);
  void logHeader(const char* operation) const;

  std::string m_moduleIdentifier;
  bool m_enableDebugLogs = false;
  std::string m_zoneId;
  std::atomic<bool> m_hasAdAvailable{false};
  bool m_hasPendingRequest = false;
  std::atomic<bool> m_hasAdRequested{false};
};

}  // namespace zqplatform

#endif
