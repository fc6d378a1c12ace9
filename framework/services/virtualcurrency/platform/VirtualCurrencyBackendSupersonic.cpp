/*
 * Runs an offerwall whose initialisation is answered later, and passes on the coins earned in one
 * of two modes. setup joins SupersonicManager or turns on client-side callbacks, then binds the
 * delegate and starts the initialisation. The answer sets the complete and success flags, which
 * requestOffers and requestCurrencyUpdate test before they use the agent. An offer request made
 * too early is kept in a single pending flag until the answer comes. Credits arrive in
 * onOfferwallCreditReceived in local mode and in onReceivedCurrency in server mode, and both end
 * in the same currency event.
 */
#include "framework/services/virtualcurrency/platform/VirtualCurrencyBackendSupersonic.h"

#include "framework/core/SystemLog.h"
#include "framework/core/platform/FrameworkWrapper.h"
#include "framework/services/ServiceLog.h"
#include "framework/services/StringConversion.h"
#include "framework/services/virtualcurrency/platform/OfferwallSettings.h"

namespace zqplatform {

namespace {

constexpr const char* kSupersonicApplicationIdKey = "supersonic.application.identifier";
constexpr const char* kApplicationNameKey = "supersonic.application.name";

// An empty value names nothing either.
std::string textOf(const char* key, const ItemDictionary& items) {
  // An absent key and an empty value come out alike, so create needs one test for both.
  return getStringProperty(key, items).value_or(std::string());
}

}  // namespace

std::shared_ptr<PlatformBackend> VirtualCurrencyBackendSupersonic::create(const std::string& moduleId,
                                                                          const ItemDictionary& items) {
  Configuration configuration;
  configuration.debugLogs = getBooleanProperty("supersonic.debug.logs", items, false);
  configuration.userIdentifier = FrameworkWrapper::getUniqueInstallationID();
  configuration.applicationIdentifier = textOf(kSupersonicApplicationIdKey, items);
  configuration.applicationName = textOf(kApplicationNameKey, items);
  configuration.useLocalCallbacks = getBooleanProperty("supersonic.use.local.callbacks", items, false);
  configuration.testMode = getBooleanProperty("supersonic.debug.testmode", items, false);

  const bool missingKey = configuration.applicationIdentifier.empty();
  // The name matters only in server mode, where SupersonicManager can ask its listener for it;
  // with local callbacks a missing name is accepted.
  const bool missingName = !configuration.useLocalCallbacks && configuration.applicationName.empty();
  // The user comes from the installation id and not from the items, so its message names no key.
  // It is required in test mode too, although another user then takes its place.
  const bool missingUser = configuration.userIdentifier.empty();
  // All three tests are made before the first message, so one attempt reports everything that is
  // missing.
  if (missingKey || missingName || missingUser) {
    systemLog("VirtualCurrencyBackendSuperSonic(%s): init()", moduleId.c_str());
    systemLog("    ERROR initializing the plugin");
    if (missingKey)
      systemLog("    Missing application identifier, use %s to specifiy a correct identifier", kSupersonicApplicationIdKey);
    if (missingName)
      systemLog("    Missing application name, use %s to specifiy a correct identifier", kApplicationNameKey);
    if (missingUser)
      systemLog("    Missing user identifier, there was an error creating or retrieving the user identifier");
    return nullptr;
  }
  return std::make_shared<VirtualCurrencyBackendSupersonic>(moduleId, std::move(configuration));
}

VirtualCurrencyBackendSupersonic::VirtualCurrencyBackendSupersonic(std::string moduleId, Configuration configuration)
    : m_moduleIdentifier(std::move(moduleId)),
      m_enableDebugLogs(configuration.debugLogs),
      m_applicationIdentifier(std::move(configuration.applicationIdentifier)),
      m_applicationName(std::move(configuration.applicationName)),
      m_userIdentifier(std::move(configuration.userIdentifier)),
      m_useLocalCallbacks(configuration.useLocalCallbacks),
      m_testModeEnabled(configuration.testMode) {}

void VirtualCurrencyBackendSupersonic::logHeader(const char* operation) const {
  systemLog("VirtualCurrencyBackendSuperSonic(%s): %s", m_moduleIdentifier.c_str(), operation);
}

// Only warns: the calling method carries on and returns its value on whatever thread it runs. The
// thread is looked up only with debug logs on.
void VirtualCurrencyBackendSupersonic::warnOffMainThread(const char* operation) const {
  if (!m_enableDebugLogs || FrameworkWrapper::isRunningOnMainThread()) return;
  logHeader(operation);
  systemLog("    WARNING: Method should be called on the main UI thread");
}

void VirtualCurrencyBackendSupersonic::setup() {
  // A repeated setup forgets the earlier answer and any request still waiting, so nothing acts on
  // the state of a previous initialisation.
  m_offerwallInitComplete = false;
  m_offerwallInitSuccess = false;
  m_hasPendingRequest = false;
  m_adsAgent = supersonickit::OfferwallAgent::sharedAgent();
  if (m_useLocalCallbacks) {
    m_adsAgent->setClientSideCallbacks(true);
  } else {
    // shared_from_this needs the backend to be owned by a shared_ptr already, and throws
    // otherwise. The manager keeps this pointer in its list, so the backend stays alive until
    // dispose takes it out.
    SupersonicManager::sharedInstance().registerCurrencyUpdateListener(shared_from_this());
    m_listening = true;
  }
  if (m_testModeEnabled) m_adsAgent->setCustomParameters({{"demoCampaigns", "1"}});
  if (m_enableDebugLogs) SupersonicManager::sharedInstance().enableDebugLogs();
  // The delegate is bound before the initialisation starts, so the answer finds a receiver even if
  // it comes at once. Without that answer the complete flag would stay false and offer requests
  // would wait for good.
  m_adsAgent->setOfferwallDelegate(weak_from_this());
  m_adsAgent->initOfferwall(m_applicationIdentifier, getUserIdentifier());
  if (!m_enableDebugLogs) return;
  logHeader("init()");
  systemLog("    Application ID: %s", m_applicationIdentifier.c_str());
  systemLog("    User ID: %s", getUserIdentifier().c_str());
  systemLog("    Use local callbacks: %s", m_useLocalCallbacks ? "Yes" : "No");
  systemLog("    Application Name: %s", m_applicationName.c_str());
  systemLog("    TestMode: %s", m_testModeEnabled ? "YES" : "NO");
  logThreadLine();
}

void VirtualCurrencyBackendSupersonic::dispose() {
  if (m_enableDebugLogs) {
    logHeader("dispose()");
    logThreadLine();
  }
  // The flag limits this to a backend that joined, so local mode and a second dispose leave the
  // manager alone.
  if (m_listening) SupersonicManager::sharedInstance().unregisterCurrencyUpdateListener(this);
  m_listening = false;
}

void VirtualCurrencyBackendSupersonic::requestOffers() {
  if (m_enableDebugLogs) {
    logHeader("requestOffers()");
    logThreadLine();
  }
  if (!m_offerwallInitComplete) {
    // One flag holds the request, so two requests made before the answer open a single offerwall.
    m_hasPendingRequest = true;
    return;
  }
  if (!m_adsAgent) {
    VirtualCurrencyManager::fireOnOfferwallClosed(m_moduleIdentifier);
    return;
  }
  if (m_offerwallInitSuccess) {
    m_adsAgent->showOfferwall();
    return;
  }
  // The last initialisation failed, so it is tried again. Both flags change before the call: an
  // answer arriving inside it must find the request waiting, and must not have its own complete
  // flag overwritten afterwards. Requests made meanwhile take the waiting branch above and start
  // no further initialisation.
  m_offerwallInitComplete = false;
  m_hasPendingRequest = true;
  m_adsAgent->initOfferwall(m_applicationIdentifier, getUserIdentifier());
}

void VirtualCurrencyBackendSupersonic::requestCurrencyUpdate() {
  if (m_enableDebugLogs) {
    logHeader("requestCurrencyUpdate()");
    logThreadLine();
  }
  // Unlike an offer request, an early currency request is dropped and not kept for later.
  if (!m_adsAgent || !m_offerwallInitComplete || !m_offerwallInitSuccess) return;
  if (m_useLocalCallbacks) {
    // The reply comes to onOfferwallCreditReceived or onOfferwallGetCreditsFailed.
    m_adsAgent->getCredits();
  } else {
    SupersonicManager::sharedInstance().requestCurrencyUpdate();
  }
}

std::string VirtualCurrencyBackendSupersonic::getUserIdentifier() {
  warnOffMainThread("getUserIdentifier()");
  // Both initOfferwall calls and the listener interface take the user from here, so test mode
  // switches the network and the reward server side together. Reading m_userIdentifier directly
  // would split them.
  return m_testModeEnabled ? offerwallSettings().supersonicTestUserIdentifier : m_userIdentifier;
}

std::string VirtualCurrencyBackendSupersonic::getApplicationName() {
  warnOffMainThread("getApplicationName()");
  return m_applicationName;
}

void VirtualCurrencyBackendSupersonic::onReceivedCurrency(int amount) {
  // A zero or negative amount fires no event.
  if (amount > 0) VirtualCurrencyManager::fireOnCurrencyUpdate(m_moduleIdentifier, amount);
}

void VirtualCurrencyBackendSupersonic::onOfferwallInitSucceeded() {
  if (m_enableDebugLogs) {
    logHeader("offerwallInitSuccess()");
    logThreadLine();
  }
  // The flags are set before the waiting request is replayed, because requestOffers tests them:
  // with the complete flag still false it would only queue itself again.
  m_offerwallInitComplete = true;
  m_offerwallInitSuccess = true;
  if (!m_hasPendingRequest) return;
  m_hasPendingRequest = false;
  requestOffers();
}

void VirtualCurrencyBackendSupersonic::onOfferwallInitFailed(const NetworkError& error) {
  if (m_enableDebugLogs) {
    logHeader("offerwallInitFailed()");
    systemLog("    Error: %i %s", error.code, error.description.c_str());
    logThreadLine();
  }
  m_offerwallInitComplete = true;
  m_offerwallInitSuccess = false;
  // A waiting request is answered as closed, so its caller learns that no offerwall will open.
  // There is no retry here; the next requestOffers makes it.
  if (!m_hasPendingRequest) return;
  m_hasPendingRequest = false;
  VirtualCurrencyManager::fireOnOfferwallClosed(m_moduleIdentifier);
}

void VirtualCurrencyBackendSupersonic::onOfferwallShowSucceeded() {
  if (!m_enableDebugLogs) return;
  logHeader("offerwallShowSuccess()");
  logThreadLine();
}

void VirtualCurrencyBackendSupersonic::onOfferwallShowFailed(const NetworkError& error) {
  if (m_enableDebugLogs) {
    logHeader("offerwallShowFailed()");
    systemLog("    Error: %i %s", error.code, error.description.c_str());
    logThreadLine();
  }
  // Nothing was opened, but the closed event is what ends the request for the caller.
  VirtualCurrencyManager::fireOnOfferwallClosed(m_moduleIdentifier);
}

bool VirtualCurrencyBackendSupersonic::onOfferwallCreditReceived(const std::map<std::string, std::string>& credit) {
  // A missing entry reads as empty text, so an incomplete credit map can still be logged.
  auto entry = [&credit](const char* key) {
    auto found = credit.find(key);
    return found == credit.end() ? std::string() : found->second;
  };
  int credits = 0;
  zqutil::fromString(entry("credits"), credits);
  if (m_enableDebugLogs) {
    logHeader("didReceiveOfferwallCredits()");
    systemLog("    Credits: %i", credits);
    systemLog("    Total Credits: %s", entry("totalCredits").c_str());
    systemLog("    Total Credits Flag: %s", entry("totalCreditsFlag").c_str());
    logThreadLine();
  }
  // In server mode the coins come through onReceivedCurrency, so reporting them here as well would
  // count them twice.
  if (!m_useLocalCallbacks) return false;
  VirtualCurrencyManager::fireOnCurrencyUpdate(m_moduleIdentifier, credits);
  return true;
}

void VirtualCurrencyBackendSupersonic::onOfferwallGetCreditsFailed(const NetworkError& error) {
  if (!m_enableDebugLogs) return;
  logHeader("didFailToReceiveOfferwallCredits()");
  systemLog("    Error: %i %s", error.code, error.description.c_str());
  logThreadLine();
}

void VirtualCurrencyBackendSupersonic::onOfferwallClosed() {
  if (m_enableDebugLogs) {
    logHeader("offerwallDidClose()");
    logThreadLine();
  }
  VirtualCurrencyManager::fireOnOfferwallClosed(m_moduleIdentifier);
  // Server mode asks for a check as soon as the offerwall closes. Local mode asks for nothing here
  // and relies on the credit callback.
  if (!m_useLocalCallbacks) requestCurrencyUpdate();
}

}  // namespace zqplatform
