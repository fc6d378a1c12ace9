/*
 * Connects the game to its offerwall modules: requests go down to a module's connector, and native
 * messages come back up to the delegates. The backends register themselves by name during static
 * initialisation, so they are known by the time a manager is initialised. Requests and answers are
 * not tied together here; an answer is matched to its listeners by module id alone.
 */
#include "framework/services/virtualcurrency/VirtualCurrencyManager.h"

#include "framework/services/StringConversion.h"
#include "framework/services/virtualcurrency/VirtualCurrencyBackendMetaConfig.h"

namespace zqutil {

namespace {

using zqinternal::VirtualCurrencyConnector;
using Registration = zqinternal::BackendRegistration<VirtualCurrencyConnector>;

// The factory keeps the bare pointer, not a copy of the text, so `backendClass` must live as long
// as the registration. The string literals passed below do.
Registration::Factory platformBackend(const char* backendClass) {
  return [backendClass](const std::string& moduleId,
                        const std::string& backendName) -> std::unique_ptr<VirtualCurrencyConnector> {
    return std::make_unique<zqinternal::VirtualCurrencyConnectorPlatform>(moduleId, backendName, backendClass);
  };
}

const Registration kSponsorpayBackend("sponsorpay", platformBackend("VirtualCurrencyBackendSponsorpay"));
const Registration kSupersonicBackend("supersonic", platformBackend("VirtualCurrencyBackendSupersonic"));
const Registration kPoolBackend("metaconfig", [](const std::string& moduleId, const std::string& backendName) {
  return std::unique_ptr<VirtualCurrencyConnector>(
      std::make_unique<zqinternal::VirtualCurrencyBackendMetaConfig>(moduleId, backendName));
});

// The pool backend fires these same numbers from constants of its own, so a change here has to be
// made there too.
enum VirtualCurrencyMessage {
  kOfferwallClosed = 0,
  kCurrencyUpdate = 1,
};

}  // namespace

VirtualCurrencyManager::VirtualCurrencyManager() : AbstractManager("VirtualCurrencyManager") {}

// Puts both reasons for ignoring a request into one null result: the manager is not initialised,
// or the module has no connector.
VirtualCurrencyConnector* VirtualCurrencyManager::connectorIfInitialized(const std::string& moduleId) {
  return isInitialized() ? getConnector(moduleId) : nullptr;
}

void VirtualCurrencyManager::requestOffers(const std::string& moduleId) {
  if (VirtualCurrencyConnector* connector = connectorIfInitialized(moduleId)) connector->requestOffers();
}

void VirtualCurrencyManager::requestCurrencyUpdate(const std::string& moduleId) {
  if (VirtualCurrencyConnector* connector = connectorIfInitialized(moduleId)) connector->requestCurrencyUpdate();
}

bool VirtualCurrencyManager::receiveNativeMessage(int kind, const std::string& moduleId,
                                                  const std::vector<std::string>& args, uint64_t dataLength,
                                                  unsigned char* data) {
  onNativeMessage(kind, moduleId, args);
  return false;
}

std::unique_ptr<VirtualCurrencyConnector> VirtualCurrencyManager::createDummyBackend(const std::string& moduleId) {
  return std::make_unique<zqinternal::VirtualCurrencyBackendDummy>(moduleId);
}

void VirtualCurrencyManager::onNativeMessage(int kind, const std::string& moduleId,
                                             const std::vector<std::string>& args) {
  // Other kinds fall through both branches and are dropped silently.
  if (kind == kOfferwallClosed) {
    notifyDelegates(moduleId, [&](VirtualCurrencyDelegate* delegate) { delegate->onOfferwallClosed(moduleId); });
  } else if (kind == kCurrencyUpdate) {
    // The 0 stands when the argument is missing or does not start with a number, and the delegates
    // are still told. "25" gives 25, "7coins" gives 7 and "abc" gives 0.
    int amount = 0;
    if (!args.empty()) fromString(args[0], amount);
    notifyDelegates(moduleId, [&](VirtualCurrencyDelegate* delegate) { delegate->onCurrencyUpdate(moduleId, amount); });
  }
}

}  // namespace zqutil
