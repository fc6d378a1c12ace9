#ifndef ZQUTIL_INTERSTITIALDELEGATE_H
#define ZQUTIL_INTERSTITIALDELEGATE_H

#include <string>

namespace zqutil {

/// Hears the answers of the interstitial service; every callback names the answering module
/// first.
class InterstitialDelegate {
 public:
  virtual ~InterstitialDelegate() = default;
  /// A plain interstitial is ready to show.
  virtual void onInterstitialReceived(const std::string& moduleId) = 0;
  /// A rewarded video is ready; watching it to the end is worth `amount`.
  virtual void onRewardedInterstitialReceived(const std::string& moduleId, int amount) = 0;
  /// A rewarded video was watched: `amount` is the reward to grant.
  virtual void onRewardedInterstitialFinished(const std::string& moduleId, int amount) = 0;
  virtual void onFailedToReceiveInterstitial(const std::string& moduleId, int errorCode) = 0;
  /// The ad is on screen.
  virtual void onPresentInterstitial(const std::string& moduleId) = 0;
  /// Ends every show, whether or not anything was on screen.
  virtual void onInterstitialDismissed(const std::string& moduleId) = 0;
  virtual void onLeaveApplication(const std::string& moduleId) = 0;
};

}  // namespace zqutil

#endif
