#ifndef ZQUTIL_VIRTUALCURRENCYDELEGATE_H
#define ZQUTIL_VIRTUALCURRENCYDELEGATE_H

#include <string>

namespace zqutil {

/// Hears the offerwalls of the virtual-currency service.
class VirtualCurrencyDelegate {
 public:
  virtual ~VirtualCurrencyDelegate() = default;
  /// Currency earned since the module's previous report (a difference, not a balance).
  virtual void onCurrencyUpdate(const std::string& moduleId, int amount) = 0;
  /// The offerwall opened by requestOffers closed, or could not be opened.
  virtual void onOfferwallClosed(const std::string& moduleId) = 0;
};

}  // namespace zqutil

#endif
