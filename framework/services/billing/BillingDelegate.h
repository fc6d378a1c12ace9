#ifndef ZQUTIL_BILLINGDELEGATE_H
#define ZQUTIL_BILLINGDELEGATE_H

#include <string>

namespace zqutil {

/// Hears the answers of the billing service; every callback names the module first.
class BillingDelegate {
 public:
  /// Purchase failure codes.
  enum ErrorCode {
    kErrorCancelled = 0,
    kErrorPaymentNotAllowed = 2,
    kErrorItemUnavailable = 3,
    /// Also a success that reached no module: it was not consumed, the store delivers it again.
    kErrorClientInvalid = 4,
    kErrorOther = 7,
  };

  virtual ~BillingDelegate() = default;
  virtual void onInAppPurchaseSupported(const std::string& moduleId, bool supported) = 0;
  /// Grant the item here: the manager consumes it right after the delegates heard it.
  virtual void onRequestPurchaseSuccess(const std::string& moduleId, const std::string& itemId) = 0;
  /// An earlier purchase given back by the store; consumed like a success.
  virtual void onTransactionRestored(const std::string& moduleId, const std::string& itemId) = 0;
  virtual void onRequestPurchaseFailure(const std::string& moduleId, const std::string& itemId, int errorCode) = 0;
  /// Titles and prices are in getItemInformation now.
  virtual void onReceivedItemInformation(const std::string& moduleId) = 0;
};

}  // namespace zqutil

#endif
