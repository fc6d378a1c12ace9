#ifndef ZQPLATFORM_BILLINGMANAGER_H
#define ZQPLATFORM_BILLINGMANAGER_H

#include "framework/services/PlatformManager.h"

namespace zqplatform {

/// A store backend of the platform side; it answers through BillingManager's fire operations.
class BillingBackend : public PlatformBackend {
 public:
  virtual void requestInAppPurchaseAvailable() = 0;
  virtual void requestItemInformation() = 0;
  virtual void requestRestoreTransactions() = 0;
  virtual void requestPurchase(const std::string& itemId) = 0;
  virtual void consumePurchase(const std::string& itemId) = 0;
};

/// The platform side of the billing service: requests run on the module's backend on the main
/// queue; nothing happens for an unknown module.
class BillingManager : public PlatformManager<BillingManager, BillingBackend> {
 public:
  static void requestInAppPurchaseAvailable(const std::string& moduleId);
  static void requestItemInformation(const std::string& moduleId);
  static void requestRestoreTransactions(const std::string& moduleId);
  static void requestPurchase(const std::string& moduleId, const std::string& itemId);
  static void consumePurchase(const std::string& moduleId, const std::string& itemId);

  /// The backends' answers, from any thread.
  static void fireOnRequestPurchaseSuccess(const std::string& moduleId, const std::string& itemId, int quantity);
  static void fireOnRequestPurchaseFailure(const std::string& moduleId, const std::string& itemId, int errorCode);
  static void fireOnTransactionRestored(const std::string& moduleId, const std::string& itemId, int quantity);
  static void fireOnInAppPurchaseSupported(const std::string& moduleId, bool supported);
  static void fireOnReceivedItemInformation(const std::string& moduleId);
  static void fireCreateNativeItemInformation(const std::string& moduleId, const std::string& itemId,
                                              const std::string& title, const std::string& price);
};

}  // namespace zqplatform

#endif
