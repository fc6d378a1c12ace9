#ifndef ZQUTIL_ANALYTICSMANAGER_H
#define ZQUTIL_ANALYTICSMANAGER_H

#include "framework/services/AbstractManager.h"
#include "framework/services/analytics/AnalyticsConnector.h"

namespace zqutil {

/// Usage reports: events with text parameters and screen views. Nothing comes back. The game
/// declares one module, on the backend "google" only with the player's consent; any other
/// backend name runs on the dummy, which records nothing.
class AnalyticsManager
    : public zqinternal::AbstractManager<AnalyticsManager, zqinternal::AnalyticsConnector, gx::GxObject> {
 public:
  using Parameters = zqinternal::AnalyticsConnector::Parameters;

  AnalyticsManager();

  /// Nothing before initialize or without a connector; the other reports are reached through
  /// getConnector.
  void logEventWithParameters(const std::string& eventName, const Parameters& parameters,
                              const std::string& moduleId = "");
  void enterView(const std::string& viewName, const std::string& moduleId = "");

  /// The service is never answered.
  bool receiveNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                            uint64_t dataLength, unsigned char* data) override {
    return false;
  }

 protected:
  std::unique_ptr<zqinternal::AnalyticsConnector> createDummyBackend(const std::string& moduleId) override;
  void onNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args) override {}
};

}  // namespace zqutil

#endif
