/*
 * Opens an offerwall and polls a currency client for earned coins on a ladder of timer delays.
 * requestCurrencyUpdate puts the ladder at its first step; when the timer runs out, fetchCurrency
 * asks the client, and the answer comes back through onCurrencyDelta or onCurrencyError, which
 * both schedule the next poll. Scheduling cancels the earlier timer first, so one backend has one
 * poll waiting at most. Callbacks hold the backend weakly and do nothing once it is gone. The
 * start count is shared by all backends of the process.
 */
#include "framework/services/virtualcurrency/platform/VirtualCurrencyBackendSponsorpay.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "framework/core/MainDispatchQueue.h"
#include "framework/core/SystemLog.h"
#include "framework/services/ServiceLog.h"

namespace zqplatform {

namespace {

constexpr const char* kApplicationIdKey = "sponsorpay.application.identifier";
constexpr const char* kSecurityTokenKey = "sponsorpay.security.token";
// Last index of kCurrencyUpdateIntervals, which has six entries. Change both together: a larger
// value here would read past the table, a smaller one would leave its last delays unused.
constexpr int kTopTimerIndex = 5;

int g_startCount = 0;

// An empty value can start no network either.
std::optional<std::string> requiredText(const char* key, const ItemDictionary& items) {
  std::optional<std::string> value = getStringProperty(key, items);
  // Folding empty into absent lets create test one condition for both.
  if (value && value->empty()) return std::nullopt;
  return value;
}

}  // namespace

// The id check comes before the start and the count, so a refused id changes neither. Only the
// application id is compared; the token is used by the first call alone.
void SponsorpayManager::create(const std::string& applicationId, const std::string& securityToken) {
  const std::string& started = sponsorpaykit::startedApplicationId();
  if (g_startCount > 0 && started != applicationId) {
    throw std::invalid_argument("Tried to initialize the SDK again with applicationID " + applicationId +
                                " . However the SDK was previously initialized with applicationID " + started +
                                " . Sponsorpay no longer supports multiple identifiers with one application");
  }
  // The count goes up after the start, so a start that throws leaves it at 0 and the next call
  // tries again.
  if (g_startCount == 0) sponsorpaykit::start(applicationId, securityToken);
  ++g_startCount;
}

int SponsorpayManager::getStartCount() { return g_startCount; }

std::shared_ptr<PlatformBackend> VirtualCurrencyBackendSponsorpay::create(const std::string& moduleId,
                                                                          const ItemDictionary& items) {
  const bool debugLogs = getBooleanProperty("sponsorpay.debug.logs", items, false);
  const std::optional<std::string> applicationId = requiredText(kApplicationIdKey, items);
  const std::optional<std::string> securityToken = requiredText(kSecurityTokenKey, items);
  // Both values are read before this test, so one failed attempt logs each missing key. These
  // lines appear whatever the debug switch says.
  if (!applicationId || !securityToken) {
    systemLog("VirtualCurrencyBackendSponsorpay(%s): init()", moduleId.c_str());
    systemLog("    ERROR initializing the plugin");
    if (!applicationId)
      systemLog("    Missing application identifier, use %s to specifiy a correct identifier", kApplicationIdKey);
    if (!securityToken) systemLog("    Missing security token, use %s to specifiy a correct token", kSecurityTokenKey);
    return nullptr;
  }
  return std::make_shared<VirtualCurrencyBackendSponsorpay>(moduleId, debugLogs, *applicationId, *securityToken);
}

// Only stores the values. The delegate cannot be bound here, because weak_from_this has no owner
// to refer to until construction is over.
VirtualCurrencyBackendSponsorpay::VirtualCurrencyBackendSponsorpay(std::string moduleId, bool debugLogs,
                                                                   std::string applicationId, std::string securityToken)
    : m_moduleIdentifier(std::move(moduleId)),
      m_enableDebugLogs(debugLogs),
      m_applicationIdentifier(std::move(applicationId)),
      m_applicationSecret(std::move(securityToken)) {}

void VirtualCurrencyBackendSponsorpay::logHeader(const char* operation) const {
  systemLog("VirtualCurrencyBackendSponsorpay(%s): %s", m_moduleIdentifier.c_str(), operation);
}

// The backend must already be owned by a shared_ptr, as create arranges, or the delegate would be
// an empty pointer. When the network refuses the id, the exception leaves before the client
// exists, and fetchCurrency then does nothing.
void VirtualCurrencyBackendSponsorpay::setup() {
  SponsorpayManager::create(m_applicationIdentifier, m_applicationSecret);
  m_currencyConnector = std::make_unique<sponsorpaykit::CurrencyClient>();
  m_currencyConnector->setDelegate(weak_from_this());
  if (!m_enableDebugLogs) return;
  logHeader("init()");
  systemLog("    Application ID: %s", m_applicationIdentifier.c_str());
  logThreadLine();
}

void VirtualCurrencyBackendSponsorpay::dispose() {
  if (m_enableDebugLogs) {
    logHeader("dispose()");
    logThreadLine();
  }
  SponsorpayManager::dispose();
  discardCurrencyTimer();
}

void VirtualCurrencyBackendSponsorpay::requestOffers() {
  if (m_enableDebugLogs) {
    logHeader("requestOffers()");
    logThreadLine();
  }
  // The sandbox screen never leaves the application and shows its close button at once, so
  // the network screen's two switches for that have nothing to change here.
  std::weak_ptr<VirtualCurrencyBackendSponsorpay> self = weak_from_this();
  // The first callback only logs. The second ends the request with or without an error, so a
  // failure also restarts polling and fires the closed event.
  sponsorpaykit::presentOfferwall(
      [self] {
        std::shared_ptr<VirtualCurrencyBackendSponsorpay> backend = self.lock();
        if (!backend || !backend->m_enableDebugLogs) return;
        backend->logHeader("requestOffers() presented");
        logThreadLine();
      },
      [self](const std::optional<NetworkError>& error) {
        std::shared_ptr<VirtualCurrencyBackendSponsorpay> backend = self.lock();
        if (!backend) return;
        if (backend->m_enableDebugLogs) {
          backend->logHeader("requestOffers() dismissed");
          systemLog("    Error: %s", error ? error->description.c_str() : "none");
          logThreadLine();
        }
        backend->requestCurrencyUpdate();
        VirtualCurrencyManager::fireOnOfferwallClosed(backend->m_moduleIdentifier);
      });
}

void VirtualCurrencyBackendSponsorpay::requestCurrencyUpdate() {
  if (m_enableDebugLogs) {
    logHeader("requestCurrencyUpdate()");
    logThreadLine();
  }
  // Going back to index 0 replaces even a long wait: a backend waiting out 300 s polls again after
  // 1 s.
  m_timerIndex = 0;
  scheduleCurrencyUpdate(false);
}

void VirtualCurrencyBackendSponsorpay::scheduleCurrencyUpdate(bool advance) {
  systemLog("Schedule Currency");
  discardCurrencyTimer();
  // An answer at index 0 moves to 1 and waits 10 s; the fifth answer in a row reaches index 5 and
  // 300 s, where the index stays. Without `advance` the same delay is used again.
  if (advance && m_timerIndex < kTopTimerIndex) ++m_timerIndex;
  std::weak_ptr<VirtualCurrencyBackendSponsorpay> self = weak_from_this();
  m_currencyTimer = MainDispatchQueue::scheduleTimer(kCurrencyUpdateIntervals[m_timerIndex], false, [self] {
    std::shared_ptr<VirtualCurrencyBackendSponsorpay> backend = self.lock();
    if (!backend) return;
    // The timer has fired, so its number is cleared before the fetch; otherwise the next discard
    // would cancel a timer that is already spent.
    backend->m_currencyTimer = 0;
    backend->fetchCurrency();
  });
}

void VirtualCurrencyBackendSponsorpay::discardCurrencyTimer() {
  if (m_currencyTimer == 0) return;
  MainDispatchQueue::cancelTimer(m_currencyTimer);
  m_currencyTimer = 0;
}

void VirtualCurrencyBackendSponsorpay::fetchCurrency() {
  systemLog("Fetch Currency");
  // Without a client no answer comes back, so nothing schedules another poll and the ladder ends
  // here.
  if (m_currencyConnector) m_currencyConnector->requestDeltaOfCoins();
}

void VirtualCurrencyBackendSponsorpay::onCurrencyDelta(double deltaOfCoins) {
  // Whole coins only, as the network counts them.
  const int coins = deltaOfCoins >= INT_MAX ? INT_MAX : static_cast<int>(std::max(0.0, deltaOfCoins));
  if (m_enableDebugLogs) {
    logHeader("currencyResponse()");
    systemLog("    Coins: %i", coins);
    logThreadLine();
  }
  // A zero delta fires no event but still moves the ladder up, so polling slows down while nothing
  // is earned.
  if (coins > 0) VirtualCurrencyManager::fireOnCurrencyUpdate(m_moduleIdentifier, coins);
  scheduleCurrencyUpdate(true);
}

void VirtualCurrencyBackendSponsorpay::onCurrencyError(const NetworkError& error) {
  if (m_enableDebugLogs) {
    logHeader("currencyError()");
    systemLog("    Error: %s", error.description.c_str());
    logThreadLine();
  }
  // An error repeats the current delay: at index 2 the next try comes after 30 s again.
  scheduleCurrencyUpdate(false);
}

}  // namespace zqplatform
