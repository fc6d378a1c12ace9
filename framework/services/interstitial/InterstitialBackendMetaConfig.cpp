/*
 * Runs several interstitial modules as one pool. init reads the sub-modules and the weighted bag
 * and registers the pool as delegate of each sub-module. A request picks a sub-module from the bag
 * and goes back into the manager under that sub-module's id; the answer arrives in one of the
 * delegate callbacks and is fired again under the pool's id. m_currentModule links the steps:
 * readiness and show go to the sub-module that the last selection left there.
 */
#include "framework/services/interstitial/InterstitialBackendMetaConfig.h"

#include <algorithm>
#include <utility>

#include "framework/services/PoolConfiguration.h"
#include "framework/services/interstitial/InterstitialManager.h"

namespace zqinternal {

namespace {

using zqutil::InterstitialManager;

InterstitialManager* manager() { return InterstitialManager::getInstance(); }

}  // namespace

InterstitialBackendMetaConfig::InterstitialBackendMetaConfig(const std::string& moduleId, const std::string& backendId)
    : InterstitialConnector(moduleId, backendId, "", BackendBridge()) {}

InterstitialBackendMetaConfig::~InterstitialBackendMetaConfig() {
  // A manager being purged has let go of its delegates already.
  if (!InterstitialManager::hasInstance()) return;
  // The manager holds plain pointers to this object, so each registration made in init has to be
  // undone before the pool is gone.
  for (const std::string& subModule : m_subModules) manager()->removeDelegate(this, subModule);
}

bool InterstitialBackendMetaConfig::init() {
  const auto items = manager()->getModuleItemData(m_moduleId);
  PoolDraw pool = readPool(items, [](const std::string& subModule) {
    // A module without a connector ("null") would take requests and never answer them.
    const std::string backend = manager()->getBackendName(subModule);
    return backend != "dummy" && backend != "null";
  });
  m_subModules = std::move(pool.subModules);
  m_drawBag = std::move(pool.bag);
  // Registered before the bag is tested: sub-modules without a positive weight are listened to as
  // well, and the destructor removes them by the same list.
  for (const std::string& subModule : m_subModules) manager()->addDelegate(this, subModule);
  m_bagPosition = 0;
  if (m_drawBag.empty()) return false;
  m_currentModule = m_drawBag.front();
  m_requestInFlight = false;
  // Counts the first try too: one sub-module gives 1 and so no retry, five give 2 and so one
  // retry.
  m_attemptLimit = std::min<int>(2, static_cast<int>(m_subModules.size()));
  m_attemptCount = 0;
  return true;
}

bool InterstitialBackendMetaConfig::selectNextModule() {
  // The position moves one step per call, however far the walk below goes. With the bag a, b, a
  // and position 0, the first request takes b at 1; if b fails, the retry takes a at 2; the next
  // request wraps to a at 0.
  if (++m_bagPosition >= m_drawBag.size()) m_bagPosition = 0;
  for (size_t at = m_bagPosition; at < m_drawBag.size(); ++at) {
    m_currentModule = m_drawBag[at];
    if (std::find(m_failedModules.begin(), m_failedModules.end(), m_currentModule) == m_failedModules.end())
      return true;
  }
  m_currentModule.clear();
  return false;
}

void InterstitialBackendMetaConfig::requestInterstitial() {
  if (m_requestInFlight) return;
  m_failedModules.clear();
  m_attemptCount = 0;
  // The list of failed modules was just cleared, so this fails only when the bag is empty.
  if (!selectNextModule()) {
    fire(InterstitialManager::kFailedToReceive, {"1"});
    return;
  }
  // Set before the manager is called, so that an answer arriving within the call would clear the
  // flag and not be overwritten by it.
  m_requestInFlight = true;
  manager()->requestInterstitial(m_currentModule);
}

bool InterstitialBackendMetaConfig::isInterstitialReady() {
  return !m_currentModule.empty() && manager()->isInterstitialReady(m_currentModule);
}

void InterstitialBackendMetaConfig::showInterstitial() {
  if (m_currentModule.empty()) {
    fire(InterstitialManager::kDismissed);
    return;
  }
  manager()->showInterstitial(m_currentModule);
}

void InterstitialBackendMetaConfig::onInterstitialReceived(const std::string& subModuleId) {
  m_requestInFlight = false;
  fire(InterstitialManager::kReceived);
}

void InterstitialBackendMetaConfig::onRewardedInterstitialReceived(const std::string& subModuleId, int amount) {
  m_requestInFlight = false;
  fire(InterstitialManager::kRewardedReceived, {std::to_string(amount)});
}

void InterstitialBackendMetaConfig::onRewardedInterstitialFinished(const std::string& subModuleId, int amount) {
  fire(InterstitialManager::kRewardedFinished, {std::to_string(amount)});
}

void InterstitialBackendMetaConfig::onFailedToReceiveInterstitial(const std::string& subModuleId, int errorCode) {
  // With a limit of 2 the first failure makes the count 1 and may retry, while the second makes it
  // 2 and is reported. The request stays in flight during the retry, so the game hears one
  // failure, with the code of the last try.
  if (++m_attemptCount < m_attemptLimit) {
    m_failedModules.push_back(m_currentModule);
    if (selectNextModule()) {
      manager()->requestInterstitial(m_currentModule);
      return;
    }
  }
  m_requestInFlight = false;
  fire(InterstitialManager::kFailedToReceive, {std::to_string(errorCode)});
}

void InterstitialBackendMetaConfig::onPresentInterstitial(const std::string& subModuleId) {
  fire(InterstitialManager::kPresent);
}

void InterstitialBackendMetaConfig::onInterstitialDismissed(const std::string& subModuleId) {
  fire(InterstitialManager::kDismissed);
}

void InterstitialBackendMetaConfig::onLeaveApplication(const std::string& subModuleId) {
  fire(InterstitialManager::kLeaveApplication);
}

void InterstitialBackendMetaConfig::fire(int kind, std::vector<std::string> args) {
  NativeMessageHandler::fireNativeCallback(manager()->getReceiverId(), kind, m_moduleId, args, 0, nullptr);
}

}  // namespace zqinternal
