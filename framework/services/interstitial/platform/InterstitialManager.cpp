/*
 * Carries interstitial requests from the engine to a module's backend, and the backend's answers
 * back to the engine. Requests and shows go through run, while the readiness question asks the
 * backend directly because it has to return a value. Answers go through fire as a message kind,
 * the module id and, for rewards and failures, one number written as decimal text.
 */
#include "framework/services/interstitial/platform/InterstitialManager.h"

namespace zqplatform {

namespace {

// The engine side's message kinds.
enum InterstitialMessage {
  // These numbers are the contract with the receiving side, so a kind has to keep its value when
  // others are added.
  kReceived = 0,
  kRewardedReceived = 1,
  kRewardedFinished = 2,
  kFailedToReceive = 3,
  kPresent = 4,
  kDismissed = 5,
  kLeaveApplication = 6,
};

}  // namespace

void InterstitialManager::requestInterstitial(const std::string& moduleId) {
  run(moduleId, [](InterstitialBackend& backend) { backend.requestInterstitial(); });
}

bool InterstitialManager::isInterstitialReady(const std::string& moduleId) {
  // The local shared pointer keeps the backend alive for the length of the call.
  std::shared_ptr<InterstitialBackend> backend = getBackend(moduleId);
  return backend && backend->isInterstitialReady();
}

void InterstitialManager::showInterstitial(const std::string& moduleId) {
  run(moduleId, [](InterstitialBackend& backend) { backend.showInterstitial(); });
}

void InterstitialManager::fireOnInterstitialReceived(const std::string& moduleId) { fire(kReceived, moduleId); }

void InterstitialManager::fireOnRewardedInterstitialReceived(const std::string& moduleId, int amount) {
  fire(kRewardedReceived, moduleId, {std::to_string(amount)});
}

void InterstitialManager::fireOnRewardedInterstitialFinished(const std::string& moduleId, int amount) {
  fire(kRewardedFinished, moduleId, {std::to_string(amount)});
}

void InterstitialManager::fireOnFailedToReceiveInterstitial(const std::string& moduleId, int64_t errorCode) {
  fire(kFailedToReceive, moduleId, {std::to_string(errorCode)});
}

void InterstitialManager::fireOnPresentInterstitial(const std::string& moduleId) { fire(kPresent, moduleId); }

void InterstitialManager::fireOnInterstitialDismissed(const std::string& moduleId) { fire(kDismissed, moduleId); }

void InterstitialManager::fireOnLeaveApplication(const std::string& moduleId) { fire(kLeaveApplication, moduleId); }

}  // namespace zqplatform
