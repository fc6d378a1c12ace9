/*
 * Connects the game's interstitial modules to the video ad network, one backend object per module
 * and zone. create() registers the zones in state shared by the modules, and the first setup()
 * configures the network with the whole list. That first module becomes the network's delegate and
 * passes zone notices on to the module that owns the zone, while each module is itself the
 * delegate of the videos it plays. A request is answered from the zone's state or kept until its
 * next notice, and a successful one permits one show. Results reach the game through
 * InterstitialManager.
 */
#include "framework/services/interstitial/platform/InterstitialBackendAdColony.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "framework/core/SystemLog.h"
#include "framework/services/ServiceLog.h"

namespace zqplatform {

namespace {

constexpr const char* kApplicationKey = "adcolony.application.identifier";
constexpr const char* kZoneKey = "adcolony.zone.identifier";
constexpr const char* kDebugKey = "adcolony.debug.logs";
// Sent with the failure event when an active zone has no ad to offer.
constexpr int64_t kNoAdError = 1;

// What every module of this backend shares for the life of the process.
struct SharedState {
  /// Who owns each configured zone.
  std::map<std::string, std::weak_ptr<InterstitialBackendAdColony>> modulesByZone;
  /// In the order the modules were made.
  std::vector<std::string> zoneIds;
  /// Set by the first module that carries one, never changed.
  std::optional<std::string> applicationId;
  // Set by the first setup(), so that later modules do not configure the network again.
  bool networkConfigured = false;
};

SharedState& shared() {
  static SharedState state;
  return state;
}

// An empty value counts as none.
std::optional<std::string> nonEmptyProperty(const char* key, const ItemDictionary& items) {
  std::optional<std::string> value = getStringProperty(key, items);
  if (value && value->empty()) return std::nullopt;
  return value;
}

const char* yesNo(bool value) { return value ? "YES" : "NO"; }

}  // namespace

// Accepts a module only with a zone and the application id that the process already uses. The
// first id found is kept even if its module is then refused for lack of a zone: after "A", a
// module with "B" gets null.
std::shared_ptr<PlatformBackend> InterstitialBackendAdColony::create(const std::string& moduleId,
                                                                     const ItemDictionary& items) {
  auto backend = std::make_shared<InterstitialBackendAdColony>(moduleId, items);
  const std::optional<std::string> applicationId = nonEmptyProperty(kApplicationKey, items);
  SharedState& state = shared();
  if (!state.applicationId) state.applicationId = applicationId;
  const bool hasZone = !backend->m_zoneId.empty();
  if (hasZone && applicationId && applicationId == state.applicationId) {
    // Held weakly, so the registry does not keep a module alive. A later module with the same zone
    // replaces the earlier one as receiver of its notices.
    state.modulesByZone[backend->m_zoneId] = backend;
    // A shared zone is listed twice; the network skips the repeat when it loads.
    state.zoneIds.push_back(backend->m_zoneId);
    return backend;
  }
  systemLog("InterstitialBackendAdColony(%s): init:", moduleId.c_str());
  systemLog("    ERROR initializing the plugin");
  if (!applicationId) {
    systemLog("    Missing application identifier, use %s to set a valid identifier", kApplicationKey);
  } else if (applicationId != state.applicationId) {
    systemLog(
        "    Invalid application identifier, AdColony supports only on application identifier per app. The identifier "
        "has already been initialized with %s. This module tried to set %s",
        state.applicationId->c_str(), applicationId->c_str());
  }
  if (!hasZone) systemLog("    Missing zone identifier, use %s to set a valid identifier", kZoneKey);
  // The refused backend was never registered, so it is destroyed on return.
  return nullptr;
}

InterstitialBackendAdColony::InterstitialBackendAdColony(std::string moduleId, const ItemDictionary& items)
    : m_moduleIdentifier(std::move(moduleId)),
      m_enableDebugLogs(getBooleanProperty(kDebugKey, items, false)),
      m_zoneId(nonEmptyProperty(kZoneKey, items).value_or("")) {}

void InterstitialBackendAdColony::logHeader(const char* operation) const {
  systemLog("InterstitialBackendAdColony: %s(%s)", operation, m_moduleIdentifier.c_str());
}

// Needs an object owned by a shared_ptr, as create() makes it, because of shared_from_this(). The
// network holds this module as its delegate until it is reset. The first module's debug switch
// also decides whether the network logs.
void InterstitialBackendAdColony::setup() {
  SharedState& state = shared();
  if (m_enableDebugLogs) {
    logHeader("init");
    systemLog("    ApplicationID: %s", state.applicationId.value_or("").c_str());
    systemLog("    ZoneID:        %s", m_zoneId.c_str());
    logThreadLine();
  }
  if (state.networkConfigured) return;
  // Every module exists before the first is set up, so the network gets every zone.
  AdVideoNetwork::configure(state.applicationId.value_or(""), state.zoneIds, shared_from_this(), m_enableDebugLogs);
  state.networkConfigured = true;
}

void InterstitialBackendAdColony::dispose() {
  if (m_enableDebugLogs) {
    logHeader("dispose");
    logThreadLine();
  }
  SharedState& state = shared();
  auto owner = state.modulesByZone.find(m_zoneId);
  if (owner != state.modulesByZone.end()) {
    std::shared_ptr<InterstitialBackendAdColony> backend = owner->second.lock();
    // Removes the entry only if it is this module's or its owner is gone. If two modules used the
    // zone, disposing of the first leaves the second registered.
    if (!backend || backend.get() == this) state.modulesByZone.erase(owner);
  }
  auto zone = std::find(state.zoneIds.begin(), state.zoneIds.end(), m_zoneId);
  // Takes out one occurrence, matching the one that create() added. A network already configured
  // keeps its own copy of the list.
  if (zone != state.zoneIds.end()) state.zoneIds.erase(zone);
}

// Answers with received, rewarded received or failed, or puts the answer off. The wait is a single
// flag, so several requests made while the zone loads are answered by one event.
void InterstitialBackendAdColony::requestInterstitial() {
  const int status = AdVideoNetwork::zoneStatus(m_zoneId);
  if (m_enableDebugLogs) {
    logHeader("requestInterstitial");
    systemLog("    Zone status: %d", status);
    systemLog("    Ad available: %s", yesNo(m_hasAdAvailable));
    logThreadLine();
  }
  if (status != AdVideoNetwork::kZoneActive) {
    // Asked again when the zone's next availability notice comes.
    m_hasPendingRequest = true;
    return;
  }
  if (m_hasAdAvailable) {
    const int reward = AdVideoNetwork::rewardAmount(m_zoneId);
    // A reward of 0 makes a plain interstitial; 25 makes a rewarded one that announces 25.
    if (reward < 1) {
      // Set before the event, because a listener may ask isInterstitialReady() or show the ad from
      // inside it.
      m_hasAdRequested = true;
      InterstitialManager::fireOnInterstitialReceived(m_moduleIdentifier);
      return;
    }
    if (AdVideoNetwork::isRewardAvailable(m_zoneId)) {
      m_hasAdRequested = true;
      InterstitialManager::fireOnRewardedInterstitialReceived(m_moduleIdentifier, reward);
      return;
    }
  }
  InterstitialManager::fireOnFailedToReceiveInterstitial(m_moduleIdentifier, kNoAdError);
}

// An ad in the zone is not enough: a request must also have been answered with it, and
// showInterstitial() uses that request up.
bool InterstitialBackendAdColony::isInterstitialReady() {
  const bool ready = m_hasAdAvailable.load() && m_hasAdRequested.load();
  if (m_enableDebugLogs) {
    logHeader("isInterstitialReady");
    systemLog("    Ready: %s", yesNo(ready));
    logThreadLine();
  }
  return ready;
}

void InterstitialBackendAdColony::showInterstitial() {
  if (m_enableDebugLogs) {
    logHeader("showInterstitial");
    logThreadLine();
  }
  if (m_hasAdRequested && m_hasAdAvailable) {
    // Cleared before playing, so another show needs a new request.
    m_hasAdRequested = false;
    if (AdVideoNetwork::rewardAmount(m_zoneId) <= 0) {
      AdVideoNetwork::playVideo(m_zoneId, shared_from_this());
      return;
    }
    if (AdVideoNetwork::isRewardAvailable(m_zoneId)) {
      AdVideoNetwork::playRewardedVideo(m_zoneId, shared_from_this(), false, false);
      return;
    }
  }
  // A show that cannot start still reports a dismissal, so a game that waits for the end of the
  // interstitial goes on.
  InterstitialManager::fireOnInterstitialDismissed(m_moduleIdentifier);
}

// Null, with a log line, when the zone was never registered or its module no longer exists; the
// callers then drop the notice.
std::shared_ptr<InterstitialBackendAdColony> InterstitialBackendAdColony::ownerOf(const std::string& zoneId) {
  auto found = shared().modulesByZone.find(zoneId);
  std::shared_ptr<InterstitialBackendAdColony> owner =
      found == shared().modulesByZone.end() ? nullptr : found->second.lock();
  if (!owner)
    systemLog("InterstitialBackendAdColony: Warning: no module has been configured for the zone %s", zoneId.c_str());
  return owner;
}

// Runs on the module that configured the network, whichever zone the notice is about, hence the
// lookup.
void InterstitialBackendAdColony::onAdAvailabilityChanged(bool available, const std::string& zoneId) {
  if (std::shared_ptr<InterstitialBackendAdColony> owner = ownerOf(zoneId)) owner->handleAvailability(available);
}

void InterstitialBackendAdColony::handleAvailability(bool available) {
  if (m_enableDebugLogs) {
    logHeader("onAdAvailabilityChange");
    systemLog("    Available: %s", yesNo(available));
    systemLog("    ZoneID:    %s", m_zoneId.c_str());
    logThreadLine();
  }
  // Stored before the pending request is repeated, since requestInterstitial() reads it. For a
  // request made during loading, the zone is active by the time this notice comes, so it gets its
  // answer now.
  m_hasAdAvailable = available;
  if (!m_hasPendingRequest) return;
  // Cleared first, because the repeated request may have to set it again.
  m_hasPendingRequest = false;
  requestInterstitial();
}

void InterstitialBackendAdColony::onVideoReward(bool success, const std::string& currencyName, int amount,
                                                const std::string& zoneId) {
  if (std::shared_ptr<InterstitialBackendAdColony> owner = ownerOf(zoneId))
    owner->handleReward(success, currencyName, amount);
}

void InterstitialBackendAdColony::handleReward(bool success, const std::string& currencyName, int amount) {
  if (m_enableDebugLogs) {
    logHeader("onVideoReward");
    systemLog("    Success:  %s", yesNo(success));
    systemLog("    Currency: %s", currencyName.c_str());
    systemLog("    Amount:   %d", amount);
    logThreadLine();
  }
  // Only the amount goes on to the game; success and currency appear in the log alone. For a video
  // that ran to its end, this event comes before the dismissal.
  InterstitialManager::fireOnRewardedInterstitialFinished(m_moduleIdentifier, amount);
}

// Called on the module that started the video, so no lookup by zone is needed.
void InterstitialBackendAdColony::onAdStarted(const std::string& zoneId) {
  if (m_enableDebugLogs) {
    logHeader("onAdStarted");
    logThreadLine();
  }
  InterstitialManager::fireOnPresentInterstitial(m_moduleIdentifier);
}

void InterstitialBackendAdColony::onAdAttemptFinished(bool shown, const std::string& zoneId) {
  if (m_enableDebugLogs) {
    logHeader("onAdAttemptFinished");
    systemLog("    Shown: %s", yesNo(shown));
    logThreadLine();
  }
  // Sent whether or not anything was shown, so each play that was asked for ends in a dismissal.
  InterstitialManager::fireOnInterstitialDismissed(m_moduleIdentifier);
}

void InterstitialBackendAdColony::resetSharedState() {
  // Both resets belong together: if networkConfigured stayed true, the next setup() would return
  // without configuring the emptied network.
  shared() = SharedState();
  AdVideoNetwork::reset();
}

}  // namespace zqplatform
