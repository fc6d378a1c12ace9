/*
 * Passes a module's analytics reports on to the static calls of the platform-side manager, adding
 * the connector's module id to each so that the platform can find the right backend. A parameter
 * set is taken apart on the way: the platform call takes a single name and value, so one report
 * with a set becomes a run of calls. The dummy has no platform side.
 */
#include "framework/services/analytics/AnalyticsConnector.h"

#include "framework/services/analytics/AnalyticsManager.h"
#include "framework/services/analytics/platform/AnalyticsManager.h"

namespace zqinternal {

using Platform = zqplatform::AnalyticsManager;

AnalyticsConnectorPlatform::AnalyticsConnectorPlatform(const std::string& moduleId, const std::string& backendId,
                                                       const std::string& backendClass)
    : AnalyticsConnector(moduleId, backendId, backendClass, platformBridge<Platform>()) {}

void AnalyticsConnectorPlatform::logEvent(const std::string& eventName) { Platform::logEvent(m_moduleId, eventName); }

void AnalyticsConnectorPlatform::logEvent(const std::string& eventName, int value) {
  Platform::logEvent(m_moduleId, eventName, value);
}

void AnalyticsConnectorPlatform::logEventWithParameters(const std::string& eventName, const Parameters& parameters) {
  // The set {level: 3, mode: easy} makes two calls under the same event name, first for level,
  // then for mode.
  for (const auto& [name, value] : parameters) Platform::logEventWithParameters(m_moduleId, eventName, name, value);
}

void AnalyticsConnectorPlatform::logEventWithParameters(const std::string& eventName, const Parameters& parameters,
                                                        int value) {
  for (const auto& [name, text] : parameters)
    Platform::logEventWithParameters(m_moduleId, eventName, name, text, value);
}

void AnalyticsConnectorPlatform::logTimedEvent(const std::string& eventName) {
  Platform::logTimedEvent(m_moduleId, eventName);
}

void AnalyticsConnectorPlatform::logTimedEventWithParameters(const std::string& eventName,
                                                             const Parameters& parameters) {
  // The calls share one event name, so on the google backend each call replaces the start and the
  // pair of the one before; for {level, mode} the pair of mode is what endTimedEvent finds.
  for (const auto& [name, value] : parameters)
    Platform::logTimedEventWithParameters(m_moduleId, eventName, name, value);
}

void AnalyticsConnectorPlatform::endTimedEvent(const std::string& eventName) {
  Platform::endTimedEvent(m_moduleId, eventName);
}

void AnalyticsConnectorPlatform::enterView(const std::string& viewName) { Platform::enterView(m_moduleId, viewName); }

// A default-constructed bridge is enough, because the dummy's report methods have empty bodies and
// call no platform manager.
AnalyticsBackendDummy::AnalyticsBackendDummy(const std::string& moduleId)
    : AnalyticsConnector(moduleId, "dummy", "", BackendBridge()) {}

}  // namespace zqinternal
