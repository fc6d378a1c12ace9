/*
 * Takes the game's interstitial calls to the connector of a module and brings the answers back to
 * the delegates. The two registrations at the top tie backend names to the connectors they create.
 * Answers come in as native messages: receiveNativeMessage passes them to onNativeMessage, which
 * turns the kind into one delegate callback. A pool is both a connector and a delegate here, so an
 * answer of its sub-module passes through twice, first under the sub-module's id and then under
 * the pool's.
 */
#include "framework/services/interstitial/InterstitialManager.h"

#include "framework/services/StringConversion.h"
#include "framework/services/interstitial/InterstitialBackendMetaConfig.h"

namespace zqutil {

namespace {

using zqinternal::InterstitialConnector;
using InterstitialRegistration = zqinternal::BackendRegistration<InterstitialConnector>;

// The desktop's ad network (platform/AdVideoNetwork.h) answers under the phone's backend
// name, so the game's configuration stays as it is.
const InterstitialRegistration kAdColonyBackend("adcolony",
                                    [](const std::string& moduleId,
                                       const std::string& backendName) -> std::unique_ptr<InterstitialConnector> {
                                      return std::make_unique<zqinternal::InterstitialConnectorPlatform>(
                                          moduleId, backendName, "InterstitialBackendAdColony");
                                    });
// The pool needs no class name of the platform side, because it works by calling this manager
// again for its sub-modules.
const InterstitialRegistration kInterstitialPoolBackend("metaconfig",
                                [](const std::string& moduleId,
                                   const std::string& backendName) -> std::unique_ptr<InterstitialConnector> {
                                  return std::make_unique<zqinternal::InterstitialBackendMetaConfig>(moduleId,
                                                                                                     backendName);
                                });

// Reads the first argument only, and gives 0 when there is none: {"1"} becomes 1, an empty list
// becomes 0.
int numberArgument(const std::vector<std::string>& args) {
  int value = 0;
  if (!args.empty()) fromString(args[0], value);
  return value;
}

}  // namespace

InterstitialManager::InterstitialManager() : AbstractManager("InterstitialManager") {}

// Tests for initialisation first, so no connector is looked up before it. Callers have to expect
// null.
InterstitialConnector* InterstitialManager::connectorIfInitialized(const std::string& moduleId) {
  return isInitialized() ? getConnector(moduleId) : nullptr;
}

void InterstitialManager::requestInterstitial(const std::string& moduleId) {
  if (InterstitialConnector* connector = connectorIfInitialized(moduleId)) connector->requestInterstitial();
}

bool InterstitialManager::isInterstitialReady(const std::string& moduleId) {
  InterstitialConnector* connector = connectorIfInitialized(moduleId);
  return connector && connector->isInterstitialReady();
}

void InterstitialManager::showInterstitial(const std::string& moduleId) {
  // Without a connector nothing is fired, not even a dismissal.
  if (InterstitialConnector* connector = connectorIfInitialized(moduleId)) connector->showInterstitial();
}

bool InterstitialManager::receiveNativeMessage(int kind, const std::string& moduleId,
                                               const std::vector<std::string>& args, uint64_t dataLength,
                                               unsigned char* data) {
  // Handled at once within this call; the data and its length are not used, as no message kind
  // here carries any.
  onNativeMessage(kind, moduleId, args);
  return false;
}

std::unique_ptr<InterstitialConnector> InterstitialManager::createDummyBackend(const std::string& moduleId) {
  return std::make_unique<zqinternal::InterstitialBackendDummy>(moduleId);
}

// The kinds have to match the numbers that the backends send. The lambdas hold moduleId and the
// parsed number by reference, so they may only run before notifyDelegates returns.
void InterstitialManager::onNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args) {
  switch (kind) {
    case kReceived:
      notifyDelegates(moduleId, [&](InterstitialDelegate* delegate) { delegate->onInterstitialReceived(moduleId); });
      break;
    case kRewardedReceived: {
      // Parsed once outside the lambda, so that all delegates of the module get the same amount.
      const int amount = numberArgument(args);
      notifyDelegates(moduleId, [&](InterstitialDelegate* delegate) {
        delegate->onRewardedInterstitialReceived(moduleId, amount);
      });
      break;
    }
    case kRewardedFinished: {
      const int amount = numberArgument(args);
      notifyDelegates(moduleId, [&](InterstitialDelegate* delegate) {
        delegate->onRewardedInterstitialFinished(moduleId, amount);
      });
      break;
    }
    case kFailedToReceive: {
      // For the dummy's failure with {"1"} the delegates hear the module id and error code 1.
      const int errorCode = numberArgument(args);
      notifyDelegates(moduleId, [&](InterstitialDelegate* delegate) {
        delegate->onFailedToReceiveInterstitial(moduleId, errorCode);
      });
      break;
    }
    case kPresent:
      notifyDelegates(moduleId, [&](InterstitialDelegate* delegate) { delegate->onPresentInterstitial(moduleId); });
      break;
    case kDismissed:
      notifyDelegates(moduleId, [&](InterstitialDelegate* delegate) { delegate->onInterstitialDismissed(moduleId); });
      break;
    case kLeaveApplication:
      notifyDelegates(moduleId, [&](InterstitialDelegate* delegate) { delegate->onLeaveApplication(moduleId); });
      break;
    // An unknown kind is dropped without a callback.
    default:
      break;
  }
}

}  // namespace zqutil
