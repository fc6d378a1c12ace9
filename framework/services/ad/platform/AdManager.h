#ifndef ZQPLATFORM_ADMANAGER_H
#define ZQPLATFORM_ADMANAGER_H

#include "framework/services/PlatformManager.h"

namespace zqplatform {

/// A banner backend of the platform side.
class AdBackend : public PlatformBackend {
 public:
  virtual void requestAd() = 0;
  virtual void setAdVisibility(bool visible) = 0;
  virtual int getAdWidth() = 0;
  virtual int getAdHeight() = 0;
  virtual void startRemoveAdButtonAnimation() = 0;
  virtual void stopRemoveAdButtonAnimation(bool keepVisible) = 0;
};

/// The platform side of the ad service. Operations run on the module's backend on the main
/// queue; the size queries answer at once (0 without a backend).
class AdManager : public PlatformManager<AdManager, AdBackend> {
 public:
  static void requestAd(const std::string& moduleId);
  static void setAdVisibility(const std::string& moduleId, bool visible);
  static void startRemoveAdButtonAnimation(const std::string& moduleId);
  static void stopRemoveAdButtonAnimation(const std::string& moduleId, bool keepVisible);
  static int getAdWidth(const std::string& moduleId);
  static int getAdHeight(const std::string& moduleId);

  /// The backends' answers, from any thread.
  static void fireOnRequestAdSuccess(const std::string& moduleId);
  static void fireOnRequestAdFailure(const std::string& moduleId, int errorCode);
  static void fireOnPresentAd(const std::string& moduleId);
  static void fireOnDismissAd(const std::string& moduleId);
  static void fireOnLeaveApplication(const std::string& moduleId);
  static void fireOnPressRemoveAdButton(const std::string& moduleId);
};

}  // namespace zqplatform

#endif
