/*
 * Simulates a video ad network in memory, driven by timers on the main queue. configure() matches
 * the requested zones against the sandbox and starts a load timer for each listed one; when it
 * fires, the zone turns active and the delegate hears whether it holds an ad. play() uses that ad
 * up and puts an overlay on screen, and endVideo() clears the playback, gives any reward, reports
 * the end and starts the next load. Everything hangs on one NetworkState with room for a single
 * playback. Delegates are called in the middle of these steps and may call back in, so state is
 * updated before they run.
 */
#include "framework/services/interstitial/platform/AdVideoNetwork.h"

#include <map>
#include <optional>

#include "GxDirector.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/core/SystemLog.h"
#include "framework/services/interstitial/platform/AdSandbox.h"
#include "framework/services/interstitial/platform/AdVideoOverlay.h"

namespace zqplatform {

namespace {

struct Zone {
  int status = AdVideoNetwork::kZoneUnknown;
  bool available = false;
  /// Set for a zone the sandbox lists.
  std::optional<AdSandboxZone> entry;
  // Id of the running load timer, 0 while none runs. endVideo() and reset() rely on the 0 to tell
  // whether a load is under way.
  int loadTimer = 0;
};

struct Playback {
  std::string zoneId;
  bool rewarded = false;
  std::shared_ptr<AdVideoPlayDelegate> delegate;
  AdVideoOverlay* overlay = nullptr;  ///< held by the director's tree
  int endTimer = 0;
};

struct NetworkState {
  bool configured = false;
  bool logging = false;
  std::vector<std::string> zoneIds;
  std::map<std::string, Zone> zones;
  std::shared_ptr<AdVideoNetworkDelegate> delegate;
  // Empty while nothing plays. play() refuses to start while it is set, which keeps videos from
  // overlapping.
  std::optional<Playback> playback;
};

NetworkState& state() {
  static NetworkState network;
  return network;
}

Zone* findZone(const std::string& zoneId) {
  auto found = state().zones.find(zoneId);
  return found == state().zones.end() ? nullptr : &found->second;
}

void notifyAvailability(bool available, const std::string& zoneId) {
  // Held for the call: the delegate may reset the network.
  std::shared_ptr<AdVideoNetworkDelegate> delegate = state().delegate;
  if (delegate) delegate->onAdAvailabilityChanged(available, zoneId);
}

// Ends a load, whether or not the zone fills. A zone with `fills` false still sends its notice
// with false, so that a listener waiting for the load gets an answer.
void zoneLoaded(const std::string& zoneId) {
  Zone* zone = findZone(zoneId);
  if (!zone || !zone->entry) return;
  zone->loadTimer = 0;
  zone->status = AdVideoNetwork::kZoneActive;
  zone->available = zone->entry->fills;
  if (state().logging) systemLog("Ad network: zone %s loaded, %s", zoneId.c_str(), zone->available ? "an ad" : "no ad");
  notifyAvailability(zone->available, zoneId);
}

void startLoading(const std::string& zoneId, Zone& zone) {
  // The timer captures the id, not the Zone, because reset() destroys the map's entries;
  // zoneLoaded() looks the zone up afresh.
  zone.loadTimer = MainDispatchQueue::scheduleTimer(zone.entry->loadSeconds, false, [zoneId] { zoneLoaded(zoneId); });
}

// The end of the video on screen: its end time, its close button, or its overlay let go of.
void endVideo(bool overlayGone) {
  NetworkState& network = state();
  if (!network.playback) return;
  Playback playback = std::move(*network.playback);
  // Emptied before any callback, so a delegate can start another zone's video from its notice and
  // a nested endVideo() returns at once.
  network.playback.reset();
  MainDispatchQueue::cancelTimer(playback.endTimer);
  const std::string zoneId = playback.zoneId;
  std::shared_ptr<AdVideoPlayDelegate> delegate = playback.delegate;
  // The overlay is already being destroyed here, so its pointer is not touched. This path gives no
  // reward and starts no new load.
  if (overlayGone) {
    // Cut off (the director ended): the player still gets the screen back.
    MainDispatchQueue::async([delegate, zoneId] { delegate->onAdAttemptFinished(true, zoneId); });
    return;
  }
  // Without this the old overlay's destructor would call endVideo(true) later, and could end a
  // video that the delegate started in the meantime.
  playback.overlay->setGoneHandler(nullptr);
  Zone* zone = findZone(zoneId);
  if (playback.rewarded && zone && zone->entry) {
    std::shared_ptr<AdVideoNetworkDelegate> networkDelegate = network.delegate;
    if (networkDelegate) networkDelegate->onVideoReward(true, zone->entry->currency, zone->entry->reward, zoneId);
  }
  playback.overlay->dismiss();
  delegate->onAdAttemptFinished(true, zoneId);
  // Looked up again because the callbacks above may have reset the network, which leaves the
  // earlier pointer dangling.
  zone = findZone(zoneId);
  // The timer check avoids a second load when one is already running. The status stays active
  // during a reload; only `available` tells that there is no ad yet.
  if (zone && zone->entry && zone->entry->fills && zone->loadTimer == 0) startLoading(zoneId, *zone);
}

void play(const std::string& zoneId, std::shared_ptr<AdVideoPlayDelegate> delegate, bool rewarded) {
  if (!delegate) return;
  NetworkState& network = state();
  Zone* zone = findZone(zoneId);
  AdVideoOverlay* overlay = nullptr;
  // Needs a loaded zone with an unused ad, no other video, and a director with a scheduler.
  const bool ready = zone && zone->status == AdVideoNetwork::kZoneActive && zone->available && zone->entry &&
                     !network.playback && gx::GxDirector::sharedDirectorHasScheduler();
  double endsAt = 0;
  if (ready) {
    // An absolute time for the countdown, while the end timer below takes the same length as a
    // delay: at 100 s on the clock, a 15 s video shows its countdown towards 115.
    endsAt = MainDispatchQueue::now() + zone->entry->videoSeconds;
    std::function<void()> onClose;
    if (!rewarded) onClose = [] { AdVideoNetwork::closeVideo(); };
    overlay = AdVideoOverlay::create(rewarded, endsAt, std::move(onClose));
  }
  // Also reached when the overlay could not be created. The answer is queued, so the caller's own
  // call returns before its delegate is told.
  if (!overlay) {
    if (network.logging) systemLog("Ad network: zone %s has no ad to play", zoneId.c_str());
    MainDispatchQueue::async([delegate, zoneId] { delegate->onAdAttemptFinished(false, zoneId); });
    return;
  }
  // The ad is spent as soon as it starts, so the zone cannot be played again until a new load
  // ends.
  zone->available = false;
  Playback playback;
  playback.zoneId = zoneId;
  playback.rewarded = rewarded;
  playback.delegate = delegate;
  playback.overlay = overlay;
  playback.endTimer = MainDispatchQueue::scheduleTimer(zone->entry->videoSeconds, false, [] { endVideo(false); });
  network.playback = std::move(playback);
  // Set only after the playback is stored, since endVideo() does nothing without one.
  overlay->setGoneHandler([] { endVideo(true); });
  overlay->show();
  // Comes after the last use of `zone`, which a reset from the delegate would invalidate.
  notifyAvailability(false, zoneId);
  delegate->onAdStarted(zoneId);
}

}  // namespace

void AdVideoNetwork::configure(const std::string& applicationId, const std::vector<std::string>& zoneIds,
                               std::shared_ptr<AdVideoNetworkDelegate> delegate, bool logging) {
  NetworkState& network = state();
  if (network.configured) {
    systemLog("Ad network: already configured; the call is ignored");
    return;
  }
  network.configured = true;
  network.logging = logging;
  network.zoneIds = zoneIds;
  network.delegate = std::move(delegate);
  AdSandbox sandbox = loadAdSandbox();
  // An empty application means that no sandbox was loaded. That is no mismatch, and the zones
  // simply find no entry below.
  if (!sandbox.application.empty() && sandbox.application != applicationId) {
    systemLog("Ad network: the sandbox serves another application; no zone fills");
    sandbox = AdSandbox();
  }
  for (const std::string& zoneId : zoneIds) {
    Zone& zone = network.zones[zoneId];
    // A zone id given twice is already loading or active the second time, so it gets one timer and
    // one entry.
    if (zone.status != kZoneUnknown) continue;
    const AdSandboxZone* entry = sandbox.findZone(zoneId);
    if (!entry) {
      zone.status = kZoneActive;
      if (logging) systemLog("Ad network: zone %s is not in the sandbox; it never fills", zoneId.c_str());
      continue;
    }
    zone.entry = *entry;
    zone.status = kZoneLoading;
    startLoading(zoneId, zone);
  }
}

bool AdVideoNetwork::isConfigured() { return state().configured; }

std::vector<std::string> AdVideoNetwork::getZoneIds() { return state().zoneIds; }

int AdVideoNetwork::zoneStatus(const std::string& zoneId) {
  const Zone* zone = findZone(zoneId);
  return zone ? zone->status : kZoneUnknown;
}

int AdVideoNetwork::rewardAmount(const std::string& zoneId) {
  const Zone* zone = findZone(zoneId);
  return zone && zone->entry ? zone->entry->reward : 0;
}

bool AdVideoNetwork::isRewardAvailable(const std::string& zoneId) {
  const Zone* zone = findZone(zoneId);
  return zone && zone->available && zone->entry && zone->entry->reward >= 1;
}

void AdVideoNetwork::playVideo(const std::string& zoneId, std::shared_ptr<AdVideoPlayDelegate> delegate) {
  play(zoneId, std::move(delegate), false);
}

void AdVideoNetwork::playRewardedVideo(const std::string& zoneId, std::shared_ptr<AdVideoPlayDelegate> delegate,
                                       bool showPreRewardPopup, bool showPostRewardPopup) {
  play(zoneId, std::move(delegate), true);
}

AdVideoOverlay* AdVideoNetwork::getVideo() { return state().playback ? state().playback->overlay : nullptr; }

void AdVideoNetwork::closeVideo() {
  if (state().playback && !state().playback->rewarded) endVideo(false);
}

void AdVideoNetwork::reset() {
  NetworkState& network = state();
  // Pending timers would otherwise fire into the next configuration, where a zone of the same id
  // could be reported as loaded too early.
  for (auto& entry : network.zones)
    if (entry.second.loadTimer) MainDispatchQueue::cancelTimer(entry.second.loadTimer);
  if (network.playback) {
    MainDispatchQueue::cancelTimer(network.playback->endTimer);
    AdVideoOverlay* overlay = network.playback->overlay;
    // Playback and gone handler are cleared before the overlay goes, so that its removal sends no
    // notice.
    network.playback.reset();
    overlay->setGoneHandler(nullptr);
    overlay->dismiss();
  }
  network = NetworkState();
}

}  // namespace zqplatform
