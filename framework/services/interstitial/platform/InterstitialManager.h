#ifndef ZQPLATFORM_INTERSTITIALMANAGER_H
#define ZQPLATFORM_INTERSTITIALMANAGER_H

#include <cstdint>

#include "framework/services/PlatformManager.h"

namespace zqplatform {

/// An interstitial backend of the platform side; it answers through InterstitialManager's
/// fire operations with its own module id.
class InterstitialBackend : public PlatformBackend {
 public:
  virtual void requestInterstitial() = 0;
  /// Called on the engine's thread, at once.
  virtual bool isInterstitialReady() = 0;
  virtual void showInterstitial() = 0;
};

/// The platform side of the interstitial service: requests and shows run on the module's
/// backend on the main queue; nothing happens for an unknown module.
class InterstitialManager : public PlatformManager<InterstitialManager, InterstitialBackend> {
 public:
  static void requestInterstitial(const std::string& moduleId);
  /// At once; false for an unknown module.
  static bool isInterstitialReady(const std::string& moduleId);
  static void showInterstitial(const std::string& moduleId);

  /// The backends' answers, from any thread.
  static void fireOnInterstitialReceived(const std::string& moduleId);
  static void fireOnRewardedInterstitialReceived(const std::string& moduleId, int amount);
  static void fireOnRewardedInterstitialFinished(const std::string& moduleId, int amount);
  static void fireOnFailedToReceiveInterstitial(const std::string& moduleId, int64_t errorCode);
  static void fireOnPresentInterstitial(const std::string& moduleId);
  static void fireOnInterstitialDismissed(const std::string& moduleId);
  static void fireOnLeaveApplication(const std::string& moduleId);
};

}  // namespace zqplatform

#endif
