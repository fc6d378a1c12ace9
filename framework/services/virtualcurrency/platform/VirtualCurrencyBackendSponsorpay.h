#ifndef ZQPLATFORM_VIRTUALCURRENCYBACKENDSPONSORPAY_H
#define ZQPLATFORM_VIRTUALCURRENCYBACKENDSPONSORPAY_H

#include <memory>
#include <string>

#include "framework/services/virtualcurrency/platform/SponsorpayKit.h"
#include "framework/services/virtualcurrency/platform/VirtualCurrencyManager.h"

namespace zqplatform {

/// Starts the Sponsorpay network once per process: it takes one application id per
/// application.
class SponsorpayManager {
 public:
  /// Throws std::invalid_argument when the network was started with another application id;
  /// the same id again only counts.
  static void create(const std::string& applicationId, const std::string& securityToken);
  /// The network stays started for the process.
  static void dispose() {}
  /// The create calls so far.
  static int getStartCount();
};

/// The offerwall backend "sponsorpay": opens the network's offerwall and polls its currency
/// service on a ladder of delays (1, 10, 30, 60, 120 s, then every 300 s) once an update was
/// asked for, reporting every whole amount earned. Items: "sponsorpay.application.identifier"
/// and "sponsorpay.security.token" (both required), "sponsorpay.debug.logs".
class VirtualCurrencyBackendSponsorpay : public VirtualCurrencyBackend,
                                         public sponsorpaykit::CurrencyDelegate,
                                         public std::enable_shared_from_this<VirtualCurrencyBackendSponsorpay> {
 public:
  /// Null, with the lines naming what is missing, without an application id or token.
  static std::shared_ptr<PlatformBackend> create(const std::string& moduleId, const ItemDictionary& items);
  VirtualCurrencyBackendSponsorpay(std::string moduleId, bool debugLogs, std::string applicationId,
                                   std::string securityToken);

  /// Starts the network and binds its currency client.
  void setup() override;
  /// Polling stops.
  void dispose() override;
  /// Closing the offerwall, or its failure to open, answers closed and restarts the ladder.
  void requestOffers() override;
  /// The ladder starts again: the next poll comes after 1 s.
  void requestCurrencyUpdate() override;

  void onCurrencyDelta(double deltaOfCoins) override;
  void onCurrencyError(const NetworkError& error) override;

  void fetchCurrency();
  void discardCurrencyTimer();
  /// Schedules the next poll after the ladder's delay, one step further up when `advance`.
  void scheduleCurrencyUpdate(bool advance);

  /// The poll delays in seconds by ladder position.
  static constexpr double kCurrencyUpdateIntervals[] = {1, 10, 30, 60, 120, 300};

 private:
  void logHeader(const char* operation) const;

  std::string m_moduleIdentifier;
  bool m_enableDebugLogs = false;
  std::string m_applicationIdentifier;
  std::string m_applicationSecret;
  int m_timerIndex = 0;
  /// The main queue's timer of the next poll; 0 for none.
  int m_currencyTimer = 0;
  std::unique_ptr<sponsorpaykit::CurrencyClient> m_currencyConnector;
};

}  // namespace zqplatform

#endif
