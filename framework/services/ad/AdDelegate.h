#ifndef ZQUTIL_ADDELEGATE_H
#define ZQUTIL_ADDELEGATE_H

#include <string>

namespace zqutil {

/// Hears the answers of the ad service; every callback names the module first.
class AdDelegate {
 public:
  virtual ~AdDelegate() = default;
  virtual void onRequestAdSuccess(const std::string& moduleId) = 0;
  virtual void onRequestAdFailure(const std::string& moduleId, int errorCode) = 0;
  virtual void onPresentAd(const std::string& moduleId) = 0;
  virtual void onDismissAd(const std::string& moduleId) = 0;
  virtual void onLeaveApplication(const std::string& moduleId) = 0;
  virtual void onPressRemoveAdButton(const std::string& moduleId) = 0;
};

}  // namespace zqutil

#endif
