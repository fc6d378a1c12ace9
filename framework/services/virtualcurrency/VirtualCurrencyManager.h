#ifndef ZQUTIL_VIRTUALCURRENCYMANAGER_H
#define ZQUTIL_VIRTUALCURRENCYMANAGER_H

#include "framework/services/AbstractManager.h"
#include "framework/services/virtualcurrency/VirtualCurrencyConnector.h"
#include "framework/services/virtualcurrency/VirtualCurrencyDelegate.h"

namespace zqutil {

/// Offerwalls of outside networks, where the player earns the game's currency, and the
/// currency they report. Backends "sponsorpay", "supersonic" and the weighted pool
/// "metaconfig"; any other name runs on the dummy, which never answers.
///
/// Native message kinds: 0 the offerwall closed; 1 currency earned (amount).
class VirtualCurrencyManager
    : public zqinternal::AbstractManager<VirtualCurrencyManager, zqinternal::VirtualCurrencyConnector,
                                         VirtualCurrencyDelegate> {
 public:
  VirtualCurrencyManager();

  /// Nothing before initialize or for a module without a connector.
  void requestOffers(const std::string& moduleId);
  void requestCurrencyUpdate(const std::string& moduleId);

  /// Never keeps the data.
  bool receiveNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                            uint64_t dataLength, unsigned char* data) override;

 protected:
  std::unique_ptr<zqinternal::VirtualCurrencyConnector> createDummyBackend(const std::string& moduleId) override;
  void onNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args) override;

 private:
  zqinternal::VirtualCurrencyConnector* connectorIfInitialized(const std::string& moduleId);
};

}  // namespace zqutil

#endif
