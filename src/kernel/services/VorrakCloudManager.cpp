/*
 * Keeps the game's one cloud save manager: it is built on first use with the backend that the
 * service settings name at that moment, and initialised right after.
 */
#include "services/VorrakCloudManager.h"

#include <memory>

#include "framework/services/ServiceSettings.h"

namespace vorrak {

namespace {

std::unique_ptr<VorrakCloudManager> g_instance;

solvane::CloudSyncManager::Settings settings() {
  solvane::CloudSyncManager::Settings settings;
  settings.flags = 0;
  settings.backend = zqplatform::serviceSettings().cloudBackend;
  return settings;
}

}  // namespace

VorrakCloudManager::VorrakCloudManager() : CloudSyncManager("CloudStoragePlugin", settings()) {}

VorrakCloudManager* VorrakCloudManager::getInstance() {
  if (!g_instance) {
    g_instance.reset(new VorrakCloudManager());
    // g_instance is already set here, so a getInstance call made during init returns this object
    // instead of building another.
    if (g_instance->isEnabled()) g_instance->init();
  }
  return g_instance.get();
}

void VorrakCloudManager::purgeInstance() { g_instance.reset(); }

void VorrakCloudManager::updateEnabled() {
  if (isEnabled())
    init();
  else
    shutdown();
}

}  // namespace vorrak
