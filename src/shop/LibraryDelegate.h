#ifndef VORRAK_SHOP_LIBRARYDELEGATE_H
#define VORRAK_SHOP_LIBRARYDELEGATE_H

#include <map>
#include <string>

namespace vorrak {

/// The game's side of the rewarded videos. No video network runs here: a module's video is not
/// ready until something makes it so (tests), and showing a ready one completes it at once.
class LibraryDelegate {
 public:
  static LibraryDelegate* getInstance();
  static void purgeInstance();

  bool isRewardedInterstitualReady(const std::string& moduleId) const;
  /// Counted; the video becomes ready only through setRewardedVideoReady.
  void requestRewardedInterstitial(const std::string& moduleId);
  /// Nothing unless the video is ready; then it is used up and completes: message 107 (its
  /// reward is due) and then 104 (dismissed) are posted with the module id.
  void showRewardedInterstitial(const std::string& moduleId, int rewardType);
  /// A video of the module becomes ready (message 105 is dispatched) or is taken away.
  void setRewardedVideoReady(const std::string& moduleId, bool ready);
  int getRequestCount(const std::string& moduleId) const;

 private:
  std::map<std::string, bool> m_ready;
  std::map<std::string, int> m_requests;
};

}  // namespace vorrak

#endif
