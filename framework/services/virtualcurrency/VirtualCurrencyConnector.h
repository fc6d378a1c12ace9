#ifndef ZQINTERNAL_VIRTUALCURRENCYCONNECTOR_H
#define ZQINTERNAL_VIRTUALCURRENCYCONNECTOR_H

#include "framework/services/AbstractBackendConnector.h"

namespace zqutil {
class VirtualCurrencyManager;
}

namespace zqinternal {

/// One module of the virtual-currency service.
class VirtualCurrencyConnector : public AbstractBackendConnector<zqutil::VirtualCurrencyManager> {
 public:
  using AbstractBackendConnector::AbstractBackendConnector;

  /// Opens the offerwall; answered later by onOfferwallClosed, perhaps with currency updates.
  virtual void requestOffers() = 0;
  /// Asks the network for the currency earned; answered only when there is some.
  virtual void requestCurrencyUpdate() = 0;
};

/// Reaches an offerwall backend of the platform side.
class VirtualCurrencyConnectorPlatform : public VirtualCurrencyConnector {
 public:
  VirtualCurrencyConnectorPlatform(const std::string& moduleId, const std::string& backendId,
                                   const std::string& backendClass);

  void requestOffers() override;
  void requestCurrencyUpdate() override;
};

/// The do-nothing backend: it never answers, not even to an opening.
class VirtualCurrencyBackendDummy : public VirtualCurrencyConnector {
 public:
  explicit VirtualCurrencyBackendDummy(const std::string& moduleId);

  void requestOffers() override {}
  void requestCurrencyUpdate() override {}
};

}  // namespace zqinternal

#endif
