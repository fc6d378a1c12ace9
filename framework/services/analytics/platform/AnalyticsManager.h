#ifndef ZQPLATFORM_ANALYTICSMANAGER_H
#define ZQPLATFORM_ANALYTICSMANAGER_H

#include "framework/services/PlatformManager.h"

namespace zqplatform {

/// An analytics backend of the platform side. A parameter report is one (category = event
/// name, action = parameter name, label = parameter value).
class AnalyticsBackend : public PlatformBackend {
 public:
  virtual void logEvent(const std::string& eventName) = 0;
  virtual void logEvent(const std::string& eventName, int value) = 0;
  virtual void logEventWithParameters(const std::string& category, const std::string& action,
                                      const std::string& label) = 0;
  virtual void logEventWithParameters(const std::string& category, const std::string& action, const std::string& label,
                                      int value) = 0;
  virtual void logTimedEvent(const std::string& eventName) = 0;
  virtual void logTimedEventWithParameters(const std::string& category, const std::string& action,
                                           const std::string& label) = 0;
  virtual void endTimedEvent(const std::string& eventName) = 0;
  virtual void enterView(const std::string& viewName) = 0;
};

/// The platform side of the analytics service: each report runs on the module's backend on
/// the main queue, in the order of the calls; a module without a backend drops it.
class AnalyticsManager : public PlatformManager<AnalyticsManager, AnalyticsBackend> {
 public:
  static void logEvent(const std::string& moduleId, const std::string& eventName);
  static void logEvent(const std::string& moduleId, const std::string& eventName, int value);
  static void logEventWithParameters(const std::string& moduleId, const std::string& eventName, const std::string& name,
                                     const std::string& value);
  static void logEventWithParameters(const std::string& moduleId, const std::string& eventName, const std::string& name,
                                     const std::string& text, int value);
  static void logTimedEvent(const std::string& moduleId, const std::string& eventName);
  static void logTimedEventWithParameters(const std::string& moduleId, const std::string& eventName,
                                          const std::string& name, const std::string& value);
  static void endTimedEvent(const std::string& moduleId, const std::string& eventName);
  static void enterView(const std::string& moduleId, const std::string& viewName);
};

}  // namespace zqplatform

#endif
