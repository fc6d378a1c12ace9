/*
 * Polls the reward server for coins, hands them to a listener and claims them afterwards. A timer
 * or requestCurrencyUpdate leads to fetchCurrency, whose answer goes to onCheckAnswer; that tells
 * the listener, sends the claim and sets the next timer. At most one exchange, a check with its
 * claim, runs at a time, guarded by m_exchanging. Requests made meanwhile are remembered in
 * m_checkWanted and become a single check in endExchange.
 */
#include "framework/services/virtualcurrency/platform/SupersonicManager.h"

#include <algorithm>

#include "framework/core/MainDispatchQueue.h"
#include "framework/core/SystemLog.h"
#include "framework/services/ServiceLog.h"
#include "framework/services/virtualcurrency/platform/OfferwallSettings.h"

namespace zqplatform {

namespace {

constexpr const char* kUsableMimeType = "text/html";

}  // namespace

SupersonicManager& SupersonicManager::sharedInstance() {
  static SupersonicManager manager;
  return manager;
}

void SupersonicManager::registerCurrencyUpdateListener(std::shared_ptr<SupersonicCurrencyUpdateListener> listener) {
  if (listener) m_currencyListeners.push_back(std::move(listener));
}

void SupersonicManager::unregisterCurrencyUpdateListener(const SupersonicCurrencyUpdateListener* listener) {
  m_currencyListeners.erase(std::remove_if(m_currencyListeners.begin(), m_currencyListeners.end(),
                                           [listener](const auto& entry) { return entry.get() == listener; }),
                            m_currencyListeners.end());
  // Without listeners the timer stops and the wait starts over. A check under way is not
  // cancelled; its answer finds the listener gone and only ends the exchange.
  if (!m_currencyListeners.empty()) return;
  discardCurrencyTimer();
  m_currencyTimeout = 0;
  m_checkWanted = false;
}

bool SupersonicManager::isListening(const SupersonicCurrencyUpdateListener* listener) const {
  return std::any_of(m_currencyListeners.begin(), m_currencyListeners.end(),
                     [listener](const auto& entry) { return entry.get() == listener; });
}

void SupersonicManager::requestCurrencyUpdate() {
  discardCurrencyTimer();
  // A usable answer to this check then sets the wait to 10 seconds.
  m_currencyTimeout = 0;
  fetchCurrency();
}

// The wait grows from 0 to 10, 60, 300 and then 600 seconds, where it stays until something resets
// it to 0.
void SupersonicManager::updateCurrencyTimer() {
  switch (m_currencyTimeout) {
    case 0:
      m_currencyTimeout = 10;
      break;
    case 10:
      m_currencyTimeout = 60;
      break;
    case 60:
      m_currencyTimeout = 300;
      break;
    default:
      m_currencyTimeout = 600;
      break;
  }
}

void SupersonicManager::scheduleCurrencyUpdate() { scheduleCheckAfter(m_currencyTimeout); }

void SupersonicManager::scheduleCheckAfter(double seconds) {
  discardCurrencyTimer();
  m_currencyTimer = MainDispatchQueue::scheduleTimer(seconds, false, [this] {
    // The timer has fired, so its id is forgotten before the check, and discardCurrencyTimer will
    // not try to cancel it later.
    m_currencyTimer = 0;
    fetchCurrency();
  });
}

void SupersonicManager::discardCurrencyTimer() {
  if (m_currencyTimer == 0) return;
  MainDispatchQueue::cancelTimer(m_currencyTimer);
  m_currencyTimer = 0;
}

void SupersonicManager::fetchCurrency() {
  if (m_enableDebugLogs) {
    systemLog("SuperSonicManager: fetchCurrency()");
    systemLog("    Listener Count: %i", static_cast<int>(m_currencyListeners.size()));
    logThreadLine();
  }
  if (m_exchanging) {
    m_checkWanted = true;
    return;
  }
  if (m_currencyListeners.empty()) {
    updateCurrencyTimer();
    scheduleCurrencyUpdate();
    return;
  }
  // Only the first listener is asked about. The callback holds it as well, so it stays alive until
  // the answer arrives even if it is unregistered.
  std::shared_ptr<SupersonicCurrencyUpdateListener> listener = m_currencyListeners.front();
  const std::string url = rewardserver::checkUrl(offerwallSettings().rewardServerUrl, listener->getUserIdentifier(),
                                                 listener->getApplicationName());
  if (m_enableDebugLogs) systemLog("    Fetch URL: %s", url.c_str());
  m_exchanging = true;
  rewardserver::send(url, [this, listener](const rewardserver::Answer& answer) { onCheckAnswer(listener, answer); });
}

void SupersonicManager::onCheckAnswer(const std::shared_ptr<SupersonicCurrencyUpdateListener>& listener,
                                      const rewardserver::Answer& answer) {
  if (m_enableDebugLogs) {
    systemLog("SuperSonicManager: sendAsynchronousRequest:completionHandler()");
    if (answer.failed) systemLog("    Error: the reward server did not answer");
    logThreadLine();
  }
  int coins = 0;
  std::string issued;
  // An error page is no balance, whatever it holds.
  const bool usable = !answer.failed && answer.status >= 200 && answer.status < 300 &&
                      answer.mimeType == kUsableMimeType && rewardserver::parseCheckAnswer(answer.body, coins, issued);
  // A listener that left meanwhile (its module was disposed) could not pass the coins on:
  // they stay on the server for the next check.
  if (!usable || !isListening(listener.get())) {
    // The wait does not grow here, so a failed check is repeated at the current pace;
    // kFailedCheckPause stands in while the wait is still 0.
    if (!m_currencyListeners.empty()) scheduleCheckAfter(m_currencyTimeout > 0 ? m_currencyTimeout : kFailedCheckPause);
    endExchange();
    return;
  }
  // Read before the listener is called, so nothing it changes while taking the coins can alter the
  // user or application in the claim.
  const std::string user = listener->getUserIdentifier();
  const std::string app = listener->getApplicationName();
  if (m_enableDebugLogs) {
    systemLog("    Timestamp: %s", issued.c_str());
    systemLog("    User ID: %s", user.c_str());
    systemLog("    Coins: %i", coins);
  }
  bool claiming = false;
  if (coins >= 1) {
    listener->onReceivedCurrency(coins);
    const std::string url = rewardserver::claimUrl(offerwallSettings().rewardServerUrl, user, app, issued);
    if (m_enableDebugLogs) systemLog("    ACK Url: %s", url.c_str());
    // The claim's answer is not read: a failed claim leaves the coins on the server, and the
    // next check reports them again.
    rewardserver::send(url, [this](const rewardserver::Answer&) { endExchange(); });
    // The exchange stays open until the claim is answered, since a check before that could read
    // the same coins again. If the next timer fires first, it only sets m_checkWanted.
    claiming = true;
  }
  updateCurrencyTimer();
  scheduleCurrencyUpdate();
  if (!claiming) endExchange();
}

void SupersonicManager::endExchange() {
  // Cleared before fetchCurrency, which would otherwise only note the wish again.
  m_exchanging = false;
  if (!m_checkWanted) return;
  m_checkWanted = false;
  fetchCurrency();
}

}  // namespace zqplatform
