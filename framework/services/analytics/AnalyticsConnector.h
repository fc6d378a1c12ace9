#ifndef ZQINTERNAL_ANALYTICSCONNECTOR_H
#define ZQINTERNAL_ANALYTICSCONNECTOR_H

#include <map>
#include <string>

#include "framework/services/AbstractBackendConnector.h"

namespace zqutil {
class AnalyticsManager;
}

namespace zqinternal {

/// One module of the analytics service. Reports go one way; none is answered.
class AnalyticsConnector : public AbstractBackendConnector<zqutil::AnalyticsManager> {
 public:
  /// Parameter name to value, in byte order of the names.
  using Parameters = std::map<std::string, std::string>;
  using AbstractBackendConnector::AbstractBackendConnector;

  virtual void logEvent(const std::string& eventName) = 0;
  virtual void logEvent(const std::string& eventName, int value) = 0;
  /// One report per parameter, in the set's order; none for an empty set.
  virtual void logEventWithParameters(const std::string& eventName, const Parameters& parameters) = 0;
  virtual void logEventWithParameters(const std::string& eventName, const Parameters& parameters, int value) = 0;
  /// Starts the clock of a timed event; endTimedEvent reports how long it ran.
  virtual void logTimedEvent(const std::string& eventName) = 0;
  virtual void logTimedEventWithParameters(const std::string& eventName, const Parameters& parameters) = 0;
  virtual void endTimedEvent(const std::string& eventName) = 0;
  virtual void enterView(const std::string& viewName) = 0;
};

/// Passes every report to the platform-side analytics manager.
class AnalyticsConnectorPlatform : public AnalyticsConnector {
 public:
  AnalyticsConnectorPlatform(const std::string& moduleId, const std::string& backendId,
                             const std::string& backendClass);

  void logEvent(const std::string& eventName) override;
  void logEvent(const std::string& eventName, int value) override;
  void logEventWithParameters(const std::string& eventName, const Parameters& parameters) override;
  void logEventWithParameters(const std::string& eventName, const Parameters& parameters, int value) override;
  void logTimedEvent(const std::string& eventName) override;
  void logTimedEventWithParameters(const std::string& eventName, const Parameters& parameters) override;
  void endTimedEvent(const std::string& eventName) override;
  void enterView(const std::string& viewName) override;
};

/// The do-nothing backend: every report is dropped, without a word.
class AnalyticsBackendDummy : public AnalyticsConnector {
 public:
  explicit AnalyticsBackendDummy(const std::string& moduleId);

  void logEvent(const std::string& eventName) override {}
  void logEvent(const std::string& eventName, int value) override {}
  void logEventWithParameters(const std::string& eventName, const Parameters& parameters) override {}
  void logEventWithParameters(const std::string& eventName, const Parameters& parameters, int value) override {}
  void logTimedEvent(const std::string& eventName) override {}
  void logTimedEventWithParameters(const std::string& eventName, const Parameters& parameters) override {}
  void endTimedEvent(const std::string& eventName) override {}
  void enterView(const std::string& viewName) override {}
};

}  // namespace zqinternal

#endif
