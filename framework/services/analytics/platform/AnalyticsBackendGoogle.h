#ifndef ZQPLATFORM_ANALYTICSBACKENDGOOGLE_H
#define ZQPLATFORM_ANALYTICSBACKENDGOOGLE_H

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "framework/services/analytics/platform/AnalyticsManager.h"
#include "framework/services/analytics/platform/AnalyticsTracker.h"

namespace zqplatform {

/// The analytics backend "google": every report becomes a hit of its property's tracker.
/// Items: "google.application.identifier" (the property id, required) and
/// "google.debug.logs" (verbose lines).
class AnalyticsBackendGoogle : public AnalyticsBackend {
 public:
  /// Null, with three log lines, without a property id.
  static std::shared_ptr<PlatformBackend> create(const std::string& moduleId, const ItemDictionary& items);
  AnalyticsBackendGoogle(std::string moduleId, bool debugLogs, std::string applicationId);

  /// Makes the tracker.
  void setup() override;
  /// Running timed events end without a hit.
  void dispose() override;

  void logEvent(const std::string& eventName) override;
  void logEvent(const std::string& eventName, int value) override;
  void logEventWithParameters(const std::string& category, const std::string& action,
                              const std::string& label) override;
  void logEventWithParameters(const std::string& category, const std::string& action, const std::string& label,
                              int value) override;
  /// Starts (or restarts) the event's clock, in whole seconds.
  void logTimedEvent(const std::string& eventName) override;
  /// The same; the (action, label) kept is the last one given.
  void logTimedEventWithParameters(const std::string& category, const std::string& action,
                                   const std::string& label) override;
  /// A timing hit of the whole seconds since the start; nothing for an event never started.
  void endTimedEvent(const std::string& eventName) override;
  void enterView(const std::string& viewName) override;

 private:
  void sendEvent(const std::string& category, const std::string& action, const std::optional<std::string>& label,
                 int value);
  static double nowInWholeSeconds();

  std::string m_moduleIdentifier;
  bool m_enableDebugLogs;
  std::string m_applicationIdentifier;
  std::unique_ptr<AnalyticsTracker> m_tracker;
  /// Event name to its start, seconds since 1970.
  std::map<std::string, double> m_timedEventDictionary;
  /// Event name to the (action, label) it was started with.
  std::map<std::string, std::pair<std::string, std::string>> m_timedEventParametersDictionary;
};

}  // namespace zqplatform

#endif
