/*
 * Links the interstitial service to its backends. The platform connector hands each call, with its
 * module id, to the static methods of zqplatform::InterstitialManager; the dummy answers by
 * itself, firing messages at the receiver id of zqutil::InterstitialManager. The two managers
 * share a name and differ only in namespace, so the qualifiers matter.
 */
#include "framework/services/interstitial/InterstitialConnector.h"

#include "framework/services/interstitial/InterstitialManager.h"
#include "framework/services/interstitial/platform/InterstitialManager.h"

namespace zqinternal {

InterstitialConnectorPlatform::InterstitialConnectorPlatform(const std::string& moduleId, const std::string& backendId,
                                                             const std::string& backendClass)
    : InterstitialConnector(moduleId, backendId, backendClass, platformBridge<zqplatform::InterstitialManager>()) {}

void InterstitialConnectorPlatform::requestInterstitial() {
  zqplatform::InterstitialManager::requestInterstitial(m_moduleId);
}

bool InterstitialConnectorPlatform::isInterstitialReady() {
  return zqplatform::InterstitialManager::isInterstitialReady(m_moduleId);
}

void InterstitialConnectorPlatform::showInterstitial() {
  zqplatform::InterstitialManager::showInterstitial(m_moduleId);
}

InterstitialBackendDummy::InterstitialBackendDummy(const std::string& moduleId)
    : InterstitialConnector(moduleId, "dummy", "", BackendBridge()) {}

void InterstitialBackendDummy::requestInterstitial() {
  // Sent as a message and not by calling the delegates, so the failure takes the same path as a
  // real backend's. The "1" is read back as error code 1.
  NativeMessageHandler::fireNativeCallback(zqutil::InterstitialManager::getInstance()->getReceiverId(),
                                           zqutil::InterstitialManager::kFailedToReceive, m_moduleId, {"1"}, 0,
                                           nullptr);
}

void InterstitialBackendDummy::showInterstitial() {
  // A show has to end with a dismissal even when there was no ad, or a game waiting for it would
  // not go on.
  NativeMessageHandler::fireNativeCallback(zqutil::InterstitialManager::getInstance()->getReceiverId(),
                                           zqutil::InterstitialManager::kDismissed, m_moduleId, {}, 0, nullptr);
}

}  // namespace zqinternal
