/*
 * Routes play and stop from a HapticsPlayer to the connector of the named module, once the manager
 * is initialised. The dummy that createDummyBackend makes logs the effect id on play and ignores
 * stop.
 */
#include "framework/services/haptics/HapticsManager.h"

#include "base/GxLog.h"
#include "framework/services/haptics/HapticsPlayer.h"

namespace zqutil {

HapticsManager::HapticsManager() : AbstractManager("HapticsManager") {}

void HapticsManager::play(HapticsPlayer* player, const std::string& moduleId) {
  // Tested before the connector lookup, so the stop that each player sends from its destructor
  // also ends here when the service was not set up.
  if (!isInitialized()) return;
  if (zqinternal::HapticsConnector* connector = getConnector(moduleId)) connector->play(player);
}

void HapticsManager::stop(HapticsPlayer* player, const std::string& moduleId) {
  if (!isInitialized()) return;
  if (zqinternal::HapticsConnector* connector = getConnector(moduleId)) connector->stop(player);
}

std::unique_ptr<zqinternal::HapticsConnector> HapticsManager::createDummyBackend(const std::string& moduleId) {
  return std::make_unique<zqinternal::HapticsBackendDummy>(moduleId);
}

}  // namespace zqutil

namespace zqinternal {

void HapticsBackendDummy::play(zqutil::HapticsPlayer* player) {
  if (player) GXLOG("Haptics: effect %d is not played, the desktop cannot vibrate", player->getEffectId());
}

}  // namespace zqinternal
