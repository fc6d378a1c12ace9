/*
 * Passes display requests to the module's backend through run and sends its answer back through
 * fire, with the service's play-button event.
 */
#include "framework/services/moregames/platform/MoreGamesManager.h"

#include "framework/services/moregames/MoreGamesManager.h"

namespace zqplatform {

void MoreGamesManager::displayMoreGames(const std::string& moduleId) {
  run(moduleId, [](MoreGamesBackend& backend) { backend.displayMoreGames(); });
}

void MoreGamesManager::fireOnPlayButtonClicked(const std::string& moduleId) {
  fire(zqutil::MoreGamesManager::kPlayButtonClicked, moduleId);
}

}  // namespace zqplatform
