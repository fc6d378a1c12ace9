/*
 * Wraps each static report in a closure and gives it to run with the module id; the closure calls
 * the matching method once it is handed the backend. Nothing is returned, so a caller does not
 * learn whether a backend took the report.
 */
#include "framework/services/analytics/platform/AnalyticsManager.h"

namespace zqplatform {

void AnalyticsManager::logEvent(const std::string& moduleId, const std::string& eventName) {
  // The name is captured by value, here and in the other reports, because the closure may run
  // after the caller's string is gone.
  run(moduleId, [eventName](AnalyticsBackend& backend) { backend.logEvent(eventName); });
}

void AnalyticsManager::logEvent(const std::string& moduleId, const std::string& eventName, int value) {
  run(moduleId, [eventName, value](AnalyticsBackend& backend) { backend.logEvent(eventName, value); });
}

void AnalyticsManager::logEventWithParameters(const std::string& moduleId, const std::string& eventName,
                                              const std::string& name, const std::string& value) {
  run(moduleId,
      [eventName, name, value](AnalyticsBackend& backend) { backend.logEventWithParameters(eventName, name, value); });
}

void AnalyticsManager::logEventWithParameters(const std::string& moduleId, const std::string& eventName,
                                              const std::string& name, const std::string& text, int value) {
  // Event "level" with name "mode", text "easy" and value 3 reaches the backend as category
  // "level", action "mode", label "easy", value 3.
  run(moduleId, [eventName, name, text, value](AnalyticsBackend& backend) {
    backend.logEventWithParameters(eventName, name, text, value);
  });
}

void AnalyticsManager::logTimedEvent(const std::string& moduleId, const std::string& eventName) {
  // The google backend reads the clock when the closure runs, not when this call is made, so a
  // wait in the queue moves the start.
  run(moduleId, [eventName](AnalyticsBackend& backend) { backend.logTimedEvent(eventName); });
}

void AnalyticsManager::logTimedEventWithParameters(const std::string& moduleId, const std::string& eventName,
                                                   const std::string& name, const std::string& value) {
  run(moduleId, [eventName, name, value](AnalyticsBackend& backend) {
    backend.logTimedEventWithParameters(eventName, name, value);
  });
}

void AnalyticsManager::endTimedEvent(const std::string& moduleId, const std::string& eventName) {
  // Relies on the order of the queue: the start has to run first, or the backend finds no interval
  // to report.
  run(moduleId, [eventName](AnalyticsBackend& backend) { backend.endTimedEvent(eventName); });
}

void AnalyticsManager::enterView(const std::string& moduleId, const std::string& viewName) {
  run(moduleId, [viewName](AnalyticsBackend& backend) { backend.enterView(viewName); });
}

}  // namespace zqplatform
