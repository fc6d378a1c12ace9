/*
 * Routes dialog requests by module id to the configured connector and brings button presses back
 * the other way. Requests pass through connectorIfInitialized, so before initialization they do
 * nothing or answer false. A press arrives as a native message, is decoded in onNativeMessage and
 * goes out to the delegates.
 */
#include "framework/services/dialog/DialogManager.h"

#include "framework/services/StringConversion.h"
#include "framework/services/dialog/DialogBackendMetaConfig.h"
#include "framework/services/dialog/InfoDialogConnector.h"
#include "framework/services/dialog/RateMeDialog.h"

namespace zqutil {

namespace {

using zqinternal::DialogConnector;
using Registration = zqinternal::BackendRegistration<DialogConnector>;

// Gives the registrations one plain function per connector class. A class used here needs a
// constructor taking the module id and the backend name.
template <typename Connector>
std::unique_ptr<DialogConnector> make(const std::string& moduleId, const std::string& backendName) {
  return std::make_unique<Connector>(moduleId, backendName);
}

// These namespace-scope objects register by being constructed, without an explicit call. A new
// connector class needs a line here before a configuration can name it.
const Registration kInfoBackend("info", make<zqinternal::InfoDialogConnector>);
const Registration kRateMeBackend("rateme", make<zqinternal::RateMeDialog>);
const Registration kPoolBackend("metaconfig", make<zqinternal::DialogBackendMetaConfig>);

constexpr int kDialogManagerButtonPressed = 0;

}  // namespace

DialogManager::DialogManager() : AbstractManager("DialogManager") {}

// Null is an ordinary result here, so callers have to test it before using the connector.
DialogConnector* DialogManager::connectorIfInitialized(const std::string& moduleId) {
  return isInitialized() ? getConnector(moduleId) : nullptr;
}

bool DialogManager::requestDialog(int requestType, const std::string& moduleId) {
  DialogConnector* connector = connectorIfInitialized(moduleId);
  return connector && connector->requestDialog(requestType);
}

bool DialogManager::checkShowDialog(int requestType, const std::string& moduleId) {
  DialogConnector* connector = connectorIfInitialized(moduleId);
  return connector && connector->checkShowDialog(requestType);
}

void DialogManager::sendDialogButtonPressed(int button, const std::string& moduleId) {
  if (DialogConnector* connector = connectorIfInitialized(moduleId)) connector->sendDialogButtonPressed(button);
}

bool DialogManager::receiveNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                                         uint64_t dataLength, unsigned char* data) {
  onNativeMessage(kind, moduleId, args);
  return false;
}

std::unique_ptr<DialogConnector> DialogManager::createDummyBackend(const std::string& moduleId) {
  return std::make_unique<zqinternal::DialogBackendDummy>(moduleId);
}

void DialogManager::onNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args) {
  if (kind != kDialogManagerButtonPressed) return;
  // A message without arguments leaves the button at 0, which delegates read as kPositiveButton.
  int button = 0;
  if (!args.empty()) fromString(args[0], button);
  notifyDelegates(moduleId, [&](DialogDelegate* delegate) { delegate->onDialogButtonPressed(moduleId, button); });
}

}  // namespace zqutil
