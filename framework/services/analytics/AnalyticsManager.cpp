/*
 * Gives the game its way into analytics: a report is matched by module id to a connector, which
 * carries it on, and is dropped when there is none. The connector factory for "google" is
 * registered by a constant at static initialization, so no call is needed for it.
 */
#include "framework/services/analytics/AnalyticsManager.h"

namespace zqutil {

namespace {

using zqinternal::AnalyticsConnector;

// The hits go to a local sink of ours (see platform/AnalyticsTracker.h), never to a network.
const zqinternal::BackendRegistration<AnalyticsConnector> kGoogleBackend(
    "google", [](const std::string& moduleId, const std::string& backendName) -> std::unique_ptr<AnalyticsConnector> {
      // The backend class is named as text, so this side needs no include of the platform class.
      return std::make_unique<zqinternal::AnalyticsConnectorPlatform>(moduleId, backendName, "AnalyticsBackendGoogle");
    });

}  // namespace

AnalyticsManager::AnalyticsManager() : AbstractManager("AnalyticsManager") {}

void AnalyticsManager::logEventWithParameters(const std::string& eventName, const Parameters& parameters,
                                              const std::string& moduleId) {
  if (!isInitialized()) return;
  // The lookup can give null, and the report then ends here without a log line.
  if (AnalyticsConnector* connector = getConnector(moduleId)) connector->logEventWithParameters(eventName, parameters);
}

void AnalyticsManager::enterView(const std::string& viewName, const std::string& moduleId) {
  if (!isInitialized()) return;
  if (AnalyticsConnector* connector = getConnector(moduleId)) connector->enterView(viewName);
}

std::unique_ptr<AnalyticsConnector> AnalyticsManager::createDummyBackend(const std::string& moduleId) {
  return std::make_unique<zqinternal::AnalyticsBackendDummy>(moduleId);
}

}  // namespace zqutil
