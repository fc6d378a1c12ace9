/*
 * Holds the process's one settings object, built from defaults and the environment on first
 * access. wallClockNow reads the same object, so a replaced clock counts from the next call.
 */
#include "framework/services/ServiceSettings.h"

#include <chrono>
#include <cstdlib>

namespace zqplatform {

namespace {

ServiceSettings makeSettings() {
  ServiceSettings settings;
  // An unset variable gives null, which a std::string must not be assigned.
  if (const char* catalogue = std::getenv("VORRAK_STORE_CATALOGUE")) settings.storeCatalogueFile = catalogue;
  if (const char* cloud = std::getenv("VORRAK_CLOUD_DIR")) settings.cloudFolder = cloud;
  return settings;
}

}  // namespace

ServiceSettings& serviceSettings() {
  static ServiceSettings settings = makeSettings();
  return settings;
}

double wallClockNow() {
  const ServiceSettings& settings = serviceSettings();
  if (settings.wallClock) return settings.wallClock();
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(sinceEpoch).count();
}

}  // namespace zqplatform
