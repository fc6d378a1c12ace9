#ifndef ZQPLATFORM_VIRTUALCURRENCYMANAGER_H
#define ZQPLATFORM_VIRTUALCURRENCYMANAGER_H

#include "framework/services/PlatformManager.h"

namespace zqplatform {

/// An offerwall backend of the platform side; it answers through VirtualCurrencyManager's
/// fire operations with its own module id.
class VirtualCurrencyBackend : public PlatformBackend {
 public:
  virtual void requestOffers() = 0;
  virtual void requestCurrencyUpdate() = 0;
};

/// The platform side of the virtual-currency service: requests run on the module's backend on
/// the main queue; nothing happens for an unknown module.
class VirtualCurrencyManager : public PlatformManager<VirtualCurrencyManager, VirtualCurrencyBackend> {
 public:
  static void requestOffers(const std::string& moduleId);
  static void requestCurrencyUpdate(const std::string& moduleId);

  /// The backends' answers, from any thread.
  static void fireOnCurrencyUpdate(const std::string& moduleId, int amount);
  static void fireOnOfferwallClosed(const std::string& moduleId);
};

}  // namespace zqplatform

#endif
