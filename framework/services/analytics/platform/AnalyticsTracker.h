#ifndef ZQPLATFORM_ANALYTICSTRACKER_H
#define ZQPLATFORM_ANALYTICSTRACKER_H

#include <optional>
#include <string>

namespace zqplatform {

/// Records analytics hits for one property, locally and never over a network: one JSON line
/// per hit, appended to the settings' hit file (else "analytics.jsonl" in the caches folder),
/// or written to the log when that file cannot be opened. Fields, in this order:
///   {"hit":"event","category":..,"action":..,"label":..,"value":0}   (no "label" without one)
///   {"hit":"timing","category":..,"interval":1.0,"name":..,"label":..}
///   {"hit":"screenview","screen":..}
class AnalyticsTracker {
 public:
  explicit AnalyticsTracker(std::string propertyId) : m_propertyId(std::move(propertyId)) {}

  /// Verbose: every hit is also written to the log.
  void setVerbose(bool verbose) { m_verbose = verbose; }
  void sendEvent(const std::string& category, const std::string& action, const std::optional<std::string>& label,
                 int value);
  void sendTiming(const std::string& category, double intervalSeconds, const std::string& name,
                  const std::optional<std::string>& label);
  /// The screen that the next screen view names.
  void setScreenName(std::optional<std::string> screenName) { m_screenName = std::move(screenName); }
  void sendScreenView();

  const std::string& getPropertyId() const { return m_propertyId; }
  /// Where the hits go.
  static std::string hitFilePath();

 private:
  void record(const std::string& line);

  std::string m_propertyId;
  bool m_verbose = false;
  std::optional<std::string> m_screenName;
};

}  // namespace zqplatform

#endif
