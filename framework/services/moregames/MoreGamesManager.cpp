/*
 * Routes display requests from the game to a module's connector, and the answers back to the
 * delegates. Answers enter through receiveNativeMessage, which passes them to onNativeMessage, and
 * that tells the delegates of the module.
 */
#include "framework/services/moregames/MoreGamesManager.h"

namespace zqutil {

namespace {

using zqinternal::MoreGamesConnector;

// Constructing this constant during static initialisation is what registers the backend, so it has
// to stay although nothing here reads it.
const zqinternal::BackendRegistration<MoreGamesConnector> kRichMoreGames(
    "moregames",
    [](const std::string& moduleId, const std::string& backendName) -> std::unique_ptr<MoreGamesConnector> {
      return std::make_unique<zqinternal::MoreGamesConnectorPlatform>(moduleId, backendName,
                                                                      "MoreGamesBackendRichMoreGames");
    });

}  // namespace

MoreGamesManager::MoreGamesManager() : AbstractManager("MoreGamesManager") {}

void MoreGamesManager::displayMoreGames(const std::string& moduleId) {
  if (!isInitialized()) return;
  // Without a connector nothing is shown and no answer is sent from here.
  if (MoreGamesConnector* connector = getConnector(moduleId)) connector->displayMoreGames();
}

bool MoreGamesManager::receiveNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                                            uint64_t dataLength, unsigned char* data) {
  onNativeMessage(kind, moduleId, args);
  return false;
}

std::unique_ptr<MoreGamesConnector> MoreGamesManager::createDummyBackend(const std::string& moduleId) {
  return std::make_unique<zqinternal::MoreGamesBackendDummy>(moduleId);
}

void MoreGamesManager::onNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args) {
  // Other kinds are dropped, so the delegates are told of a closed page and nothing else.
  if (kind != kPlayButtonClicked) return;
  notifyDelegates(moduleId, [&](MoreGamesDelegate* delegate) { delegate->onPlayButtonClicked(moduleId); });
}

}  // namespace zqutil
