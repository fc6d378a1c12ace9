#ifndef ZQPLATFORM_ADVIDEONETWORK_H
#define ZQPLATFORM_ADVIDEONETWORK_H

#include <memory>
#include <string>
#include <vector>

namespace zqplatform {

class AdVideoOverlay;

/// Hears the ad network's notices about its zones; the network has one for the process.
class AdVideoNetworkDelegate {
 public:
  virtual ~AdVideoNetworkDelegate() = default;
  /// The zone holds an ad now, or no longer.
  virtual void onAdAvailabilityChanged(bool available, const std::string& zoneId) = 0;
  /// A rewarded video of the zone was watched to its end.
  virtual void onVideoReward(bool success, const std::string& currencyName, int amount, const std::string& zoneId) = 0;
};

/// Hears one played video.
class AdVideoPlayDelegate {
 public:
  virtual ~AdVideoPlayDelegate() = default;
  virtual void onAdStarted(const std::string& zoneId) = 0;
  /// Ends every play, also one that showed nothing (`shown` false).
  virtual void onAdAttemptFinished(bool shown, const std::string& zoneId) = 0;
};

/// The desktop's video ad network, in the process: it plays house advertisements over the
/// game's window (AdVideoOverlay) instead of fetching ads. Zones listed in the sandbox
/// (AdSandbox.h) load for their seconds, then report whether they hold an ad, and a filled zone
/// reloads after each video; every other zone, and every zone without a sandbox or with one for
/// another application, is active at once and never holds an ad. Timers run on the main queue,
/// as does everything here (main thread only).
class AdVideoNetwork {
 public:
  /// Zone states; only "active" lets ads be asked for.
  enum ZoneStatus { kZoneUnknown = 0, kZoneLoading = 1, kZoneActive = 3 };

  /// Once per process: a second call is ignored with a log line. Reads the sandbox and keeps
  /// the delegate for good.
  static void configure(const std::string& applicationId, const std::vector<std::string>& zoneIds,
                        std::shared_ptr<AdVideoNetworkDelegate> delegate, bool logging);
  static bool isConfigured();
  /// The zones configure() was given, in order.
  static std::vector<std::string> getZoneIds();

  /// kZoneUnknown for a zone that was not configured.
  static int zoneStatus(const std::string& zoneId);
  /// What a video of the zone is worth; below 1 for a plain zone.
  static int rewardAmount(const std::string& zoneId);
  /// A rewarded zone holding an ad.
  static bool isRewardAvailable(const std::string& zoneId);

  /// Plays the zone's ad: started, then attempt finished when it ends or is closed. Without an
  /// ad (or while another video plays) only attempt finished comes, not shown, from the queue.
  static void playVideo(const std::string& zoneId, std::shared_ptr<AdVideoPlayDelegate> delegate);
  /// As playVideo, without a close button; the reward notice comes just before attempt
  /// finished. This network has no popups of its own, so the two switches change nothing.
  static void playRewardedVideo(const std::string& zoneId, std::shared_ptr<AdVideoPlayDelegate> delegate,
                                bool showPreRewardPopup, bool showPostRewardPopup);

  /// The video on screen, or null.
  static AdVideoOverlay* getVideo();
  /// Closes a plain video as its close button does; nothing for a rewarded one.
  static void closeVideo();

  /// Forgets the configuration, the zones and a video on screen, without notices (tests).
  static void reset();
};

}  // namespace zqplatform

#endif
