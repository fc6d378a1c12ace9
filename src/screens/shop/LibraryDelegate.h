#ifndef VORRAK_SHOP_LIBRARYDELEGATE_H
#define VORRAK_SHOP_LIBRARYDELEGATE_H

#include <map>
#include <string>

namespace vorrak {

/// The game's side of the rewarded videos: screens request, query and show them by module, and
/// the video service calls back when a video became ready, finished or was closed; the delegate
/// credits the gold of a type-0 video and tells the screens through messages 105, 107 and 104.
///
/// No ad network exists on this platform: every module answers "not ready" and a request is
/// only counted. Tests drive the service's side by hand (simulateVideoReady and
/// simulateVideoFinished), so the flows behind the earn buttons run as on a device.
class LibraryDelegate {
 public:
  /// The money box's videos.
  static constexpr const char* kRewardedModule = "RewardedInterstitialAdColony";
  /// The daily reward's doubling video.
  static constexpr const char* kDoubleDailyModule = "RewardedInterstitialAdColonyDoubleDaily";

  /// Made on first use.
  static LibraryDelegate* getInstance();
  /// Forgets the instance (between tests).
  static void purgeInstance();

  /// Asks the module for a video; logs the request.
  void requestRewardedInterstitial(const std::string& moduleId);
  /// Whether the module holds a video; logs the question.
  bool isRewardedInterstitualReady(const std::string& moduleId);
  /// Shows the module's video, remembering the reward type (0 gold, 1 arena entry, 2 daily
  /// reward); nothing when the module holds none.
  void showRewardedInterstitial(const std::string& moduleId, int rewardType);

  // Callbacks of the video service.
  /// Dispatches 105 with the amount and the module.
  void onRewardedInterstitialReceived(const std::string& moduleId, int amount);
  /// Type 0: the amount is credited as gold (94 follows outside tutorials). Types 1 and 2, and
  /// every video of the double-daily module: 107 is posted for the screen that asked.
  void onRewardedInterstitialFinished(const std::string& moduleId, int amount);
  /// Dispatches 104 with the module.
  void onInterstitialDismissed(const std::string& moduleId);

  // The service's side, for tests.
  /// The module holds a video worth `amount`; the callback of a received video follows.
  void simulateVideoReady(const std::string& moduleId, int amount);
  /// The shown video of the module plays to its end and closes: finished, then dismissed.
  /// Nothing when no video of the module is showing.
  void simulateVideoFinished(const std::string& moduleId);
  /// How often the module was asked for a video.
  int getRequestCount(const std::string& moduleId) const;
  int getCurrentRewardType() const { return m_currentRewardType; }

 private:
  LibraryDelegate() = default;
  void creditGold(int amount);

  int m_currentRewardType = 0;
  std::map<std::string, int> m_readyVideos;    ///< module -> amount of the video it holds
  std::map<std::string, int> m_showingVideos;  ///< module -> amount of the video on screen
  std::map<std::string, int> m_requests;
};

}  // namespace vorrak

#endif
