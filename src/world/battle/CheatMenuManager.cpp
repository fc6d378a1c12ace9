/*
 * Holds the forced layers and theme in one process-wide object behind static accessors; a set
 * value stays until it is replaced or cleared.
 */
#include "battle/CheatMenuManager.h"

#include <utility>

namespace vorrak {

namespace {

struct ForcedChoices {
  std::vector<std::string> layers;
  std::string theme;
};

// Made on first use. The getters return references into it, so a later set or clear changes what
// their callers see.
ForcedChoices& forced() {
  static ForcedChoices choices;
  return choices;
}

}  // namespace

const std::vector<std::string>& CheatMenuManager::getForcedLayers() { return forced().layers; }

void CheatMenuManager::setForcedLayers(std::vector<std::string> layers) { forced().layers = std::move(layers); }

const std::string& CheatMenuManager::getForcedTheme() { return forced().theme; }

void CheatMenuManager::setForcedTheme(std::string theme) { forced().theme = std::move(theme); }

void CheatMenuManager::clearForcedChoices() {
  forced().layers.clear();
  forced().theme.clear();
}

}  // namespace vorrak
