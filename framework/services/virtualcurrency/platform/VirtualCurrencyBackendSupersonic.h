#ifndef ZQPLATFORM_VIRTUALCURRENCYBACKENDSUPERSONIC_H
#define ZQPLATFORM_VIRTUALCURRENCYBACKENDSUPERSONIC_H

#include <map>
#include <memory>
#include <string>

#include "framework/services/virtualcurrency/platform/SupersonicKit.h"
#include "framework/services/virtualcurrency/platform/SupersonicManager.h"
#include "framework/services/virtualcurrency/platform/VirtualCurrencyManager.h"

namespace zqplatform {

/// The offerwall backend "supersonic": opens the network's offerwall once the network has
/// answered its initialisation, and learns the currency earned either from the network
/// (local callbacks) or from the reward server through SupersonicManager.
/// Items: "supersonic.application.identifier" (required), "supersonic.application.name"
/// (required unless local callbacks), "supersonic.use.local.callbacks",
/// "supersonic.debug.testmode", "supersonic.debug.logs".
class VirtualCurrencyBackendSupersonic : public VirtualCurrencyBackend,
                                         public SupersonicCurrencyUpdateListener,
                                         public supersonickit::OfferwallDelegate,
                                         public std::enable_shared_from_this<VirtualCurrencyBackendSupersonic> {
 public:
  /// Null, with the lines naming what is missing, without a key, a name (server mode) or an
  /// installation id.
  static std::shared_ptr<PlatformBackend> create(const std::string& moduleId, const ItemDictionary& items);
  struct Configuration {
    bool debugLogs = false;
    std::string applicationIdentifier;
    std::string applicationName;
    std::string userIdentifier;
    bool useLocalCallbacks = false;
    bool testMode = false;
  };
  VirtualCurrencyBackendSupersonic(std::string moduleId, Configuration configuration);

  /// Initialises the network's offerwall; in server mode also joins SupersonicManager.
  void setup() override;
  /// Leaves SupersonicManager (server mode).
  void dispose() override;
  /// Waits for the initialisation's answer; after a failed one, tries it again first.
  void requestOffers() override;
  /// Nothing until the network is initialised; then asks the network (local callbacks) or
  /// the reward server for the credits.
  void requestCurrencyUpdate() override;

  /// The fixed test user in test mode.
  std::string getUserIdentifier() override;
  std::string getApplicationName() override;
  void onReceivedCurrency(int amount) override;

  void onOfferwallInitSucceeded() override;
  void onOfferwallInitFailed(const NetworkError& error) override;
  void onOfferwallShowSucceeded() override;
  void onOfferwallShowFailed(const NetworkError& error) override;
  bool onOfferwallCreditReceived(const std::map<std::string, std::string>& credit) override;
  void onOfferwallGetCreditsFailed(const NetworkError& error) override;
  void onOfferwallClosed() override;

 private:
  void logHeader(const char* operation) const;
  void warnOffMainThread(const char* operation) const;

  std::string m_moduleIdentifier;
  bool m_enableDebugLogs = false;
  std::string m_applicationIdentifier;
  std::string m_applicationName;
  std::string m_userIdentifier;
  bool m_useLocalCallbacks = false;
  bool m_testModeEnabled = false;
  bool m_offerwallInitComplete = false;
  bool m_offerwallInitSuccess = false;
  bool m_hasPendingRequest = false;
  std::shared_ptr<supersonickit::OfferwallAgent> m_adsAgent;
  /// It joined SupersonicManager in setup.
  bool m_listening = false;
};

}  // namespace zqplatform

#endif
