/*
 * Provides two kinds of more-games module: one forwards the display request, with its module id,
 * to the platform side's manager, and the other has no page and sends the closing message itself.
 */
#include "framework/services/moregames/MoreGamesConnector.h"

#include "framework/core/NativeMessageHandler.h"
#include "framework/services/moregames/MoreGamesManager.h"
#include "framework/services/moregames/platform/MoreGamesManager.h"

namespace zqinternal {

MoreGamesConnectorPlatform::MoreGamesConnectorPlatform(const std::string& moduleId, const std::string& backendId,
                                                       const std::string& backendClass)
    : MoreGamesConnector(moduleId, backendId, backendClass, platformBridge<zqplatform::MoreGamesManager>()) {}

void MoreGamesConnectorPlatform::displayMoreGames() { zqplatform::MoreGamesManager::displayMoreGames(m_moduleId); }

MoreGamesBackendDummy::MoreGamesBackendDummy(const std::string& moduleId)
    : MoreGamesConnector(moduleId, "dummy", "", BackendBridge()) {}

void MoreGamesBackendDummy::displayMoreGames() {
  // Goes out as a native message instead of calling the delegates from here, so the manager hears
  // it through receiveNativeMessage; the message has no arguments and no data.
  NativeMessageHandler::fireNativeCallback(zqutil::MoreGamesManager::getInstance()->getReceiverId(),
                                           zqutil::MoreGamesManager::kPlayButtonClicked, m_moduleId, {}, 0, nullptr);
}

}  // namespace zqinternal
