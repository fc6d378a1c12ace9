/*
 * Turns the reports of one module into hits of a tracker and times events between their start and
 * their end. Plain and parameter events meet in sendEvent, while timed events wait in two maps
 * keyed by event name until endTimedEvent makes one timing hit of them. create checks the items,
 * setup makes the tracker and dispose drops it; outside that span the methods still run, but send
 * no hit. With debug logs on, each report is also written to the log before it is handled.
 */
#include "framework/services/analytics/platform/AnalyticsBackendGoogle.h"

#include <cmath>

#include "framework/core/SystemLog.h"
#include "framework/services/ServiceLog.h"
#include "framework/services/ServiceSettings.h"

namespace zqplatform {

namespace {

constexpr const char* kApplicationIdKey = "google.application.identifier";

}  // namespace

std::shared_ptr<PlatformBackend> AnalyticsBackendGoogle::create(const std::string& moduleId,
                                                                const ItemDictionary& items) {
  const bool debugLogs = getBooleanProperty("google.debug.logs", items, false);
  std::optional<std::string> applicationId = getStringProperty(kApplicationIdKey, items);
  // The identifier is the one item that must be there, as the tracker is built from it; the debug
  // flag falls back to false.
  if (!applicationId) {
    systemLog("AnalyticsBackendGoogle(%s): init:", moduleId.c_str());
    systemLog("    ERROR initializing the plugin");
    systemLog("    Missing application identifier, use %s to set a valid identifier", kApplicationIdKey);
    return nullptr;
  }
  return std::make_shared<AnalyticsBackendGoogle>(moduleId, debugLogs, *applicationId);
}

AnalyticsBackendGoogle::AnalyticsBackendGoogle(std::string moduleId, bool debugLogs, std::string applicationId)
    : m_moduleIdentifier(std::move(moduleId)),
      m_enableDebugLogs(debugLogs),
      m_applicationIdentifier(std::move(applicationId)) {}

void AnalyticsBackendGoogle::setup() {
  m_tracker = std::make_unique<AnalyticsTracker>(m_applicationIdentifier);
  // The tracker takes over the debug flag, so one setting turns on both the lines written here and
  // the tracker's line for each hit.
  m_tracker->setVerbose(m_enableDebugLogs);
  if (!m_enableDebugLogs) return;
  systemLog("AnalyticsBackendGoogle(%s): init:", m_moduleIdentifier.c_str());
  systemLog("    Application Identifier: %s", m_applicationIdentifier.c_str());
  logThreadLine();
}

void AnalyticsBackendGoogle::dispose() {
  // Logged before anything is cleared, because the line prints the module id that the last step
  // empties.
  if (m_enableDebugLogs) {
    systemLog("AnalyticsBackendGoogle(%s): dispose()", m_moduleIdentifier.c_str());
    logThreadLine();
  }
  m_applicationIdentifier.clear();
  m_timedEventDictionary.clear();
  m_timedEventParametersDictionary.clear();
  // From here on the null checks on the tracker turn late events, timings and views into calls
  // without a hit.
  m_tracker.reset();
  m_moduleIdentifier.clear();
}

// A hit needs a category and an action, so the event name fills both: "start" goes out as category
// "start", action "start", value 0. The empty braces make an optional without a value, not an
// empty text, so the hit has no label field.
void AnalyticsBackendGoogle::logEvent(const std::string& eventName) { sendEvent(eventName, eventName, {}, 0); }

void AnalyticsBackendGoogle::logEvent(const std::string& eventName, int value) {
  sendEvent(eventName, eventName, {}, value);
}

void AnalyticsBackendGoogle::logEventWithParameters(const std::string& category, const std::string& action,
                                                    const std::string& label) {
  // A report without a value is sent with 0, so its hit equals that of a report given 0.
  sendEvent(category, action, label, 0);
}

void AnalyticsBackendGoogle::logEventWithParameters(const std::string& category, const std::string& action,
                                                    const std::string& label, int value) {
  sendEvent(category, action, label, value);
}

void AnalyticsBackendGoogle::sendEvent(const std::string& category, const std::string& action,
                                       const std::optional<std::string>& label, int value) {
  if (m_enableDebugLogs) {
    systemLog("AnalyticsBackendGoogle(%s): logEventWithParameters()", m_moduleIdentifier.c_str());
    systemLog("    Category: %s", category.c_str());
    systemLog("    Action: %s", action.c_str());
    // The log shows a missing label as empty text, while the tracker below gets the optional
    // itself and can leave the field out. The temporary string lives until the end of the
    // statement, so its pointer holds for the call.
    systemLog("    Label: %s", label.value_or("").c_str());
    systemLog("    Value: %d", value);
    logThreadLine();
  }
  if (m_tracker) m_tracker->sendEvent(category, action, label, value);
}

void AnalyticsBackendGoogle::logTimedEvent(const std::string& eventName) {
  if (m_enableDebugLogs) {
    systemLog("AnalyticsBackendGoogle(%s): logTimedEvent()", m_moduleIdentifier.c_str());
    systemLog("    Event Name: %s", eventName.c_str());
    logThreadLine();
  }
  // Overwrites the start of an event that is already running; the earlier run gives no hit.
  m_timedEventDictionary[eventName] = nowInWholeSeconds();
}

void AnalyticsBackendGoogle::logTimedEventWithParameters(const std::string& category, const std::string& action,
                                                         const std::string& label) {
  if (m_enableDebugLogs) {
    systemLog("AnalyticsBackendGoogle(%s): logTimedEventWithParameters()", m_moduleIdentifier.c_str());
    systemLog("    Category: %s", category.c_str());
    systemLog("    Action: %s", action.c_str());
    systemLog("    Label: %s", label.c_str());
    logThreadLine();
  }
  // The category is the event name, and both maps use it as their key, so endTimedEvent finds the
  // start and the pair from the name alone.
  m_timedEventDictionary[category] = nowInWholeSeconds();
  m_timedEventParametersDictionary[category] = {action, label};
}

void AnalyticsBackendGoogle::endTimedEvent(const std::string& eventName) {
  if (m_enableDebugLogs) {
    systemLog("AnalyticsBackendGoogle(%s): endTimedEvent()", m_moduleIdentifier.c_str());
    systemLog("    Event Name: %s", eventName.c_str());
    logThreadLine();
  }
  // Start and end are each rounded down before the subtraction, so the interval is a whole number
  // but can differ from the true time by almost a second: from 10.9 (kept as 10) to 12.1 (taken as
  // 12) gives 2.0, from 10.1 to 10.9 gives 0.0.
  const double now = nowInWholeSeconds();
  auto start = m_timedEventDictionary.find(eventName);
  auto parameters = m_timedEventParametersDictionary.find(eventName);
  // An event never started has no interval to report.
  if (start != m_timedEventDictionary.end() && m_tracker) {
    const double interval = now - start->second;
    // With a pair, the action becomes the name of the timing and the label goes along; without
    // one, the event name serves as category and name, and there is no label.
    if (parameters != m_timedEventParametersDictionary.end())
      m_tracker->sendTiming(eventName, interval, parameters->second.first, parameters->second.second);
    else
      m_tracker->sendTiming(eventName, interval, eventName, std::nullopt);
  }
  // Erased after the hit, which still reads both entries, and also when there is no tracker. A
  // second end of the same event then finds no start and sends nothing.
  if (start != m_timedEventDictionary.end()) m_timedEventDictionary.erase(start);
  if (parameters != m_timedEventParametersDictionary.end()) m_timedEventParametersDictionary.erase(parameters);
}

void AnalyticsBackendGoogle::enterView(const std::string& viewName) {
  if (m_enableDebugLogs) {
    systemLog("AnalyticsBackendGoogle(%s): enterView()", m_moduleIdentifier.c_str());
    systemLog("    View Name: %s", viewName.c_str());
    logThreadLine();
  }
  if (!m_tracker) return;
  // The tracker takes the screen from its own state, so the order is set, send, clear; without the
  // last step the name would stay behind for a later screen view.
  m_tracker->setScreenName(viewName);
  m_tracker->sendScreenView();
  m_tracker->setScreenName(std::nullopt);
}

double AnalyticsBackendGoogle::nowInWholeSeconds() { return std::floor(wallClockNow()); }

}  // namespace zqplatform
